/*
 * Turns video cells into UTF-8 text through the CP437 table, for tests to compare against expected
 * screens.
 */
#include "host/memory/screen_text.h"

#include "host/cp437.h"
#include "host/utf8.h"

namespace zant::host {

std::string CellText(const Video& video, int row, int col, int length) {
  std::string out;
  // Stops at column 80 even when length runs past it.
  for (int i = 0; i < length && col + i <= kCols; ++i) {
    AppendUtf8(out, kCp437ToUnicode[video.At(row, col + i).ch]);
  }
  return out;
}

std::string RowText(const Video& video, int row) { return CellText(video, row, 1, kCols); }

std::vector<uint8_t> RowAttrs(const Video& video, int row) {
  std::vector<uint8_t> attrs;
  for (int col = 1; col <= kCols; ++col) attrs.push_back(video.At(row, col).attr);
  return attrs;
}

std::string ScreenDump(const Video& video) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(video, row);
    // A row of all spaces has no match, and npos + 1 wraps to 0, so the whole row is erased and it
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    // Rows are joined with '\n', with no newline after the last.
    if (row > 1) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace zant::host

// Text screen primitives over the machine's cell grid. Writes run on in
// screen order past the end of a row, as in video memory, and stop at the
// edges of the screen instead of touching memory beyond it.
#include "kit/console.h"

namespace zant::kit {
namespace {

bool InScreen(int row, int col) { return row >= 1 && row <= host::kRows && col >= 1 && col <= host::kCols; }

void WriteCells(std::span<host::Cell> cells, std::string_view text, long start, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    const long at = start + static_cast<long>(i);
    if (at < 0) continue;
    if (at >= static_cast<long>(cells.size())) break;
    cells[static_cast<size_t>(at)] = host::Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

}  // namespace

void VideoWrite(Console& con, std::string_view text, int row, int col, uint8_t attr) {
  const long start = static_cast<long>(row - 1) * host::kCols + (col - 1);
  WriteCells(con.pc.video.cells(), text, start, attr);
}

void BufferWrite(std::span<host::Cell> image, std::string_view text, int row, int col, uint8_t attr) {
  const long start = static_cast<long>(row - 1) * host::kCols + (col - 1);
  WriteCells(image, text, start, attr);
}

int RegionCells(int top, int left, int bottom, int right) {
  if (bottom < top || right < left) return -1;
  return (bottom - top + 1) * (right - left + 1);
}

// Cells outside the screen are kept as blanks in the buffer, so the buffer
// always has RegionCells entries and a restore puts every cell back in place.
std::vector<host::Cell> SaveRegion(const Console& con, int top, int left, int bottom, int right) {
  std::vector<host::Cell> saved;
  const int count = RegionCells(top, left, bottom, right);
  if (count <= 0) return saved;
  saved.reserve(static_cast<size_t>(count));
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      saved.push_back(InScreen(row, col) ? con.pc.video.At(row, col) : host::Cell{});
    }
  }
  return saved;
}

void RestoreRegion(Console& con, std::span<const host::Cell> saved, int top, int left, int bottom, int right) {
  const int count = RegionCells(top, left, bottom, right);
  if (count <= 0) return;
  size_t next = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col, ++next) {
      if (next >= saved.size()) return;
      if (InScreen(row, col)) con.pc.video.At(row, col) = saved[next];
    }
  }
}

void FillAttr(Console& con, int top, int left, int bottom, int right, uint8_t attr) {
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (InScreen(row, col)) con.pc.video.At(row, col).attr = attr;
    }
  }
}

uint8_t MakeAttr(int fg, int bg) {
  // Foregrounds 16-31 are the blinking forms of 0-15.
  return static_cast<uint8_t>((bg & 15) * 16 + (fg & 16) * 8 + (fg & 15));
}

void SplitAttr(uint8_t attr, int& fg, int& bg) {
  fg = attr & 15;
  bg = attr / 16;
}

void SetCursor(Console& con, int row, int col) {
  con.pc.video.cursor.row = row;
  con.pc.video.cursor.col = col;
}

void ShowCursor(Console& con, bool visible) { con.pc.video.cursor.visible = visible; }

void SetCursorShape(Console& con, uint8_t first_line, uint8_t last_line) {
  // Setting a shape is also what makes a hidden BIOS cursor visible again.
  con.pc.video.cursor.first_line = first_line;
  con.pc.video.cursor.last_line = last_line;
  con.pc.video.cursor.visible = true;
}

}  // namespace zant::kit

/*
 * Builds the notice shown while the terminal is under 80 by 25, centring the block of lines
 * vertically and each line by its own length.
 */
#include "host/terminal/size_notice.h"

#include <algorithm>

#include "host/machine.h"

namespace zant::host::terminal {

bool LargeEnough(int cols, int lines) { return cols >= kCols && lines >= kRows; }

std::vector<NoticeLine> SizeNotice(int cols, int lines) {
  std::vector<NoticeLine> notice = {
      {0, 0, "ZANT needs a terminal of at least 80 columns by 25 lines."},
      {0, 0, "This one has " + std::to_string(cols) + " columns by " + std::to_string(lines) + " lines."},
      {0, 0, "Please enlarge the window."},
  };
  // With 24 lines, (24 - 3) / 2 = 10 puts the lines on rows 10 to 12; under 3 lines the block
  // starts at row 0.
  const int first_row = std::max(0, (lines - static_cast<int>(notice.size())) / 2);
  for (size_t i = 0; i < notice.size(); ++i) {
    NoticeLine& line = notice[i];
    line.row = first_row + static_cast<int>(i);
    // A line wider than the terminal starts at column 0, and the caller cuts it to fit.
    line.col = std::max(0, (cols - static_cast<int>(line.text.size())) / 2);
  }
  return notice;
}

}  // namespace zant::host::terminal

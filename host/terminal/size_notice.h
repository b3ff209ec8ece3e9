// The notice shown instead of the picture while the terminal is too small
// for the 80x25 screen.
#pragma once

#include <string>
#include <vector>

namespace zant::host::terminal {

struct NoticeLine {
  int row = 0;  // from 0, as curses counts
  int col = 0;
  std::string text;
};

bool LargeEnough(int cols, int lines);

// The lines of the notice, centred in a terminal of this size.
std::vector<NoticeLine> SizeNotice(int cols, int lines);

}  // namespace zant::host::terminal

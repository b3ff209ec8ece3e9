// Which part of the picker's list the window shows and where the bar is.
#pragma once

#include <cstddef>

namespace zant::files {

struct PickView {
  size_t TopIndex = 1;   // list line on the first window row, from 1
  size_t BarRow = 0;     // window row of the bar, 1-10; 0 for an empty list
  size_t LineCount = 0;

  size_t ChosenLine() const { return TopIndex + BarRow - 1; }
};

PickView FirstPage(size_t line_count);

// The moves; each leaves the view unchanged where it cannot move.
void MoveUp(PickView& view);
void MoveDown(PickView& view);
void PageUp(PickView& view);
void PageDown(PickView& view);
void GoHome(PickView& view);
void GoEnd(PickView& view);

}  // namespace zant::files

/*
 * Moves the bar and the window over a 1-based list of LineCount lines shown kPickRows at a time.
 * TopIndex is the line on the first row and BarRow the row of the bar, so the highlighted line is
 * TopIndex + BarRow - 1. Each call changes these fields in place and leaves the list to the
 * caller.
 */
#include "files/picker/pick_view.h"

#include "files/picker/pick_file.h"

namespace zant::files {

namespace {
constexpr size_t kRows = static_cast<size_t>(kPickRows);

// With 25 lines the last page starts at 16 and shows 16-25.
size_t LastPageTop(size_t line_count) { return line_count > kRows ? line_count - kRows + 1 : 1; }
}  // namespace

// An empty list gets BarRow 0, so no row is highlighted.
PickView FirstPage(size_t line_count) { return PickView{1, line_count > 0 ? 1u : 0u, line_count}; }

void MoveUp(PickView& view) {
  if (view.BarRow > 1) {
    --view.BarRow;
  } else if (view.TopIndex > 1) {
    --view.TopIndex;
  }
}

void MoveDown(PickView& view) {
  // The bar moves down only when a line exists below it. Otherwise the window scrolls, if lines
  // remain past its last row.
  if (view.BarRow < kRows && view.BarRow + view.TopIndex - 1 < view.LineCount) {
    ++view.BarRow;
  } else if (view.TopIndex + kRows - 1 < view.LineCount) {
    ++view.TopIndex;
  }
}

// Only the window moves, and the bar keeps its row.
void PageUp(PickView& view) { view.TopIndex = view.TopIndex > kRows ? view.TopIndex - kRows : 1; }

void PageDown(PickView& view) {
  if (view.LineCount == 0) return;
  // With 25 lines, TopIndex 1 becomes 11.
  view.TopIndex = view.TopIndex + kRows < view.LineCount ? view.TopIndex + kRows : LastPageTop(view.LineCount);
  if (view.TopIndex > view.LineCount) view.TopIndex = view.LineCount;
  // The bar is pulled back onto the last line when the page ends short of it.
  if (view.BarRow + view.TopIndex - 1 > view.LineCount) view.BarRow = view.LineCount - view.TopIndex + 1;
}

void GoHome(PickView& view) {
  if (view.LineCount == 0) return;
  view.TopIndex = 1;
  view.BarRow = 1;
}

void GoEnd(PickView& view) {
  if (view.LineCount == 0) return;
  view.TopIndex = LastPageTop(view.LineCount);
  // The bar lands on the first row of the last page.
  view.BarRow = 1;
}

}  // namespace zant::files

// Text screen primitives over the machine's cell grid. Writes run on in
// screen order past the end of a row, as in video memory, and stop at the
// edges of the screen instead of touching memory beyond it.
#include <algorithm>

#include "kit/console.h"

namespace zant::kit {
namespace {

bool InScreen(int row, int col) { return row >= 1 && row <= host::kRows && col >= 1 && col <= host::kCols; }

void WriteCells(std::span<host::Cell> cells, std::string_view text, long start, uint8_t attr) {
  // The part of the text that lands on the cells, found once.
  const long first = std::max(0L, -start);
  const long end = std::min(static_cast<long>(text.size()), static_cast<long>(cells.size()) - start);
  for (long i = first; i < end; ++i) {
    cells[static_cast<size_t>(start + i)] = host::Cell{static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr};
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

namespace {

// The columns of left..right that are on the screen, as offsets into a row
// of the region; none when first > last.
struct ShownColumns {
  int first = 0;
  int last = -1;
};
ShownColumns ShownColumnsOf(int left, int right) {
  return ShownColumns{std::max(left, 1) - left, std::min(right, host::kCols) - left};
}

}  // namespace

// Cells outside the screen are kept as blanks in the buffer, so the buffer
// always has RegionCells entries and a restore puts every cell back in place.
// Both copy a row's cells on the screen in one go: screens are redrawn whole
// at every menu and window.
std::vector<host::Cell> SaveRegion(const Console& con, int top, int left, int bottom, int right) {
  std::vector<host::Cell> saved;
  const int count = RegionCells(top, left, bottom, right);
  if (count <= 0) return saved;
  saved.assign(static_cast<size_t>(count), host::Cell{});
  const int width = right - left + 1;
  const ShownColumns shown = ShownColumnsOf(left, right);
  if (shown.first > shown.last) return saved;
  for (int row = std::max(top, 1); row <= std::min(bottom, host::kRows); ++row) {
    const host::Cell* from = &con.pc.video.At(row, left + shown.first);
    std::copy(from, from + (shown.last - shown.first + 1),
              saved.begin() + static_cast<ptrdiff_t>((row - top) * width + shown.first));
  }
  return saved;
}

void RestoreRegion(Console& con, std::span<const host::Cell> saved, int top, int left, int bottom, int right) {
  const int count = RegionCells(top, left, bottom, right);
  if (count <= 0) return;
  const int width = right - left + 1;
  const ShownColumns shown = ShownColumnsOf(left, right);
  if (shown.first > shown.last) return;
  for (int row = std::max(top, 1); row <= std::min(bottom, host::kRows); ++row) {
    // A short buffer restores the cells it has.
    const size_t from = static_cast<size_t>((row - top) * width + shown.first);
    if (from >= saved.size()) return;
    const size_t cells = std::min(static_cast<size_t>(shown.last - shown.first + 1), saved.size() - from);
    std::copy_n(saved.begin() + static_cast<ptrdiff_t>(from), cells, &con.pc.video.At(row, left + shown.first));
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

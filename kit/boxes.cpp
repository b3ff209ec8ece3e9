// Boxes, prompts and message windows: the fixed look of every screen.
#include <string>

#include "host/rounding.h"
#include "kit/console.h"
#include "kit/display_screen.h"

namespace zant::kit {
namespace {

constexpr uint8_t kBoxTopLeft = 0xC9, kBoxHorizontal = 0xCD, kBoxTopRight = 0xBB;
constexpr uint8_t kBoxVertical = 0xBA, kBoxBottomLeft = 0xC8, kBoxBottomRight = 0xBC;

// A count of zero or less gives an empty string.
std::string Repeat(uint8_t ch, int count) {
  return std::string(static_cast<size_t>(count > 0 ? count : 0), static_cast<char>(ch));
}

// Returns the left byte, `inner` fill bytes, then the right byte; a negative inner leaves only the
// two end bytes.
std::string FrameLine(uint8_t left, uint8_t fill, uint8_t right, int inner) {
  std::string line(static_cast<size_t>(inner > 0 ? inner : 0) + 2, static_cast<char>(fill));
  line.front() = static_cast<char>(left);
  line.back() = static_cast<char>(right);
  return line;
}

}  // namespace

// The spare width is halved by host::HalfToEven; a text as wide as the screen or wider would give
// 0 or less, which is raised to column 1.
int CentreColumn(int length) {
  const int col = host::HalfToEven(host::kCols - length, 2);
  return col < 1 ? 1 : col;
}

// Column 0 means centred. The cursor stays hidden unless cursor_after is 1 or more; then a white
// blank is written just after the text and the cursor is shown on it.
void PrintAt(Console& con, std::string_view text, int row, int col, uint8_t attr, int cursor_after) {
  ShowCursor(con, false);
  if (col == 0) col = CentreColumn(static_cast<int>(text.size()));
  VideoWrite(con, text, row, col, attr);
  if (cursor_after >= 1) {
    const int after = col + static_cast<int>(text.size());
    VideoWrite(con, " ", row, after, kAttrWhite);
    SetCursor(con, row, after);
    ShowCursor(con, true);
  }
}

// The frame covers columns left to right-1. With left 32 and right 49, inner is 15 and each line
// is 17 wide, ending at 48. The interior, 13 wide, starts at 34. The side rows are drawn down to
// bottom and are then overwritten by the bottom edge.
void DrawBox(Console& con, int top, int left, int bottom, int right, uint8_t frame_attr, uint8_t fill_attr) {
  const int inner = right - left - 2;
  VideoWrite(con, FrameLine(kBoxTopLeft, kBoxHorizontal, kBoxTopRight, inner), top, left, frame_attr);
  const std::string side = FrameLine(kBoxVertical, ' ', kBoxVertical, inner);
  for (int row = top + 1; row <= bottom; ++row) VideoWrite(con, side, row, left, frame_attr);
  VideoWrite(con, FrameLine(kBoxBottomLeft, kBoxHorizontal, kBoxBottomRight, inner), bottom, left, frame_attr);
  // The column just inside each side keeps the frame colour: a margin.
  const std::string interior = Repeat(' ', right - left - 4);
  for (int row = top + 1; row <= bottom - 1; ++row) VideoWrite(con, interior, row, left + 2, fill_attr);
}

// The text is padded with a blank on each side. The region under the box is saved before drawing,
// so that CloseAlert can put it back. For "Hi" at column 10, the box spans columns 8 to 16.
ShownAlert ShowAlert(Console& con, std::string_view text, int row, int col, const RedBoxStyle& style) {
  const std::string padded = " " + std::string(text) + " ";
  const int length = static_cast<int>(padded.size());
  if (col == 0) col = CentreColumn(length);
  ShownAlert shown{row - 1, col - 2, row + 1, col + length + 3, {}};
  shown.saved = SaveRegion(con, shown.top, shown.left, shown.bottom, shown.right);
  DrawBox(con, shown.top, shown.left, shown.bottom, shown.right, kAttrWhiteOnRed, style.fill_attr);
  PrintAt(con, padded, row, col, kAttrWhite, 0);
  SetCursor(con, row, col + length);
  ShowCursor(con, true);
  return shown;
}

// The bounds must be the ones returned by ShowAlert, which match the saved region.
void CloseAlert(Console& con, const ShownAlert& shown) {
  RestoreRegion(con, shown.saved, shown.top, shown.left, shown.bottom, shown.right);
}

// Waits for Y, N or Enter, but the key pressed is not passed back to the caller.
void AlertBox(Console& con, std::string_view text, int row, int col) {
  const ShownAlert shown = ShowAlert(con, text, row, col, kZantRedBoxes);
  GetChoice(con, "YN\r");
  CloseAlert(con, shown);
}

// A fixed box over columns 25 to 56, all in white on red. The cursor sits on the trailing blank of
// the message, at column 54.
void HitAnyKeyBox(Console& con, int row) {
  VideoWrite(con, FrameLine(kBoxTopLeft, kBoxHorizontal, kBoxTopRight, 30), row - 1, 25, kAttrWhiteOnRed);
  VideoWrite(con, FrameLine(kBoxVertical, ' ', kBoxVertical, 30), row, 25, kAttrWhiteOnRed);
  VideoWrite(con, FrameLine(kBoxBottomLeft, kBoxHorizontal, kBoxBottomRight, 30), row + 1, 25, kAttrWhiteOnRed);
  VideoWrite(con, " Hit Any Key To Continue... ", row, 27, kAttrWhite);
  SetCursor(con, row, 54);
  ShowCursor(con, true);
  WaitInput(con);
}

// The box covers columns 32 to 48 and rows row-1 to row+1.
void ShowWorking(Console& con, int row, const RedBoxStyle& style) {
  DrawBox(con, row - 1, 32, row + 1, 49, kAttrWhiteOnRed, style.fill_attr);
  PrintCentred(con, "W O R K I N G", row, kAttrBlinkWhite);
  ShowCursor(con, false);
  PresentNow(con);
}

void PromptLine(Console& con, std::string_view text) {
  ShowDisplayScreen(con, Screen::kPromptStrip);
  PrintCentred(con, text, 20, kAttrWhite, 1);
}

}  // namespace zant::kit

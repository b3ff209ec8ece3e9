/*
 * Screen helpers shared by the reports: a full-screen clear, the bottom function-key bar, and a
 * box centred on column 40 whose edges come from CenteredBoxLeft and CenteredBoxRight.
 */
#include "forms/report_screen.h"

#include <string>

#include "host/rounding.h"

namespace zant::forms {

// For example, width 57 gives (80-57)/2 = 11.5, which rounds to 12, and (80+57)/2 = 68.5, which
// rounds to 68.
int CenteredBoxLeft(int width) { return host::HalfToEven(80 - width, 2); }
int CenteredBoxRight(int width) { return host::HalfToEven(80 + width, 2); }

void ReportScreen(kit::Console& con) {
  const uint8_t white_on_blue = kit::MakeAttr(15, 1);
  con.console_attr = white_on_blue;
  const std::string blank_row(host::kCols, ' ');
  for (int row = 1; row <= host::kRows; ++row) kit::VideoWrite(con, blank_row, row, 1, white_on_blue);
  kit::SetCursor(con, 1, 1);
  con.console_attr = kit::MakeAttr(14, 0);
}

void FunctionKeyBar(kit::Console& con) {
  kit::VideoWrite(con, std::string(host::kCols, '_'), 24, 1, kit::kAttrGreyOnBlue);
  // The two bars are the single vertical line (CP437 179).
  const std::string bar = " F1 = Previous Menu \xB3" + std::string(38, ' ') + "\xB3 F10 = Quit Program ";
  kit::VideoWrite(con, bar, 25, 1, kit::kAttrGrey);
  con.Reply.clear();
}

void CenteredBox(kit::Console& con, int top, int bottom, int width, uint8_t frame_attr) {
  kit::DrawBox(con, top, CenteredBoxLeft(width), bottom, CenteredBoxRight(width), frame_attr, kit::kAttrWhite);
}

}  // namespace zant::forms

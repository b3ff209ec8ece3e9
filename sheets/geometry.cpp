/*
 * Turns a sheet's measurements into label positions on successive pages and checks whether a
 * calibration offset keeps all the text on the page. Labels run row by row from a 1-based start
 * position on the first sheet, so start minus one plus a label's index in the run gives both its
 * page and its position on that page. The padding is 6% of a label dimension, capped at 2.5 mm
 * across and 1.5 mm down, and it bounds the text area used by the offset check.
 */
#include "sheets/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zant::sheets {

// A 63.5 mm wide label gives 3.81, which is capped to 2.5; a 25 mm tall label gives 1.5.
double HorizontalPadding(const Sheet& sheet) { return std::min(2.5, sheet.label_width * 0.06); }
double VerticalPadding(const Sheet& sheet) { return std::min(1.5, sheet.label_height * 0.06); }

std::string OffsetProblem(const Sheet& sheet, Offset offset) {
  if (!std::isfinite(offset.dx) || !std::isfinite(offset.dy)) return "an offset is two finite numbers of millimetres";
  // The text areas of the first and the last column and row bound the room.
  const double pad_x = HorizontalPadding(sheet), pad_y = VerticalPadding(sheet);
  // The first column's text area may move left until its left edge meets the page edge, and the
  // last column's may move right until its right edge meets page_width; rows work the same way.
  // With page 210, left 7, pitch 66, width 63.5 and 3 columns, DX runs from -9.5 to 210 - 200 =
  // 10.
  const double left = -(sheet.left + pad_x);
  const double right = sheet.page_width - (sheet.left + (sheet.columns - 1) * sheet.h_pitch + sheet.label_width - pad_x);
  const double up = -(sheet.top + pad_y);
  const double down = sheet.page_height - (sheet.top + (sheet.rows - 1) * sheet.v_pitch + sheet.label_height - pad_y);
  constexpr double kRounding = 0.005;  // offsets are kept to hundredths
  // The tolerance lets an offset shown to hundredths pass when it equals a bound.
  if (offset.dx >= left - kRounding && offset.dx <= right + kRounding && offset.dy >= up - kRounding &&
      offset.dy <= down + kRounding) {
    return "";
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "the offset %.6g,%.6g mm would push the labels' text off the page: %s takes DX from %.2f to %.2f "
                "and DY from %.2f to %.2f",
                offset.dx, offset.dy, sheet.name.c_str(), left, right, up, down);
  return text;
}

Cell CellOnSheet(const Sheet& sheet, int position, Offset offset) {
  // Row by row: with 3 columns, position 7 is row 2, column 1.
  const int row = position / sheet.columns;
  const int column = position % sheet.columns;
  return Cell{0, sheet.left + column * sheet.h_pitch + offset.dx, sheet.top + row * sheet.v_pitch + offset.dy,
              sheet.label_width, sheet.label_height};
}

Cell CellOfLabel(const Sheet& sheet, int start, long n, Offset offset) {
  // With 21 labels per sheet, start 5 and n 20, at is 24: page 1, position 3.
  const long at = start - 1 + n;
  Cell cell = CellOnSheet(sheet, static_cast<int>(at % sheet.per_sheet()), offset);
  cell.page = static_cast<int>(at / sheet.per_sheet());
  return cell;
}

long SheetsFor(const Sheet& sheet, int start, long count) {
  // No labels need no sheets. Otherwise the last label's index, start - 1 + count - 1, decides the
  // page. From start 5, a sheet of 21 holds 17 labels, and the 18th goes to a second sheet.
  if (count <= 0) return 0;
  return (start - 1 + count - 1) / sheet.per_sheet() + 1;
}

}  // namespace zant::sheets

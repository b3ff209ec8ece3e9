#include "sheets/geometry.h"

namespace zant::sheets {

Cell CellOnSheet(const Sheet& sheet, int position, Offset offset) {
  const int row = position / sheet.columns;
  const int column = position % sheet.columns;
  return Cell{0, sheet.left + column * sheet.h_pitch + offset.dx, sheet.top + row * sheet.v_pitch + offset.dy,
              sheet.label_width, sheet.label_height};
}

Cell CellOfLabel(const Sheet& sheet, int start, long n, Offset offset) {
  const long at = start - 1 + n;
  Cell cell = CellOnSheet(sheet, static_cast<int>(at % sheet.per_sheet()), offset);
  cell.page = static_cast<int>(at / sheet.per_sheet());
  return cell;
}

long SheetsFor(const Sheet& sheet, int start, long count) {
  if (count <= 0) return 0;
  return (start - 1 + count - 1) / sheet.per_sheet() + 1;
}

}  // namespace zant::sheets

// Where each label of a run lands: labels fill a sheet across each row and
// then down, the first at any position of the first sheet, every label
// moved by the printer's calibration offset.
#pragma once

#include <string>

#include "sheets/sheet.h"

namespace zant::sheets {

// Millimetres, right and down.
struct Offset {
  double dx = 0, dy = 0;
};

// The room a label's text keeps from the label's edges, left and right /
// top and bottom: its text area is the label less these.
double HorizontalPadding(const Sheet& sheet);
double VerticalPadding(const Sheet& sheet);

// How far any offset may go: beyond it no text area is on any page.
inline constexpr double kLargestOffsetMm = kLargestPageMm;

// "" when `offset` is finite and keeps the text area of every label of the
// sheet on the page; else why not, with the offsets the sheet takes.
std::string OffsetProblem(const Sheet& sheet, Offset offset);

// A rectangle on a page, millimetres from the page's top-left corner.
struct Cell {
  int page = 0;  // 0 for the first sheet
  double x = 0, y = 0, width = 0, height = 0;
};

// The cell of label `position` (0-based) on one sheet, moved by `offset`.
Cell CellOnSheet(const Sheet& sheet, int position, Offset offset);

// The cell of the run's label `n` (0-based) when the run starts at label
// `start` (1-based, at most per_sheet) of the first sheet.
Cell CellOfLabel(const Sheet& sheet, int start, long n, Offset offset);

// Sheets used by `count` labels from label `start`.
long SheetsFor(const Sheet& sheet, int start, long count);

}  // namespace zant::sheets

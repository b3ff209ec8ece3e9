// Screen helpers shared by the reports and the constants menu.
#pragma once

#include <cstdint>

#include "kit/console.h"

namespace zant::forms {

// Clears the whole screen white on blue, then leaves the console colours
// yellow on black.
void ReportScreen(kit::Console& con);

// Row 24: 80 "_" in attribute 23; row 25: " F1 = Previous Menu " and
// " F10 = Quit Program " at the ends, in attribute 7. Reply is left empty.
void FunctionKeyBar(kit::Console& con);

// A box from row top to row bottom, centred on column 40 with the given
// width (each edge rounded, halves to even), filled bright white.
void CenteredBox(kit::Console& con, int top, int bottom, int width, uint8_t frame_attr);

// Column 40 - width/2 and 40 + width/2, rounded with halves to even.
int CenteredBoxLeft(int width);
int CenteredBoxRight(int width);

}  // namespace zant::forms

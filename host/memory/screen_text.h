// Reading the cell grid back in tests: texts as UTF-8, attributes as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/machine.h"

namespace zant::host {

// The characters of cells (row, col) .. (row, col + length - 1) as UTF-8.
std::string CellText(const Video& video, int row, int col, int length);
// A whole row of 80 characters.
std::string RowText(const Video& video, int row);
std::vector<uint8_t> RowAttrs(const Video& video, int row);
// The 25 rows, one line each, trailing blanks dropped, joined with '\n'.
std::string ScreenDump(const Video& video);

}  // namespace zant::host

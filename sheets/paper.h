// The system's paper size, as the system's paper settings name it.
#pragma once

#include <string>

namespace zant::sheets {

// "a4", "letter", ...: $PAPERSIZE, the system's papersize file, or the
// library's default.
std::string SystemPaperName();

}  // namespace zant::sheets

// Upper-casing as the lists compare and key names: the letters a-z only;
// every other byte (CP437 letters included) stays as it is.
#pragma once

#include <string>
#include <string_view>

#include "host/ascii_case.h"

namespace zant::data {

inline std::string UpperCase(std::string_view text) { return host::AsciiUpperCase(text); }

}  // namespace zant::data

// Upper-casing as the lists compare and key names: the letters a-z only;
// every other byte (CP437 letters included) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace zant::data {

inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace zant::data

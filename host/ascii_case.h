// The one upper-casing of the programs: the letters a-z only. Every other
// byte stays as it is: CP437's own letters have no upper case of their own
// to DOS, and the C library's toupper would follow the locale.
#pragma once

#include <string>
#include <string_view>

namespace zant::host {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline void AsciiUpperInPlace(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

inline std::string AsciiUpperCase(std::string_view text) {
  std::string upper(text);
  AsciiUpperInPlace(upper);
  return upper;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace zant::host

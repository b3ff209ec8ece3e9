// How the import's report shows a value: quoted, its line breaks and tabs
// as escapes so that every entry stays on one line, and a long one
// shortened (never inside a UTF-8 character).
#pragma once

#include <string>
#include <string_view>

namespace zant::transfer {

inline constexpr size_t kReportValueBytes = 80;

inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  bool shortened = false;
  if (text.size() > kReportValueBytes) {
    size_t end = kReportValueBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    shortened = true;
  }
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + (shortened ? "...\"" : "\"");
}

// 1,234,567: counts and sizes the user reads.
inline std::string WithThousands(long long value) {
  std::string digits = std::to_string(value);
  const int first = digits.front() == '-' ? 1 : 0;
  for (int at = static_cast<int>(digits.size()) - 3; at > first; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

}  // namespace zant::transfer

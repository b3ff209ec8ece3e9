// Printer control codes (Epson ESC/P) the reports send, and the number text
// the printed pages share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zant::reports {

inline constexpr char kDC2 = 18;  // cancel condensed printing
inline constexpr char kESC = 27;
inline constexpr std::string_view kTenCpi = "\x1bP";  // ESC "P": 10 characters per inch
inline constexpr char kSI = 15;  // condensed printing
inline constexpr char kFF = 12;  // form feed

// Number text as printed: a leading blank when zero or positive (" 12",
// "-3").
inline std::string NumberText(int64_t value) { return (value >= 0 ? " " : "") + std::to_string(value); }

}  // namespace zant::reports

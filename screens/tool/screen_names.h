// File names of the screen sources, by screen number.
#pragma once

#include <array>
#include <string>

namespace zant::screens {

// Indexed by screen number minus one: screen 1 is "main-menu" and screen 13 is "title".
inline constexpr std::array<const char*, 13> kScreenSlugs = {
    "main-menu",        "notice-window",   "records-menu",   "record-form",  "print-menu",
    "record-window",    "prompt-strip",    "work-file-name", "work-file-found",
    "work-file-new",    "file-utilities",  "abbreviations",  "title"};

// Screen 4 gives "04-record-form.scr"; n must lie between 1 and 13.
inline std::string SourceFileName(int n) {
  std::string name = (n < 10 ? "0" : "") + std::to_string(n) + "-" + kScreenSlugs[static_cast<size_t>(n - 1)] + ".scr";
  return name;
}

}  // namespace zant::screens

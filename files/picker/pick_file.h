// The directory picker: a pop-up window listing the files that match one or
// more DOS patterns, sorted by name, with size and date; the user moves a bar
// and chooses with Enter. Both programs carry it, so it knows nothing of
// either program's state: it takes the console and the DOS services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "kit/console.h"

namespace zant::files {

// Width of one list line: drive, 8.3 name, size, date.
inline constexpr int kPickLineLength = 34;
// Rows of the window's list.
inline constexpr int kPickRows = 10;

struct PickResult {
  int count = 0;     // 1 when a file was chosen; 0 after Esc or when nothing matched
  std::string name;  // e.g. "NAME.LST", "C:NAME.LST", "README."
};

// patterns: DOS patterns separated by blanks ("" means "*.*"); attribute:
// the DOS search attribute. Attributes of 0 for normal and highlight take
// 47 and 120. Every matching file is listed, however many there are. The
// screen under the window is restored before returning.
PickResult PickFile(kit::Console& con, host::Dos& dos, std::string_view patterns, int attribute,
                    std::string_view title, uint8_t normal_attr = kit::kAttrYellow,
                    uint8_t highlight_attr = kit::kAttrBlackOnGrey, uint8_t frame_attr = kit::kAttrWhiteOnRed);

}  // namespace zant::files

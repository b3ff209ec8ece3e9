// Small helpers every record task shares: showing a display screen, and
// text shaping for search keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/console.h"

namespace zant::forms {

// Display screen n through the console's screens (nothing when none are
// loaded).
void ShowLoadedScreen(kit::Console& con, int n);

// Waits for a key as WaitKey does, and leaves it in KeyCode (its ASCII
// code, or minus the scan code of an extended key) so F1 and F10 are seen.
void WaitKeyCode(kit::Console& con);

// Letters a-z to A-Z; every other byte kept.
std::string UpperCase(std::string_view text);
// text cut or padded with spaces to length.
std::string PadTo(std::string_view text, size_t length);

}  // namespace zant::forms

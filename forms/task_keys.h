// Small helpers every record task shares: waiting for a key, and text
// shaping for search keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/console.h"

namespace zant::forms {

// Waits for a key as WaitKey does, and leaves it in KeyCode (its ASCII
// code, or minus the scan code of an extended key) so F1 and F10 are seen.
void WaitKeyCode(kit::Console& con);

// text cut or padded with spaces to length.
std::string PadTo(std::string_view text, size_t length);

}  // namespace zant::forms

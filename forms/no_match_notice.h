// The notice shown when a walk or a search runs off the end of the file.
#pragma once

#include <string_view>

#include "kit/console.h"

namespace zant::forms {

inline constexpr std::string_view kNoMatchText = " END OF FILE - NO MATCH FOUND ";

// ErrorBeep, the notice on the prompt strip, then a key. KeyCode is the key
// that was pressed (its ASCII code, or minus the scan code of an extended
// key) so that callers see F1 and F10. The strip stays until the caller
// redraws it.
void NoMatchNotice(kit::Console& con);

}  // namespace zant::forms

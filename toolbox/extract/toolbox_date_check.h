// The toolbox's check of a typed date (extraction and recalculation): only
// "01/01/50" and real dates of 1950 to 1999 pass.
#pragma once

#include <string>

#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox {

enum class DateVerdict { kAccepted, kInvalid, kTooOld };

// Rebuilds a text longer than 5 characters as "MM/DD/YY" from what is left
// when every "/ \.-" is taken out, and judges it. `rebuilt` tells whether
// the text was rebuilt (the screen shows it again then).
DateVerdict JudgeToolboxDate(std::string& text, bool& rebuilt);

inline constexpr std::string_view kInvalidDateAlert = " INVALID DATE ";
inline constexpr std::string_view kDateTooOldAlert = " DATE TOO OLD ";

// JudgeToolboxDate on the screen: a rebuilt text is shown again at
// (row, col); a refusal beeps and shows its alert. Status := 0 accepted,
// 1 refused; the answer is the same.
int ToolboxDateCheck(ToolboxState& state, std::string& text, int row, int col);

}  // namespace zant::toolbox

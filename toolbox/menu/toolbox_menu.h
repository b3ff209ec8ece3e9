// The toolbox menu: drawn afresh after every job; F10 leaves the toolbox.
#pragma once

#include <string_view>

#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox {

// The sibling program F10 at the menu hands back to.
inline constexpr std::string_view kMainProgram = "zant";

// Runs the menu until F10 is pressed at it; jobs return here.
void ToolboxMenu(ToolboxState& state);
// The menu screen, ready for the choice prompt.
void DrawToolboxMenu(ToolboxState& state);
// The exit box shown while the main program is being started.
void LeaveToolbox(ToolboxState& state);

}  // namespace zant::toolbox

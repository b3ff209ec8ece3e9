// Every way out of the main program: closing the working list, the backup
// question, the stamps, the closing screen and the hand-off to the toolbox.
#pragma once

#include <string_view>

#include "state/app.h"

namespace zant::shell {

// The sibling program the toolbox is.
inline constexpr std::string_view kToolboxProgram = "zanttool";
inline constexpr std::string_view kMissingToolboxMessage = "MISSING FILE - 'ZANTTOOL.EXE' - UNABLE TO CONTINUE! :";
// Files shorter than this hold no address worth a backup.
inline constexpr int32_t kBackupThreshold = 300;

// True when the toolbox program is beside this one; otherwise says so,
// clears ToolboxNext and KeyCode and answers false.
bool CheckToolbox(state::App& app);

// Runs the exit sequence and sets app.Ending: the plain end (KeyCode -68),
// or the start of the toolbox when ToolboxNext is 1.
void ExitProgram(state::App& app);

}  // namespace zant::shell

// The file error screen: reports an index failure the main program cannot
// carry on from, throws the index files away (the next opening rebuilds
// them) and lets the user restart, "reboot", restore the list from its
// backup, or leave.
#pragma once

#include <string>
#include <string_view>

#include "state/app.h"

namespace zant::shell {

// Exit status of a run that ended on the file error screen.
inline constexpr int kFileErrorExitStatus = 2;

// "ERROR: " + tag + the text for an engine status.
std::string FileErrorLine(std::string_view tag, int status);

// Shows the screen for the engine status in app.list.Status, cleans up and
// waits for the choice. It does not go back to its caller's work: it sets
// app.Ending (the restart names "zant") and KeyCode -68, so every task
// returns at once and the main loop ends the run.
void FileErrorScreen(state::App& app, std::string_view tag);

}  // namespace zant::shell

// The main menu, the empty-file notice and the F1/F10 rule.
#pragma once

#include "state/app.h"

namespace zant::shell {

inline constexpr std::string_view kMainMenuLetters = "ACEFPTU";

// Leaves the chosen letter in Reply ("" after Esc, F1, F10 or an arrow key)
// and KeyCode -68 for "E".
void MainMenu(state::App& app);

// True when the working file holds at least part of one address; otherwise
// shows the notice and answers false (back to the main menu).
bool EmptyFileNotice(state::App& app);

enum class Flow {
  kGoOn,    // back to the caller's step
  kToMenu,  // abandon the step, show the main menu again
  kEnd,     // the run is over (app.Ending is set)
};

// F1 goes back to the previous menu, F10 runs the exit sequence.
Flow FunctionKeys(state::App& app);

}  // namespace zant::shell

// The main program from start-up to its end: the start-up order and the
// main loop with its three steps (choose-file, menu, next).
#pragma once

#include <functional>

#include "shell/datetime/set_date_time.h"
#include "state/app.h"

namespace zant::shell {

inline constexpr std::string_view kOldDosWarning = "WARNING: DOS or MS/DOS Is Older Than Version 3.0:";

// Loads the display screens and installs con.show_screen; false when the
// screens file is missing or damaged (the loader has said so).
using ScreenLoader = std::function<bool(state::App&)>;

// Start-up: false when the run ends during it (app.Ending is then set).
bool StartUp(state::App& app, const ScreenLoader& load_screens);

// The main loop until the run ends.
state::ProgramEnd RunMainLoop(state::App& app, const ClockSetter& set_clock);

// Both, as the program runs them.
state::ProgramEnd RunProgram(state::App& app, const ScreenLoader& load_screens, const ClockSetter& set_clock);

}  // namespace zant::shell

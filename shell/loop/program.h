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

// Start-up and the first choice of the working file, as a run begins: true
// when a list was chosen and the run goes on with RunMainLoop from
// LoopStart::kOpenList (runs restarted from that point begin there).
bool StartUpToFirstList(state::App& app, const ScreenLoader& load_screens);

// Where the main loop starts: choosing the working file, or opening the one
// just chosen.
enum class LoopStart { kChooseFile, kOpenList };

// The main loop until the run ends.
state::ProgramEnd RunMainLoop(state::App& app, const ClockSetter& set_clock,
                              LoopStart start = LoopStart::kChooseFile);

// Both, as the program runs them.
state::ProgramEnd RunProgram(state::App& app, const ScreenLoader& load_screens, const ClockSetter& set_clock);

}  // namespace zant::shell

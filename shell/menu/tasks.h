// The tasks the main menu and the file prompt hand over to other parts of
// the program. Each sets KeyCode and returns.
#pragma once

#include <string>

#include "shell/datetime/set_date_time.h"
#include "state/app.h"

namespace zant::shell {

void RunRecordsMenu(state::App& app);     // "A"
void RunPrintMenu(state::App& app);       // "P", after the empty-file notice
void RunSetDateTime(state::App& app, const ClockSetter& set_clock);  // "T"
void RunFileUtilities(state::App& app);   // "U"
// F2 at the file prompt: the picked name in reply, or "" for none.
void PickWorkFile(state::App& app, std::string& reply);

}  // namespace zant::shell

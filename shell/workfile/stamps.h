// The date-and-time stamps that tie a list's three files together.
#pragma once

#include "state/app.h"
#include "state/in_use_stamp.h"

namespace zant::shell {

// Gives BaseName's ".LST", ".NAM" and ".NUM" today's date and the current
// hour and minute, seconds 0: the mark of a normal end. Failures ignored.
void StampDataFiles(state::App& app);

}  // namespace zant::shell

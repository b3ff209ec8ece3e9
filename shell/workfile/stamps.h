// The date-and-time stamps that tie a list's three files together.
#pragma once

#include "shell/state/app.h"

namespace zant::shell {

// Gives BaseName's ".LST", ".NAM" and ".NUM" today's date and the current
// hour and minute, seconds 0: the mark of a normal end. Failures ignored.
void StampDataFiles(App& app);

// While a list is open its index files carry a stamp no real moment of a
// run can give (01/01/1980 00:00:00), so that a run that is killed leaves
// the three stamps different and the next opening rebuilds the indexes.
void MarkListInUse(App& app);

}  // namespace zant::shell

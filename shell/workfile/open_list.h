// Opening (or rebuilding) the working list's indexes right after the file
// is chosen, with the rebuild's progress on screen.
#pragma once

#include "state/app.h"

namespace zant::shell {

// Runs OpenListIndexes for the working file. Lack of disk space is shown
// and ends the run (KeyCode -68); an index failure goes to the file error
// screen.
void OpenWorkingList(state::App& app);

}  // namespace zant::shell

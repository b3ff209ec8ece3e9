// The records menu (main menu "A"): new records, browse, field constants,
// erase and edit. Returns when F1 is pressed at the menu, or with KeyCode
// -68 when F10 ended a task (the caller then runs the exit sequence).
#pragma once

#include "state/app.h"

namespace zant::records {

void RecordsMenu(state::App& app);

}  // namespace zant::records

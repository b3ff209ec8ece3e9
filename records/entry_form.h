// The entry form of new records, editing and the field constants.
#pragma once

#include "state/app.h"

namespace zant::records {

// Edits field texts 5 (new records only) to 18 and ends by showing
// kEntriesOkay; KeyCode tells how it ended (F1/F10 at once, Up or PgUp from
// the first name of a new record).
void EntryForm(state::App& app);

}  // namespace zant::records

// Field constants: entries for fields 6 to 18 that every new record starts
// with, kept in memory for the run (app.Constants).
#pragma once

#include "state/app.h"

namespace zant::records {

// Records menu "C" (CurrentTask "CONSTANT"); FieldText starts empty.
void ConstantsMenu(state::App& app);

}  // namespace zant::records

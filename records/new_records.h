// Entering new records, one after another, until F1 or F10.
#pragma once

#include <string_view>

#include "state/app.h"

namespace zant::records {

inline constexpr std::string_view kInvalidNameMessage = "INVALID ADDRESS NAME:";

// Runs with CurrentTask "NEWRECORD" and app.HighestId read from the header.
void NewRecords(state::App& app);

}  // namespace zant::records

// Browse: the records one at a time in name order from where the typed
// characters would stand, stepping forward and back, with edit and erase
// of the record on show.
#pragma once

#include <string_view>

#include "state/app.h"

namespace zant::records {

inline constexpr std::string_view kBrowseSearchPrompt = " BROWSE: Type Search Characters Or 'Enter'";
inline constexpr std::string_view kBeginningOfFile = " BEGINNING OF FILE ";
// The file error screen's tag for a name index that browse cannot walk.
inline constexpr std::string_view kTagBrowseNames = "ZANT-2(Browse 1)";

// Returns when F1 or F10 is pressed (KeyCode -59 or -68).
void Browse(state::App& app);

// The search key for a typed text: an empty text counts as "0"; padded or
// cut to 34 and upper-cased.
std::string BrowseSearchKey(std::string_view typed);

}  // namespace zant::records

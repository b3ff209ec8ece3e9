// Choosing the working address file: typed or picked, completed to ".LST",
// opened after its record count is confirmed or created after asking.
#pragma once

#include "data/list_lock.h"
#include "state/app.h"

namespace zant::shell {

inline constexpr std::string_view kListInUseMessage = data::kListInUseMessage;
inline constexpr std::string_view kCannotOpenMessage = "UNABLE TO OPEN THIS FILE - CHOOSE ANOTHER:";
inline constexpr std::string_view kCannotCreateMessage = "UNABLE TO CREATE THIS FILE - CHOOSE ANOTHER:";
// A name that is there but cannot be opened (no permission, not a plain
// file, a drive or directory that cannot be read): not a new list.
inline constexpr std::string_view kCannotReadMessage = data::kUnreadableListMessage;
inline constexpr int kFileMessageRow = 12;

// Closes the working file (deleting it with its index files when it holds
// no address), then asks for the next one. Returns with a working file open,
// or with KeyCode -68 (F10).
void ChooseWorkFile(state::App& app);

// Closes the working file and its indexes; a list without a single address
// is deleted with its index files. The list's lock goes last.
void CloseWorkFile(state::App& app);

}  // namespace zant::shell

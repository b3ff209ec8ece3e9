// Editing and erasing records, from the records menu (by ID number, or for
// edit by the leading characters of the name) or from browse on the record
// on show (CurrentTask "BROWSE", its texts in FieldText and its number in
// RecordNumber). Both return to their caller; F1 and F10 end them with
// KeyCode left for the caller.
#pragma once

#include <string>
#include <string_view>

#include "index/list/list_store.h"
#include "state/app.h"

namespace zant::records {

using index::ErasedSlotKey;
using index::kTagErasedKey;
using index::kTagEraseName;
using index::kTagEraseNumber;
inline constexpr std::string_view kInvalidNumberMessage = "INVALID ADDRESS NUMBER:";
// Shown when the erased record cannot be written; nothing is erased then.
inline constexpr std::string_view kEraseFailedMessage = "DISK ERROR - RECORD NOT DELETED:";
// Shown when the record on show in browse cannot be read again for an edit.
inline constexpr std::string_view kReadFailedMessage = "DISK ERROR - RECORD NOT READ:";

void EditRecords(state::App& app);
void DeleteRecords(state::App& app);

}  // namespace zant::records

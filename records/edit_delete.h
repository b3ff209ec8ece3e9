// Editing and erasing records, from the records menu (by ID number, or for
// edit by the leading characters of the name) or from browse on the record
// on show (CurrentTask "BROWSE", its texts in FieldText and its number in
// RecordNumber). Both return to their caller; F1 and F10 end them with
// KeyCode left for the caller.
#pragma once

#include <string>
#include <string_view>

#include "state/app.h"

namespace zant::records {

inline constexpr std::string_view kTagEraseName = "ZANT-2(DelRec 2)";
inline constexpr std::string_view kTagEraseNumber = "ZANT-2(DelRec 3)";
inline constexpr std::string_view kTagErasedKey = "ZANT-2(DelRec 4)";
inline constexpr std::string_view kInvalidNumberMessage = "INVALID ADDRESS NUMBER:";
// Shown when the erased record cannot be written; nothing is erased then.
inline constexpr std::string_view kEraseFailedMessage = "DISK ERROR - RECORD NOT DELETED:";
// Shown when the record on show in browse cannot be read again for an edit.
inline constexpr std::string_view kReadFailedMessage = "DISK ERROR - RECORD NOT READ:";

void EditRecords(state::App& app);
void DeleteRecords(state::App& app);

// The name-index key of erased slot n: "ERASED|RECORD", 17 blanks and n as
// 4 little-endian bytes.
std::string ErasedSlotKey(int32_t record_number);

}  // namespace zant::records

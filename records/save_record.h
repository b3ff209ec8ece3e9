// Saving the record on the form: a new record into the first erased slot
// or at the end of the address file, with its two index keys and the
// header's highest ID; an edited record back into its own slot.
#pragma once

#include <string_view>

#include "index/list/list_store.h"
#include "state/app.h"

namespace zant::records {

using index::kTagReuseSlot;
using index::kTagSaveName;
using index::kTagSaveNumber;

enum class SaveOutcome {
  kSaved,
  // Nothing reached the file (the disk was full or the write failed): no
  // keys, no new highest ID.
  kNotSaved,
  // An index failure went to the file error screen, which came back; the
  // task leaves with KeyCode -68.
  kFatal,
};

// Saves the texts of FieldText, which stay as typed. CurrentTask
// "NEWRECORD" saves a new record whose ID is in field text 1; any other task
// rewrites record RecordNumber.
SaveOutcome SaveRecord(state::App& app);

// Text of the alert for a write that failed for another reason than a full
// disk.
inline constexpr std::string_view kWriteFailedMessage = "DISK ERROR - RECORD NOT SAVED:";
// The record was written but the disk did not confirm it.
inline constexpr std::string_view kNotConfirmedMessage = "RECORD WRITTEN - DISK DID NOT CONFIRM IT:";
// The highest ID has reached the last one the number index can hold.
inline constexpr std::string_view kListFullMessage = "ADDRESS FILE IS FULL - RECORD NOT SAVED:";
// Shown instead of the form for a new record when the list is full.
inline constexpr std::string_view kListFullNotice = "ADDRESS FILE IS FULL - NO MORE NEW RECORDS:";

}  // namespace zant::records

// The file work of file maintenance: the list is rebuilt without erased,
// damaged and duplicate records into NAME.TMP, which then takes the list's
// name while the list as it was stays as NAME.OLD. The list is replaced
// only when every step before succeeded, so a failure never loses it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/list_lock.h"
#include "host/dos.h"
#include "toolbox/blockio/record_block.h"

namespace zant::toolbox {

enum class CleanOutcome {
  kDone,
  kCannotOpen,    // the list could not be opened; nothing changed
  kReadFailed,    // reading the list failed; nothing changed
  kIndexFailed,   // the duplicate index failed; nothing changed
  kWriteFailed,   // NAME.TMP could not be written; nothing changed
  kRenameFailed,  // the names could not be exchanged; the list is as it was
  kInUse,         // another program or job holds the list; nothing changed
};

struct CleanProgress {
  // Called with the input's record count once the list is open.
  std::function<void(int32_t total)> started;
  // Called with the number of records read so far.
  std::function<void(int32_t read)> checked;
  // Called when the scan is over, with the count that passed the screen.
  std::function<void(int32_t passed)> sorting;
  // Called with the number of records fetched in the output walk.
  std::function<void(int32_t fetched)> written;
};

struct CleanResult {
  CleanOutcome outcome = CleanOutcome::kDone;
  int32_t total = 0;
  int32_t read = 0;
  int32_t passed = 0;
  int32_t written = 0;  // address records in the cleaned list
  // Records left out, by cause; header records count in none of them.
  int32_t erased = 0;
  int32_t damaged = 0;     // failed the record checks
  int32_t duplicates = 0;  // same key as a record met before
};

// `list_name` ends in ".LST". `held` is the list's lock when the caller
// holds it; otherwise the job takes it. The list as it was keeps its
// contents under NAME.OLD, and the cleaned list takes the name while the
// lock is held. An older NAME.OLD is replaced only once the cleaned list is
// complete, so a job that fails before that leaves it as it was.
CleanResult CleanAddressFile(host::Dos& dos, RecordBlock& block, const std::string& list_name,
                             const CleanProgress& progress, data::ListLock* held = nullptr);

}  // namespace zant::toolbox

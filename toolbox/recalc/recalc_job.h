// The file work of a reset: every record slot of an address file, header and
// erased slots included, gets the same record date, last label date and
// label count; nothing else in a slot changes and no slot is added or
// removed. The reset list is written beside the list and takes its place
// whole, so a run cut short leaves every record as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "data/list_lock.h"
#include "host/dos.h"

namespace zant::toolbox {

struct ResetValues {
  int32_t EntryDate = 19500101;
  int32_t LastMailDate = 19500101;
  int16_t LabelCount = 0;
};

// Writes the three values into a 264-byte record image.
void ApplyResetValues(std::span<uint8_t> slot, const ResetValues& values);

enum class RecalcFailure {
  kNone,
  kOpen,
  kRead,
  kWrite,  // the reset list could not be written or take the list's place
  kInUse,  // another program or job holds the list
};

struct RecalcResult {
  RecalcFailure failure = RecalcFailure::kNone;
  int status = 0;       // DOS status of the failed step
  int32_t slots = 0;    // slots in the file
  int32_t rewritten = 0;  // slots reset before the job ended
};

// A partial last slot is written back whole (its bytes, zeros, the values).
// Any failure stops the job with the list unchanged. `held` is the list's
// lock when the caller holds it; otherwise the job takes it.
RecalcResult RecalcFile(host::Dos& dos, std::string_view name, const ResetValues& values,
                        data::ListLock* held = nullptr);

}  // namespace zant::toolbox

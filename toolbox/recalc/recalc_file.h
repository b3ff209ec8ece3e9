// The file work of a reset: every record slot of an address file, header and
// erased slots included, gets the same record date, last label date and
// label count; nothing else in a slot changes and no slot is added or
// removed. The file is changed in place, slot by slot.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/dos.h"

namespace zant::toolbox {

struct ResetValues {
  int32_t EntryDate = 19500101;
  int32_t LastMailDate = 19500101;
  int16_t LabelCount = 0;
};

// Writes the three values into a 264-byte record image.
void ApplyResetValues(std::span<uint8_t> slot, const ResetValues& values);

enum class RecalcFailure { kNone, kOpen, kRead, kWrite };

struct RecalcResult {
  RecalcFailure failure = RecalcFailure::kNone;
  int status = 0;       // DOS status of the failed step
  int32_t slots = 0;    // slots in the file
  int32_t rewritten = 0;
};

// A partial last slot is written back whole (its bytes, zeros, the values).
// A read that fails stops the job before anything is written over that
// slot, so no record is replaced by an empty one; a write that fails stops
// it too. Slots before the failure keep their new values, the rest their
// old ones.
RecalcResult RecalcFile(host::Dos& dos, std::string_view name, const ResetValues& values);

}  // namespace zant::toolbox

#include "toolbox/recalc/recalc_job.h"

#include <algorithm>
#include <array>

#include "data/address_record.h"
#include "data/list_names.h"
#include "host/open_handle.h"
#include "toolbox/blockio/file_io.h"

namespace zant::toolbox {

void ApplyResetValues(std::span<uint8_t> slot, const ResetValues& values) {
  // Through the record codec, which keeps every other byte as it was.
  data::AddressRecord record = data::DecodeRecord(slot);
  record.EntryDate = values.EntryDate;
  record.LastMailDate = values.LastMailDate;
  record.LabelCount = values.LabelCount;
  const data::RecordBytes bytes = data::EncodeRecord(record);
  std::copy_n(bytes.begin(), std::min(slot.size(), bytes.size()), slot.begin());
}

namespace {

RecalcResult Failed(RecalcResult result, RecalcFailure failure, int status) {
  result.failure = failure;
  result.status = status;
  return result;
}

}  // namespace

RecalcResult RecalcFile(host::Dos& dos, std::string_view name, const ResetValues& values, data::ListLock* held) {
  RecalcResult result;
  data::ListLock own_lock(dos);
  if (held == nullptr) {
    const int locked = own_lock.Lock(name);
    if (locked == host::kDosLockViolation) return Failed(result, RecalcFailure::kInUse, locked);
    if (locked != 0) return Failed(result, RecalcFailure::kOpen, locked);
  }
  data::ListLock& lock = held != nullptr ? *held : own_lock;
  host::OpenHandle list(dos);
  // Opened for writing though only read: a list the user made read-only
  // is not to be reset, even though its successor could take its name.
  if (const int status = dos.OpenFile(name, 2, 0, list.get()); status != 0) {
    return Failed(result, RecalcFailure::kOpen, status);
  }
  const std::string successor = WithExtension(name, data::kSuccessorExtension);
  dos.DeleteFile(successor);  // a leftover, or a link that must not be written through
  host::OpenHandle reset(dos);
  if (const int status = dos.CreateNewFile(successor, 0, reset.get()); status != 0) {
    reset.get() = -1;
    return Failed(result, RecalcFailure::kWrite, status);
  }
  result.slots = RecordCountOfFile(dos, list.get());
  std::array<uint8_t, data::kRecordLength> slot{};
  for (int32_t n = 1; n <= result.slots; ++n) {
    // A failed read (or a list cut short since it was counted) must not
    // become an empty record in the reset list.
    if (const int status = ReadRecordAt(dos, list.get(), n, slot); status != 0) {
      reset.Close();
      dos.DeleteFile(successor);
      return Failed(result, RecalcFailure::kRead, status);
    }
    ApplyResetValues(slot, values);
    if (const int status = AppendRecord(dos, reset.get(), slot); status != 0) {
      reset.Close();
      dos.DeleteFile(successor);
      return Failed(result, RecalcFailure::kWrite, status);
    }
    ++result.rewritten;
  }
  list.Close();
  reset.Close();
  if (const int status = lock.ReplaceWith(successor); status != 0) {
    dos.DeleteFile(successor);
    return Failed(result, RecalcFailure::kWrite, status);
  }
  return result;
}

}  // namespace zant::toolbox

#include "toolbox/recalc/recalc_file.h"

#include <algorithm>
#include <array>

#include "data/address_record.h"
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

RecalcResult RecalcFile(host::Dos& dos, std::string_view name, const ResetValues& values) {
  RecalcResult result;
  host::Handle handle = -1;
  if (const int status = dos.OpenFile(name, 2, 0, handle); status != 0) {
    result.failure = RecalcFailure::kOpen;
    result.status = status;
    return result;
  }
  result.slots = RecordCountOfFile(dos, handle);
  std::array<uint8_t, data::kRecordLength> slot{};
  for (int32_t n = 1; n <= result.slots; ++n) {
    // A failed read (or a file cut short since it was counted) stops the
    // job: writing now would put an empty record over a real one.
    if (const int status = ReadRecordAt(dos, handle, n, slot); status != 0) {
      result.failure = RecalcFailure::kRead;
      result.status = status;
      break;
    }
    ApplyResetValues(slot, values);
    if (const int written = WriteRecordAt(dos, handle, n, slot); written != 0) {
      result.failure = RecalcFailure::kWrite;
      result.status = written;
      break;
    }
    ++result.rewritten;
  }
  dos.CloseFile(handle);
  return result;
}

}  // namespace zant::toolbox

/*
 * Keeps the list's file in one block so a walk can take records by number from memory. Load reads
 * the block once and must succeed before Read is used; Read decodes a slice of it and sets status
 * as ReadRecord does.
 */
#include "data/record_image.h"

#include <algorithm>
#include <span>

namespace zant::data {

bool RecordImage::Load(AddressList& list, int32_t record_count, int64_t max_bytes) {
  bytes_.Release();
  loaded_ = false;
  // The min keeps the read within the file: three records asked of a 700-byte file reads
  // min(3*kRecordLength, 700) bytes.
  const int64_t wanted = std::min<int64_t>(int64_t{record_count} * kRecordLength, list.dos.FileLength(list.ListHandle));
  if (record_count < 1 || wanted <= 0 || wanted > max_bytes) return false;
  if (!bytes_.Allocate(static_cast<size_t>(wanted))) return false;
  uint32_t done = 0;
  int status = 0;
  list.dos.ReadBlockAt(list.ListHandle, 0, bytes_.data(), static_cast<uint32_t>(wanted), done, status);
  if (status != 0) {
    bytes_.Release();
    return false;
  }
  loaded_ = true;
  return true;
}

void RecordImage::Read(AddressList& list, int32_t n) const {
  if (n < 1) return ReadRecord(list, n);
  const int64_t start = (int64_t{n} - 1) * kRecordLength;
  const auto size = static_cast<int64_t>(bytes_.size());
  // A record past the loaded bytes holds 0 bytes, and its start is clamped to the end, so the span
  // stays inside the block.
  const int64_t held = std::clamp<int64_t>(size - start, 0, kRecordLength);
  const std::span<const uint8_t> record(bytes_.data() + std::min(start, size), static_cast<size_t>(held));
  list.Record = DecodeRecord(record);
  list.Status = held == kRecordLength ? 0 : -1;
}

}  // namespace zant::data

#include "toolbox/blockio/record_source.h"

#include <algorithm>
#include <cstring>

#include "data/address_file.h"
#include "data/address_record.h"
#include "toolbox/blockio/file_io.h"

namespace zant::toolbox {

namespace {
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kJobBytes = 48 * kMiB;
constexpr size_t kLargestHeldFile = 32 * kMiB;
constexpr size_t kSmallestIndexCache = 16 * kMiB;
}  // namespace

JobMemory ShareJobMemory(int64_t scanned_file_length) {
  if (scanned_file_length < 0 || static_cast<size_t>(scanned_file_length) > kLargestHeldFile) {
    return {kJobBytes, 0};
  }
  const auto held = static_cast<size_t>(scanned_file_length);
  return {std::max(kSmallestIndexCache, kJobBytes - held), held};
}

int RecordSource::Open(host::Dos& dos, host::Handle handle, size_t memory_bytes) {
  dos_ = &dos;
  handle_ = handle;
  in_memory_ = false;
  bytes_.clear();
  const int32_t length = dos.FileLength(handle);
  if (length < 0 || static_cast<size_t>(length) > memory_bytes) return 0;
  count_ = data::RecordCountOfLength(length);
  bytes_.resize(static_cast<size_t>(length));
  dos.SeekTo(handle, 1);
  uint32_t got = 0;
  int status = 0;
  if (length > 0) dos.ReadBlock(handle, bytes_.data(), static_cast<uint32_t>(length), got, status);
  if (status > 0) return status;
  // A file that shrank under the read keeps what arrived.
  bytes_.resize(got);
  in_memory_ = true;
  return 0;
}

int RecordSource::Fetch(int32_t n, std::span<uint8_t> slot) {
  if (!in_memory_) return ReadRecordAt(*dos_, handle_, n, slot);
  const size_t start = static_cast<size_t>(n - 1) * data::kRecordLength;
  if (n < 1 || n > count_ || start >= bytes_.size()) return kNoSuchRecord;
  const size_t have = std::min<size_t>(data::kRecordLength, bytes_.size() - start);
  std::memcpy(slot.data(), bytes_.data() + start, have);
  std::fill(slot.begin() + static_cast<std::ptrdiff_t>(have), slot.begin() + data::kRecordLength, uint8_t{0});
  return 0;
}

}  // namespace zant::toolbox

/*
 * Splits the job's 48 MiB between the duplicate index's cache, a held copy of the scanned file and
 * the output walk's window, and serves that file's records by number. Open must come first: it
 * sets the handle, the record count and whether the file is held whole. Fetch and FetchEach then
 * copy from the held buffer, or go to the disk. When the file is not held, FetchEach reads each
 * window through Gather, which walks the window's records in file order in 120-record blocks and
 * lays them back out in the walk's order. A cut last record comes out as its bytes followed by
 * zeros.
 */
#include "toolbox/blockio/record_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/address_file.h"
#include "data/address_record.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/record_block.h"

namespace zant::toolbox {

namespace {
constexpr size_t kMiB = size_t{1} << 20;
// The index and the held file share this total, and so do the walk window and the held file, since
// the window is used only after the index has let its nodes go.
constexpr size_t kJobBytes = 48 * kMiB;
constexpr size_t kLargestHeldFile = 32 * kMiB;
constexpr size_t kSmallestIndexCache = 16 * kMiB;
}  // namespace

JobMemory ShareJobMemory(int64_t scanned_file_length) {
  // A negative length, or one over 32 MiB, holds nothing and gives the index and the window the
  // whole 48 MiB each.
  if (scanned_file_length < 0 || static_cast<size_t>(scanned_file_length) > kLargestHeldFile) {
    return {kJobBytes, 0, kJobBytes};
  }
  const auto held = static_cast<size_t>(scanned_file_length);
  // For example, a 10 MiB file gives the index 38 MiB, holds 10 MiB and leaves a 38 MiB window; a
  // 32 MiB file leaves 16 MiB for each.
  return {std::max(kSmallestIndexCache, kJobBytes - held), held, kJobBytes - held};
}

int RecordSource::Open(host::Dos& dos, host::Handle handle, size_t memory_bytes) {
  dos_ = &dos;
  handle_ = handle;
  in_memory_ = false;
  // Releasing the held bytes and clearing the mode first means a second Open never serves the
  // previous file's bytes.
  bytes_.Release();
  held_ = 0;
  const int32_t length = dos.FileLength(handle);
  // The count is set before the memory test so that Fetch and Gather can check numbers on either
  // path.
  count_ = data::RecordCountOfLength(length);
  // A file that is too long returns 0 with in_memory_ false, so later fetches read from the disk.
  if (length < 0 || static_cast<size_t>(length) > memory_bytes) return 0;
  // Without the memory the file is read through in windows, as a larger one.
  if (!bytes_.Allocate(static_cast<size_t>(length))) return 0;
  dos.SeekTo(handle, 1);
  uint32_t got = 0;
  int status = 0;
  if (length > 0) dos.ReadBlock(handle, bytes_.data(), static_cast<uint32_t>(length), got, status);
  // A positive status returns before in_memory_ is set, so the source stays on the disk path.
  if (status > 0) return status;
  // A file that shrank under the read keeps what arrived.
  held_ = got;
  in_memory_ = true;
  return 0;
}

int RecordSource::Fetch(int32_t n, std::span<uint8_t> slot) {
  if (!in_memory_) return ReadRecordAt(*dos_, handle_, n, slot);
  // For example, a file of 264 + 132 bytes counts 2 records: record 2 starts at byte 264, 132
  // bytes are copied and the other 132 are zeroed.
  const size_t start = static_cast<size_t>(n - 1) * data::kRecordLength;
  // The start >= held_ test covers a file that grew shorter between its length and its read.
  if (n < 1 || n > count_ || start >= held_) return kNoSuchRecord;
  const size_t have = std::min<size_t>(data::kRecordLength, held_ - start);
  std::memcpy(slot.data(), bytes_.data() + start, have);
  std::fill(slot.begin() + static_cast<std::ptrdiff_t>(have), slot.begin() + data::kRecordLength, uint8_t{0});
  return 0;
}

RecordSource::Visits RecordSource::FetchEach(std::span<const uint32_t> numbers, size_t window_bytes,
                                             const std::function<int(std::span<uint8_t> record)>& visit) {
  Visits visits;
  std::vector<uint8_t> slot(data::kRecordLength);
  if (in_memory_) {
    for (const uint32_t n : numbers) {
      // The held path reuses one slot, so the span the visitor gets is overwritten by the next
      // fetch.
      if ((visits.fetch = Fetch(static_cast<int32_t>(n), slot)) != 0) return visits;
      if ((visits.answer = visit(slot)) != 0) return visits;
    }
    return visits;
  }
  // Taking at least one record lets a window smaller than a record still move on. For example, 7 ×
  // 264 bytes gives 7 records a window.
  const size_t per_window = std::max<size_t>(1, window_bytes / data::kRecordLength);
  std::vector<uint8_t> window;
  for (size_t first = 0; first < numbers.size(); first += per_window) {
    const auto part = numbers.subspan(first, std::min(per_window, numbers.size() - first));
    // Each window is one Gather. A failed Gather returns before any record of that window is
    // visited.
    if ((visits.fetch = Gather(part, window)) != 0) return visits;
    for (size_t i = 0; i < part.size(); ++i) {
      const auto record = std::span<uint8_t>(window).subspan(i * data::kRecordLength, data::kRecordLength);
      if ((visits.answer = visit(record)) != 0) return visits;
    }
  }
  return visits;
}

int RecordSource::Gather(std::span<const uint32_t> numbers, std::vector<uint8_t>& window) {
  // Positions in the window, in the order of the records in the file.
  std::vector<std::pair<uint32_t, uint32_t>> wanted;
  wanted.reserve(numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) {
    const uint32_t n = numbers[i];
    // Every number is checked before anything is read, so one bad number fails the whole window.
    if (n < 1 || n > static_cast<uint32_t>(count_)) return kNoSuchRecord;
    wanted.emplace_back(n, static_cast<uint32_t>(i));
  }
  // Sorting by record number (ties by window position) puts repeats and neighbours together, so
  // one block read serves them all.
  std::sort(wanted.begin(), wanted.end());
  // Every slot is written below, so a window is not cleared first.
  window.resize(numbers.size() * data::kRecordLength);
  std::vector<uint8_t> block(kBlockBytes);
  int32_t block_first = 0;  // record number of the block's first record; 0 = none read
  uint32_t block_got = 0;
  for (const auto& [n, at] : wanted) {
    const auto number = static_cast<int32_t>(n);
    // A new block starts at the record that falls past the current block. For example, a block
    // read at record 5 covers 5 to 124, so record 125 starts the next read.
    if (block_first == 0 || number >= block_first + kBlockRecords) {
      block_first = number;
      dos_->SeekTo(handle_, data::RecordPosition(number));
      int status = 0;
      block_got = 0;
      dos_->ReadBlock(handle_, block.data(), kBlockBytes, block_got, status);
      if (status > 0) return status;
    }
    const size_t start = static_cast<size_t>(number - block_first) * data::kRecordLength;
    // A cut last record is its bytes then zeros; a file that shrank since it
    // was counted has lost the record.
    if (start >= block_got) return kNoSuchRecord;
    const size_t have = std::min<size_t>(data::kRecordLength, block_got - start);
    uint8_t* slot = window.data() + size_t{at} * data::kRecordLength;
    std::memcpy(slot, block.data() + start, have);
    std::memset(slot + have, 0, data::kRecordLength - have);
  }
  return 0;
}

}  // namespace zant::toolbox

// Records of a scanned file fetched by number in the ordered output walk of
// merge and file maintenance. A file that fits the memory the job allows is
// read whole with one call and served from memory; a larger one is read
// through in blocks once for every window of records the walk asks for,
// instead of a seek and a read for each record. Either way a record comes
// as ReadRecordAt gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/dos.h"
#include "host/large_block.h"

namespace zant::toolbox {

// How a merge or file maintenance shares its memory between the duplicate
// index's nodes and the scanned file held for the output walk, so that the
// whole job stays within 64 MB.
struct JobMemory {
  size_t index_cache = 0;
  size_t held_file = 0;  // 0: the file is read through a window at a time
  // For one window of the output walk, once the index has given its order
  // and let its nodes go.
  size_t walk_window = 0;
};
JobMemory ShareJobMemory(int64_t scanned_file_length);

class RecordSource {
 public:
  // Reads the file whole when it is at most `memory_bytes` long. Status 0,
  // or that of the failed read.
  int Open(host::Dos& dos, host::Handle handle, size_t memory_bytes);
  // Record n into `slot`: 0, kNoSuchRecord, or the read's status.
  int Fetch(int32_t n, std::span<uint8_t> slot);

  struct Visits {
    int fetch = 0;   // 0, or the first failed fetch's status
    int answer = 0;  // 0, or the visitor's answer that stopped the visits
  };
  // Hands record numbers[0], numbers[1], ... to `visit` in that order; a
  // failed fetch or a non-zero answer stops the visits. `window_bytes`:
  // memory for the records of one window when the file is not held.
  Visits FetchEach(std::span<const uint32_t> numbers, size_t window_bytes,
                   const std::function<int(std::span<uint8_t> record)>& visit);
  bool in_memory() const { return in_memory_; }

 private:
  host::Dos* dos_ = nullptr;
  host::Handle handle_ = -1;
  // One read-through of the file gathering the records of `numbers` into
  // `window`, in their order; status as Fetch.
  int Gather(std::span<const uint32_t> numbers, std::vector<uint8_t>& window);

  bool in_memory_ = false;
  int32_t count_ = 0;
  // The file held whole, reached at random in key order.
  host::LargeBlock bytes_;
  size_t held_ = 0;
};

}  // namespace zant::toolbox

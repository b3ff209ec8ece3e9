// Records of a scanned file fetched by number in the ordered output walk of
// merge and file maintenance. A file that fits the memory the job allows is
// read whole with one call and served from memory; a larger one is read a
// record at a time. Either way a fetch answers as ReadRecordAt does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/dos.h"

namespace zant::toolbox {

// How a merge or file maintenance shares its memory between the duplicate
// index's nodes and the scanned file held for the output walk, so that the
// whole job stays within 64 MB.
struct JobMemory {
  size_t index_cache = 0;
  size_t held_file = 0;  // 0: the file is read a record at a time
};
JobMemory ShareJobMemory(int64_t scanned_file_length);

class RecordSource {
 public:
  // Reads the file whole when it is at most `memory_bytes` long. Status 0,
  // or that of the failed read.
  int Open(host::Dos& dos, host::Handle handle, size_t memory_bytes);
  // Record n into `slot`: 0, kNoSuchRecord, or the read's status.
  int Fetch(int32_t n, std::span<uint8_t> slot);
  bool in_memory() const { return in_memory_; }

 private:
  host::Dos* dos_ = nullptr;
  host::Handle handle_ = -1;
  bool in_memory_ = false;
  int32_t count_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace zant::toolbox

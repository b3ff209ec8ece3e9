// Appends whole records to the end of an output file a block at a time
// (kBlockRecords records a write), so a long job makes one system call per
// block instead of a seek and a write per record. The output is always a
// successor or working file that takes a list's place only once complete,
// so records held back here are never a list's only copy.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/dos.h"

namespace zant::toolbox {

class RecordAppender {
 public:
  RecordAppender(host::Dos& dos, host::Handle handle);
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // Takes one 264-byte record. Status 0, or that of the block write that
  // failed (-1 for a short write); after a failure nothing more is written.
  int Append(std::span<const uint8_t> record);
  // Writes what is held back. Status as Append.
  int Flush();

 private:
  host::Dos& dos_;
  host::Handle handle_;
  std::vector<uint8_t> pending_;
  int status_ = 0;
};

}  // namespace zant::toolbox

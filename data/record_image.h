// The address file read whole into memory, for a walk that visits every
// record in an order other than the file's (name order): one read of the
// file instead of one read a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include "data/address_file.h"
#include "host/large_block.h"

namespace zant::data {

// Large enough for a list of about 120,000 records.
inline constexpr int64_t kRecordImageMaxBytes = 32 * 1024 * 1024;

class RecordImage {
 public:
  // Reads the first record_count records of the list's file. False (and
  // nothing held) when they take more than max_bytes or the read fails:
  // the walk then reads record by record.
  bool Load(AddressList& list, int32_t record_count, int64_t max_bytes = kRecordImageMaxBytes);
  bool loaded() const { return loaded_; }
  // Record n into list.Record with list.Status, as ReadRecord gives it from
  // the file as it was at Load (a record cut short reads as far as it goes,
  // zeros after, status -1). n must lie in 1..record_count.
  void Read(AddressList& list, int32_t n) const;

 private:
  host::LargeBlock bytes_;
  bool loaded_ = false;
};

}  // namespace zant::data

// The toolbox's record buffer: 264-byte record slots, numbered from 1, in one
// contiguous buffer. One slot outside a scan (the single-record buffer); a
// block scan enlarges it to 120 slots and reads them with one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/address_record.h"

namespace zant::toolbox {

inline constexpr int kBlockRecords = 120;
inline constexpr uint32_t kBlockBytes = kBlockRecords * data::kRecordLength;  // 31680

class RecordBlock {
 public:
  RecordBlock() : bytes_(data::kRecordLength, 0) {}

  // Enlarging or shrinking clears every byte.
  void Resize(int slots);
  int slots() const { return static_cast<int>(bytes_.size() / data::kRecordLength); }

  // Slot n, 1-based.
  std::span<uint8_t> Slot(int n);
  std::span<const uint8_t> Slot(int n) const;
  std::span<uint8_t> Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace zant::toolbox

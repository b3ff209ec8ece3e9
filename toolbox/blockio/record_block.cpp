/*
 * Keeps numbered record slots in one byte vector, slot n starting at byte (n-1) times the record
 * length.
 */
#include "toolbox/blockio/record_block.h"

#include <algorithm>

namespace zant::toolbox {

void RecordBlock::Resize(int slots) {
  // Zero or a negative count still gives one slot, and assign zeroes every byte.
  bytes_.assign(static_cast<size_t>(std::max(slots, 1)) * data::kRecordLength, 0);
}

std::span<uint8_t> RecordBlock::Slot(int n) {
  // For example, slot 2 starts at byte 264.
  return std::span<uint8_t>(bytes_).subspan(static_cast<size_t>(n - 1) * data::kRecordLength,
                                            data::kRecordLength);
}

std::span<const uint8_t> RecordBlock::Slot(int n) const {
  return std::span<const uint8_t>(bytes_).subspan(static_cast<size_t>(n - 1) * data::kRecordLength,
                                                  data::kRecordLength);
}

}  // namespace zant::toolbox

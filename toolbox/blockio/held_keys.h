// The duplicate keys of a job held in memory while they fit its budget: a
// set that answers at once whether a key was seen before (the first record
// of a key wins) and gives the record numbers in the order the B-tree
// engine would walk them. Keys mean what the engine makes of them: cut to
// kDuplicateKeyLength, padded with blanks and compared as unsigned bytes,
// so "ABC" and "ABC " are one key and "AB\0" sorts below "AB". They are
// kept with their trailing blanks off, most of an 80-byte key being blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace zant::toolbox {

class HeldKeys {
 public:
  enum class Added { kNew, kDuplicate, kFull };

  // `memory_bytes`: what the keys, their lookup table and the sort of the
  // walk may take together. `expected_keys`: how many keys may come, so
  // that the table need not grow on the way (0: unknown).
  explicit HeldKeys(size_t memory_bytes, size_t expected_keys = 0);
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

  // kFull: the key is not held, nor would be any other new key; nothing
  // changed.
  Added Add(std::string_view key, uint32_t record_number);
  size_t size() const { return count_; }

  // Both of these end what is held. Each key, padded to its full length,
  // with its record number, in ascending key order; a non-zero answer stops
  // the visits and is returned.
  int DrainInOrder(const std::function<int(std::string_view key, uint32_t record_number)>& visit);
  // The record numbers in ascending key order.
  std::vector<uint32_t> TakeOrder();
  void Clear();

 private:
  struct SortItem {
    uint32_t high, low;  // eight bytes of the padded key, big-endian
    uint32_t offset;     // the key's place in the arena
  };
  // Every key in order; the lookup table is let go first.
  std::vector<SortItem> SortedItems();
  void SortFrom(SortItem* first, SortItem* last, size_t depth) const;
  void LoadEight(SortItem& item, size_t depth) const;
  const uint8_t* At(uint32_t offset) const;
  uint32_t* SlotOf(std::string_view trimmed, uint64_t hash);
  uint32_t TagOf(uint64_t hash) const;
  void Rehash(size_t slots);

  size_t limit_;
  size_t chunk_bytes_;
  // A table entry: the bits of the arena offset + 1, and above them bits of
  // the key's hash, which spare most visits to keys that only share a slot.
  int offset_bits_;
  uint32_t offset_mask_;
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t used = 0;
  };
  std::vector<Chunk> chunks_;  // the arena: keys one after another
  std::vector<uint32_t> table_;  // arena offset + 1 of a key; 0 = free
  size_t count_ = 0;
};

}  // namespace zant::toolbox

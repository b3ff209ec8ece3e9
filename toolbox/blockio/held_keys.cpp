/*
 * Holds each distinct key once in a chunked arena of entries (record number, length, key bytes),
 * found through an open-addressing table of tagged offsets. Add looks the trimmed key up, checks
 * the whole budget before changing anything, then appends the entry and fills its slot.
 * DrainInOrder and TakeOrder drop the table, sort the arena's entries by eight-byte groups of the
 * blank-padded key, hand out that order and then Clear, leaving an empty set.
 */
#include "toolbox/blockio/held_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "data/duplicate_key.h"

namespace zant::toolbox {
namespace {

constexpr size_t kKeyLength = data::kDuplicateKeyLength;
// The full key in eight-byte groups; SortFrom stops at the last group.
constexpr size_t kWords = kKeyLength / 8;
static_assert(kKeyLength % 8 == 0 && kKeyLength < 256);
// An arena entry: record number (4 bytes), key length (1), key bytes.
constexpr size_t kEntryHead = 5;
constexpr size_t kLargestChunk = size_t{1} << 20;
constexpr size_t kSmallestChunk = 256;
constexpr size_t kSmallestTable = 16;

// The key as the engine compares it, less the blanks that pad it.
std::string_view Trimmed(std::string_view key) {
  // Cut first, as the engine cuts longer keys, so two keys alike in their first kKeyLength bytes
  // are one key.
  key = key.substr(0, std::min(key.size(), kKeyLength));
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return key;
}

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

uint64_t Hash(std::string_view key) {
  // The length goes into the seed because the zero-filled tail word alone would hash "AB" and
  // "AB\0" alike.
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ key.size();
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + i, 8);
    h = Mix(h ^ word);
  }
  uint64_t tail = 0;
  // The zero to seven bytes left over go into a zeroed word; a key whose length is a multiple of
  // eight copies none.
  std::memcpy(&tail, key.data() + i, key.size() - i);
  return Mix(h ^ tail ^ 0xc4ceb9fe1a85ec53ULL);
}

uint32_t LoadU32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

// limit_ is capped so arena offsets fit in 32 bits, and offset_bits_ is wide enough for any offset
// + 1 within it. Example: 1,000,000 bytes gives chunks of 31,250 bytes and 20 offset bits, leaving
// 12 for the tag.
HeldKeys::HeldKeys(size_t memory_bytes, size_t expected_keys)
    : limit_(std::min<size_t>(memory_bytes, std::numeric_limits<int32_t>::max())),
      chunk_bytes_(std::clamp(limit_ / 32, kSmallestChunk, kLargestChunk)),
      offset_bits_(static_cast<int>(std::bit_width(limit_))),
      offset_mask_(static_cast<uint32_t>((uint64_t{1} << offset_bits_) - 1)) {
  // Example: 100 expected keys double the table from 16 to 256 slots, the first size that 100 keys
  // fill to at most 70%; it is made now only if those 1,024 bytes fit in a quarter of the limit.
  size_t slots = kSmallestTable;
  while (expected_keys * 10 > slots * 7) slots *= 2;
  // A table that would take much of the memory grows as keys come instead.
  if (slots > kSmallestTable && slots * sizeof(uint32_t) <= limit_ / 4) table_.assign(slots, 0);
}

// With 32 or more offset bits no bits are left for a tag, and every key carries tag 0.
uint32_t HeldKeys::TagOf(uint64_t hash) const {
  // The slot comes from the low bits of the hash, the tag from high ones.
  return offset_bits_ >= 32 ? 0 : static_cast<uint32_t>(hash >> 40) << offset_bits_;
}

const uint8_t* HeldKeys::At(uint32_t offset) const {
  return chunks_[offset / chunk_bytes_].bytes.get() + offset % chunk_bytes_;
}

uint32_t* HeldKeys::SlotOf(std::string_view trimmed, uint64_t hash) {
  const size_t mask = table_.size() - 1;
  const uint32_t tag = TagOf(hash);
  // Linear probing; Add keeps the table at most 70% full, so a free slot always ends the loop.
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    uint32_t& slot = table_[at];
    if (slot == 0) return &slot;
    // A differing tag proves a different key without reading the arena.
    if ((slot & ~offset_mask_) != tag) continue;
    // Minus one because a stored 0 marks a free slot.
    const uint8_t* entry = At((slot & offset_mask_) - 1);
    if (entry[4] == trimmed.size() && std::memcmp(entry + kEntryHead, trimmed.data(), trimmed.size()) == 0) {
      return &slot;
    }
  }
}

// The old table lives until this call returns, which is why Add counts old and new together while
// the table grows.
void HeldKeys::Rehash(size_t slots) {
  std::vector<uint32_t> old(slots, 0);
  old.swap(table_);
  for (const uint32_t slot : old) {
    if (slot == 0) continue;
    const uint8_t* entry = At((slot & offset_mask_) - 1);
    const std::string_view key(reinterpret_cast<const char*>(entry + kEntryHead), entry[4]);
    *SlotOf(key, Hash(key)) = slot;
  }
}

HeldKeys::Added HeldKeys::Add(std::string_view key, uint32_t record_number) {
  const std::string_view trimmed = Trimmed(key);
  const uint64_t hash = Hash(trimmed);
  // A duplicate leaves the first record's number in place.
  if (!table_.empty() && *SlotOf(trimmed, hash) != 0) return Added::kDuplicate;

  // The memory with one more key: the arena, and the larger of the table
  // (old and new while it grows) and the items of the walk's sort.
  const size_t entry_bytes = kEntryHead + trimmed.size();
  const bool new_chunk = chunks_.empty() || chunks_.back().used + entry_bytes > chunk_bytes_;
  // Every chunk counts whole, used or not; in the example above, three chunks and a new one count
  // as 125,000 bytes.
  const size_t arena = (chunks_.size() + (new_chunk ? 1 : 0)) * chunk_bytes_;
  const size_t count = count_ + 1;
  size_t slots = std::max(table_.size(), kSmallestTable);
  while (count * 10 > slots * 7) slots *= 2;
  const size_t table = (slots != table_.size() ? table_.size() + slots : slots) * sizeof(uint32_t);
  // SortedItems frees the table before making the items, so only the larger of the two counts.
  const size_t walk = count * sizeof(SortItem);
  // Returned before any change, so a full set stays as it was.
  if (arena + std::max(table, walk) > limit_) return Added::kFull;

  // Grown before the insert so the slot below is taken in the new table.
  if (slots != table_.size()) Rehash(slots);
  if (new_chunk) chunks_.push_back({std::make_unique_for_overwrite<uint8_t[]>(chunk_bytes_), 0});
  Chunk& chunk = chunks_.back();
  // An offset across all chunks; At divides it back into chunk and place.
  const auto offset = static_cast<uint32_t>((chunks_.size() - 1) * chunk_bytes_ + chunk.used);
  uint8_t* entry = chunk.bytes.get() + chunk.used;
  std::memcpy(entry, &record_number, 4);
  entry[4] = static_cast<uint8_t>(trimmed.size());
  std::memcpy(entry + kEntryHead, trimmed.data(), trimmed.size());
  chunk.used += entry_bytes;
  *SlotOf(trimmed, hash) = TagOf(hash) | (offset + 1);
  ++count_;
  return Added::kNew;
}

// Blanks past the key's end make a trimmed key compare as its padded form, and big-endian halves
// make integer order the unsigned byte order: "AB" loads 0x41422020 and "AB\0" loads 0x41420020,
// so the second sorts below.
void HeldKeys::LoadEight(SortItem& item, size_t depth) const {
  const uint8_t* entry = At(item.offset);
  const size_t length = entry[4];
  const size_t from = depth * 8;
  uint8_t bytes[8];
  if (from + 8 <= length) {
    std::memcpy(bytes, entry + kEntryHead + from, 8);
  } else {
    std::memset(bytes, ' ', 8);
    if (from < length) std::memcpy(bytes, entry + kEntryHead + from, length - from);
  }
  item.high = BigEndian(bytes);
  item.low = BigEndian(bytes + 4);
}

// Items that agree on their first `depth` eight-byte groups, ordered by the
// group at `depth` (loaded) and then by those after it.
void HeldKeys::SortFrom(SortItem* first, SortItem* last, size_t depth) const {
  const auto below = [](const SortItem& a, const SortItem& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  };
  std::sort(first, last, below);
  if (depth + 1 >= kWords) return;
  // Each run of items equal on this group is loaded and sorted again on the next group, so only
  // keys sharing a prefix read further bytes.
  for (SortItem* run = first; run != last;) {
    SortItem* end = run + 1;
    while (end != last && end->high == run->high && end->low == run->low) ++end;
    if (end - run > 1) {
      for (SortItem* item = run; item != end; ++item) LoadEight(*item, depth + 1);
      SortFrom(run, end, depth + 1);
    }
    run = end;
  }
}

std::vector<HeldKeys::SortItem> HeldKeys::SortedItems() {
  // Freed before the items are made, so the walk stays within what Add allowed for it.
  std::vector<uint32_t>().swap(table_);
  std::vector<SortItem> items;
  items.reserve(count_);
  for (size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
    for (size_t at = 0; at < chunks_[chunk].used;) {
      const uint8_t* entry = chunks_[chunk].bytes.get() + at;
      SortItem item{0, 0, static_cast<uint32_t>(chunk * chunk_bytes_ + at)};
      LoadEight(item, 0);
      items.push_back(item);
      // Entries lie back to back within a chunk, each kEntryHead plus its key length long.
      at += kEntryHead + entry[4];
    }
  }
  if (!items.empty()) SortFrom(items.data(), items.data() + items.size(), 0);
  return items;
}

int HeldKeys::DrainInOrder(const std::function<int(std::string_view key, uint32_t record_number)>& visit) {
  const std::vector<SortItem> items = SortedItems();
  // Padded back to full length, as the engine holds keys.
  std::string key(kKeyLength, ' ');
  int answer = 0;
  for (const SortItem& item : items) {
    const uint8_t* entry = At(item.offset);
    std::fill(key.begin(), key.end(), ' ');
    std::memcpy(key.data(), entry + kEntryHead, entry[4]);
    if ((answer = visit(key, LoadU32(entry))) != 0) break;
  }
  // Cleared even when a visit stopped the walk, so keys not yet visited are dropped too.
  Clear();
  return answer;
}

std::vector<uint32_t> HeldKeys::TakeOrder() {
  std::vector<SortItem> items = SortedItems();
  // The offset field is reused for the record number before the arena goes.
  for (SortItem& item : items) item.offset = LoadU32(At(item.offset));
  Clear();
  std::vector<uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].offset;
  return order;
}

void HeldKeys::Clear() {
  std::vector<Chunk>().swap(chunks_);
  std::vector<uint32_t>().swap(table_);
  count_ = 0;
}

}  // namespace zant::toolbox

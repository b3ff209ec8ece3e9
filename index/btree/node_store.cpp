/*
 * Keeps node images of one index file in a slot cache in front of a DOS handle. slot_of_ maps node
 * numbers to slots and slot_node_ maps slots back, with a reference byte and a dirty byte per
 * slot; slot images live in one small first chunk and then whole aligned chunks. Reads go through
 * Fetch, which serves a cached slot or reads, checks and caches the node. Writes go through Write,
 * or PeekToChange followed by Changed, and either reach the file at once or, when deferred, only
 * mark the slot dirty. TakeSlot grows the cache up to max_slots_ and then evicts by CLOCK, writing
 * a dirty victim with its dirty neighbours; Flush writes whatever is still dirty.
 */
#include "index/btree/node_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "index/btree/format.h"

namespace zant::index {

void NodeStore::Attach(host::Dos* dos, host::Handle handle, uint32_t node_size, uint32_t capacity,
                       size_t cache_bytes) {
  // Detaches first, so nothing cached for an earlier file survives; e.g. node size 40 gives 2 MB /
  // 40 = 52428 slots per chunk and a first chunk of 32 slots.
  Detach();
  dos_ = dos;
  handle_ = handle;
  node_size_ = node_size;
  capacity_ = capacity;
  slots_per_chunk_ = std::max<uint32_t>(1, static_cast<uint32_t>(kChunkBytes / node_size));
  first_chunk_slots_ = std::min(slots_per_chunk_, kFirstChunkSlots);
  SetCacheBytes(cache_bytes);
}

void NodeStore::Detach() {
  chunks_.clear();
  slot_node_.clear();
  slot_ref_.clear();
  slot_dirty_.clear();
  slot_of_.clear();
  run_ = {};
  uncached_ = {};
  used_slots_ = 0;
  hand_ = 0;
  deferred_ = false;
  header_dirty_ = false;
}

void NodeStore::SetCacheBytes(size_t bytes) {
  // Shrinking drops clean images only; a smaller budget takes effect for
  // slots not yet in use.
  uint64_t slots = node_size_ == 0 ? 0 : bytes / node_size_;
  // At least 8 slots; the upper clamp keeps slot numbers far below kNoSlot.
  slots = std::clamp<uint64_t>(slots, 8, std::numeric_limits<uint32_t>::max() / 2);
  // Whole chunks only: a chunk barely begun would still take its huge page.
  if (slots >= slots_per_chunk_) slots -= slots % slots_per_chunk_;
  // Never below the slots already in use, since a slot once taken is never given back.
  max_slots_ = std::max<uint32_t>(static_cast<uint32_t>(slots), used_slots_);
}

size_t NodeStore::resident_bytes() const {
  // An estimate: images in use plus the index vectors, counting each slot's node word and its
  // reference and dirty bytes.
  return size_t{used_slots_} * node_size_ + slot_of_.capacity() * sizeof(uint32_t) +
         slot_node_.capacity() * (sizeof(uint32_t) + 2);
}

bool NodeStore::ValidOffset(uint32_t offset) const {
  // The node must also end within the positive int32 range.
  return node_size_ != 0 && offset >= kHeaderSize && (offset - kHeaderSize) % node_size_ == 0 &&
         uint64_t{offset} + node_size_ <= uint64_t{std::numeric_limits<int32_t>::max()};
}

uint32_t NodeStore::NodeNumber(uint32_t offset) const { return (offset - kHeaderSize) / node_size_; }

uint32_t NodeStore::ChunkOf(uint32_t slot) const {
  // E.g. with 32 first slots and 52428 per chunk, slot 31 is in chunk 0, slot 32 in chunk 1 and
  // slot 52460 in chunk 2.
  return slot < first_chunk_slots_ ? 0 : 1 + (slot - first_chunk_slots_) / slots_per_chunk_;
}

uint8_t* NodeStore::SlotImage(uint32_t slot) {
  if (slot < first_chunk_slots_) return chunks_[0].get() + size_t{slot} * node_size_;
  const uint32_t rest = slot - first_chunk_slots_;
  return chunks_[1 + rest / slots_per_chunk_].get() + size_t{rest % slots_per_chunk_} * node_size_;
}

void NodeStore::FreeChunk::operator()(uint8_t* chunk) const { std::free(chunk); }

bool NodeStore::AddChunk() {
  if (chunks_.empty()) {
    // The first chunk is sized exactly for its few slots; only later chunks are aligned and
    // rounded.
    auto* first = static_cast<uint8_t*>(std::malloc(size_t{first_chunk_slots_} * node_size_));
    if (first == nullptr) return false;
    chunks_.emplace_back(first);
    return true;
  }
  // Rounded up to whole chunks; e.g. 52428 × 40 = 2097120 bytes becomes 2097152.
  const size_t bytes = (size_t{slots_per_chunk_} * node_size_ + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
  // Not zeroed: a slot is filled before it is read, and most of a chunk
  // of a small index is never touched.
  auto* chunk = static_cast<uint8_t*>(std::aligned_alloc(kChunkBytes, bytes));
  if (chunk == nullptr) return false;
#ifdef MADV_HUGEPAGE
  // The first whole chunk keeps small pages, so a middling index stays small.
  if (chunks_.size() > 1) madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
  chunks_.emplace_back(chunk);
  return true;
}

bool NodeStore::WriteToFile(uint32_t offset, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  int status = 0;
  dos_->WriteBlockAt(handle_, offset, bytes, count, done, status);
  // Success needs both a zero status and every byte written.
  return status == 0 && done == count;
}

bool NodeStore::ReadFromFile(uint32_t offset, uint8_t* out) {
  uint32_t done = 0;
  int status = 0;
  dos_->ReadBlockAt(handle_, offset, out, node_size_, done, status);
  // A short read means the node lies (partly) past the end of the file:
  // a dangling pointer, never a node.
  return status == 0 && done == node_size_;
}

// The slot stays counted in used_slots_ but holds no node, and CLOCK takes such a slot at once.
void NodeStore::Forget(uint32_t k) {
  if (k >= slot_of_.size() || slot_of_[k] == kNoSlot) return;
  const uint32_t slot = slot_of_[k];
  slot_of_[k] = kNoSlot;
  slot_node_[slot] = kNoSlot;
  slot_ref_[slot] = 0;
  slot_dirty_[slot] = 0;
}

bool NodeStore::TakeSlot(uint32_t k, uint32_t& slot) {
  // Grows to k + 1 or by half, whichever is larger, so rising node numbers do not resize on every
  // new node.
  if (k >= slot_of_.size()) slot_of_.resize(std::max<size_t>(size_t{k} + 1, slot_of_.size() * 3 / 2), kNoSlot);
  if (slot_of_[k] != kNoSlot) {
    slot = slot_of_[k];
    return true;
  }
  // Below the budget a fresh slot is taken, adding a chunk when the slot falls past the last one.
  if (used_slots_ < max_slots_) {
    if (ChunkOf(used_slots_) >= chunks_.size() && !AddChunk()) return false;
    slot = used_slots_++;
    if (slot >= slot_node_.size()) {
      slot_node_.resize(slot + 1, kNoSlot);
      slot_ref_.resize(slot + 1, 0);
      slot_dirty_.resize(slot + 1, 0);
    }
  } else {
    // CLOCK: pass over recently used slots once, clearing their marks.
    for (;;) {
      if (hand_ >= used_slots_) hand_ = 0;
      // An empty slot or one with its reference byte clear is taken; others lose the mark, so
      // within one full turn some slot qualifies.
      if (slot_node_[hand_] == kNoSlot || slot_ref_[hand_] == 0) break;
      slot_ref_[hand_] = 0;
      ++hand_;
    }
    slot = hand_++;
    const uint32_t old = slot_node_[slot];
    if (old != kNoSlot) {
      if (slot_dirty_[slot]) {
        // Its dirty neighbours go in the same write: one call instead of
        // one each when their turn comes.
        uint32_t first = old, last = old;
        DirtyRunAround(old, first, last);
        // On a failed write the victim keeps its slot, its mapping and its dirty mark, and no slot
        // is given.
        if (!WriteRun(first, last)) return false;
      }
      slot_of_[old] = kNoSlot;
    }
  }
  // A new mapping starts referenced and clean; the caller fills the image.
  slot_node_[slot] = k;
  slot_ref_[slot] = 1;
  slot_dirty_[slot] = 0;
  slot_of_[k] = slot;
  return true;
}

const uint8_t* NodeStore::Peek(uint32_t offset) { return Fetch(offset); }

uint8_t* NodeStore::Fetch(uint32_t offset) {
  // A hit sets the reference byte; a miss reads into uncached_, rejects an image whose own offset
  // or count does not fit this file, and copies it into a slot.
  if (!ValidOffset(offset)) return nullptr;
  const uint32_t k = NodeNumber(offset);
  if (k < slot_of_.size() && slot_of_[k] != kNoSlot) {
    const uint32_t slot = slot_of_[k];
    slot_ref_[slot] = 1;
    return SlotImage(slot);
  }
  uncached_.resize(node_size_);
  uint8_t* image = uncached_.data();
  if (!ReadFromFile(offset, image)) return nullptr;
  if (NodeLayout::Offset(image) != offset || static_cast<uint32_t>(NodeLayout::Count(image)) > capacity_) {
    return nullptr;
  }
  uint32_t slot = 0;
  // Without a slot (a dirty node could not make room) the image is still good.
  if (!TakeSlot(k, slot)) return image;
  std::memcpy(SlotImage(slot), image, node_size_);
  return SlotImage(slot);
}

bool NodeStore::Read(uint32_t offset, uint8_t* out) {
  const uint8_t* image = Peek(offset);
  if (image == nullptr) return false;
  std::memcpy(out, image, node_size_);
  return true;
}

uint8_t* NodeStore::PeekToChange(uint32_t offset) {
  uint8_t* image = Fetch(offset);
  // An image left in uncached_ is refused: Changed could neither mark it dirty nor write it from a
  // slot.
  return image == uncached_.data() ? nullptr : image;
}

bool NodeStore::Changed(uint32_t offset) {
  // Looks the slot up without checks, so PeekToChange must have just returned this node's slot,
  // with no store call in between.
  const uint32_t k = NodeNumber(offset);
  const uint32_t slot = slot_of_[k];
  if (deferred_) {
    slot_dirty_[slot] = 1;
    return true;
  }
  if (!WriteToFile(offset, SlotImage(slot), node_size_)) {
    Forget(k);
    return false;
  }
  return true;
}

bool NodeStore::Write(const uint8_t* image) {
  const uint32_t offset = NodeLayout::Offset(image);
  if (!ValidOffset(offset)) return false;
  const uint32_t k = NodeNumber(offset);
  uint32_t slot = 0;
  if (!TakeSlot(k, slot)) return false;
  // The slot gets the new bytes before the file write, so a later Peek sees them without a read.
  std::memcpy(SlotImage(slot), image, node_size_);
  if (deferred_) {
    slot_dirty_[slot] = 1;
    return true;
  }
  if (!WriteToFile(offset, image, node_size_)) {
    Forget(k);  // the file's bytes are unknown now; read them again next time
    return false;
  }
  return true;
}

bool NodeStore::WriteHeader(const uint8_t* header16) {
  if (deferred_) {
    // Kept until Flush writes it.
    std::memcpy(header_, header16, sizeof header_);
    header_dirty_ = true;
    return true;
  }
  return WriteToFile(0, header16, kHeaderSize);
}

bool NodeStore::IsDirtyCached(uint32_t k) const {
  return k < slot_of_.size() && slot_of_[k] != kNoSlot && slot_dirty_[slot_of_[k]] != 0;
}

void NodeStore::DirtyRunAround(uint32_t k, uint32_t& first, uint32_t& last) const {
  // Runs are capped by bytes; e.g. at node size 40, 256 KB gives 6553 nodes, widened to the left
  // first, then to the right.
  const uint32_t most = std::max<uint32_t>(1, kMaxRunBytes / node_size_);
  first = k;
  last = k;
  while (last - first + 1 < most && first > 0 && IsDirtyCached(first - 1)) --first;
  while (last - first + 1 < most && IsDirtyCached(last + 1)) ++last;
}

bool NodeStore::WriteRun(uint32_t first, uint32_t last) {
  const uint32_t count = last - first + 1;
  // A single node is written straight from its slot; a longer run is gathered in run_, since
  // neighbouring nodes can sit in scattered slots.
  const uint8_t* bytes = SlotImage(slot_of_[first]);
  if (count > 1) {
    run_.resize(size_t{count} * node_size_);
    for (uint32_t k = first; k <= last; ++k) {
      std::memcpy(run_.data() + size_t{k - first} * node_size_, SlotImage(slot_of_[k]), node_size_);
    }
    bytes = run_.data();
  }
  if (!WriteToFile(kHeaderSize + first * node_size_, bytes, count * node_size_)) return false;
  // Marked clean only after a successful write; on failure the run stays dirty for a later try.
  for (uint32_t k = first; k <= last; ++k) slot_dirty_[slot_of_[k]] = 0;
  return true;
}

// Dirty node numbers are sorted and cut into runs of consecutive numbers under the byte cap; e.g.
// dirty 3, 4, 5, 9 give the runs 3..5 and 9..9.
bool NodeStore::Flush() {
  std::vector<uint32_t> dirty;
  for (uint32_t slot = 0; slot < used_slots_; ++slot) {
    if (slot_node_[slot] != kNoSlot && slot_dirty_[slot]) dirty.push_back(slot_node_[slot]);
  }
  std::sort(dirty.begin(), dirty.end());
  const uint32_t most = std::max<uint32_t>(1, kMaxRunBytes / node_size_);
  bool ok = true;
  for (size_t i = 0; i < dirty.size();) {
    size_t j = i + 1;
    while (j < dirty.size() && dirty[j] == dirty[j - 1] + 1 && j - i < most) ++j;
    // A failed run does not stop the others, but the pending header is written only when every run
    // succeeded.
    if (!WriteRun(dirty[i], dirty[j - 1])) ok = false;
    i = j;
  }
  if (header_dirty_ && ok) {
    if (WriteToFile(0, header_, kHeaderSize)) {
      header_dirty_ = false;
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace zant::index

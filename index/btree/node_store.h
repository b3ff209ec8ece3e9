// Node images of one open index file, with a bounded in-memory cache in
// front of the DOS handle.
//
// Write-through (the normal mode): every write reaches the file before it
// returns, so the file always holds what the tree algorithms produced.
// Deferred (for a bulk rebuild): written nodes and the header stay in
// memory, marked dirty; a dirty node goes to the file only when the cache
// needs its slot, and everything left is written by Flush. Either way the
// file ends up byte for byte the same.
//
// Cached nodes are kept as their on-disk byte images in fixed chunks (no
// per-node allocation, no reallocation spikes); eviction is CLOCK, which
// keeps the few inner nodes that every descent touches. Chunks are 2 MB,
// and those after the first ask for huge pages: a big cache is read all
// over, and with small pages nearly every node costs an address
// translation miss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/dos.h"

namespace zant::index {

class NodeStore {
 public:
  static constexpr size_t kDefaultCacheBytes = size_t{16} << 20;

  NodeStore() = default;
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  void Attach(host::Dos* dos, host::Handle handle, uint32_t node_size, uint32_t capacity, size_t cache_bytes);
  // Forgets every cached node (dirty ones are lost: Flush first).
  void Detach();

  // Reads the node at `offset` into `out`. False when the offset cannot hold
  // a node, DOS reports a failure, fewer than a node's bytes arrive, or the
  // image is not a node of this file (wrong own offset, impossible count).
  bool Read(uint32_t offset, uint8_t* out);
  // The same node without copying it: the cached image itself, valid until
  // the next call on this store. Null on the failures Read reports.
  const uint8_t* Peek(uint32_t offset);
  // The cached image of the node at `offset` to be changed where it lies,
  // valid until the next call on this store; null on the failures Read
  // reports or when no slot can be had for it. Changed() must follow.
  uint8_t* PeekToChange(uint32_t offset);
  // Takes note of a change made through PeekToChange: the node is written
  // now, or marked dirty when deferred. A failed write drops the image, so
  // the next read sees the file's bytes.
  bool Changed(uint32_t offset);
  // Writes a whole node image at its own offset.
  bool Write(const uint8_t* image);
  bool WriteHeader(const uint8_t* header16);

  bool deferred() const { return deferred_; }
  // Entering keeps later writes in memory; leaving writes them (Flush).
  void SetDeferred(bool on) { deferred_ = on; }
  // Writes every dirty node (ascending offsets, neighbours in one write)
  // and then a pending header.
  bool Flush();

  void SetCacheBytes(size_t bytes);
  size_t cached_nodes() const { return used_slots_; }
  size_t resident_bytes() const;

 private:
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  static constexpr size_t kChunkBytes = size_t{2} << 20;
  struct FreeChunk {
    void operator()(uint8_t* chunk) const;
  };
  static constexpr uint32_t kMaxRunBytes = 256u << 10;
  // The first chunk holds only this many slots: most indexes are small, and
  // an index opened for a few lookups should not take a whole chunk.
  static constexpr uint32_t kFirstChunkSlots = 32;

  // Peek's image, in its slot or (no slot to be had) in uncached_.
  uint8_t* Fetch(uint32_t offset);
  bool ValidOffset(uint32_t offset) const;
  uint32_t NodeNumber(uint32_t offset) const;
  uint8_t* SlotImage(uint32_t slot);
  uint32_t ChunkOf(uint32_t slot) const;
  // A slot for node k, evicting (and writing, when dirty) another if needed.
  bool TakeSlot(uint32_t k, uint32_t& slot);
  bool WriteToFile(uint32_t offset, const uint8_t* bytes, uint32_t count);
  bool ReadFromFile(uint32_t offset, uint8_t* out);
  // Writes the run of cached dirty nodes first..last (all cached, all
  // dirty, neighbours in the file) in one write and marks them clean.
  bool WriteRun(uint32_t first, uint32_t last);
  // Widens node k to the whole run of cached dirty neighbours around it.
  void DirtyRunAround(uint32_t k, uint32_t& first, uint32_t& last) const;
  bool IsDirtyCached(uint32_t k) const;
  bool AddChunk();
  void Forget(uint32_t k);

  host::Dos* dos_ = nullptr;
  host::Handle handle_ = -1;
  uint32_t node_size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t max_slots_ = 0;
  uint32_t slots_per_chunk_ = 1;
  uint32_t first_chunk_slots_ = 1;
  uint32_t used_slots_ = 0;
  uint32_t hand_ = 0;
  bool deferred_ = false;
  bool header_dirty_ = false;
  uint8_t header_[16] = {};

  std::vector<std::unique_ptr<uint8_t[], FreeChunk>> chunks_;
  std::vector<uint32_t> slot_node_;  // node number held by each slot
  std::vector<uint8_t> slot_ref_;
  std::vector<uint8_t> slot_dirty_;
  std::vector<uint32_t> slot_of_;  // slot holding node k, or kNoSlot
  std::vector<uint8_t> run_;       // a run of node images on its way out
  std::vector<uint8_t> uncached_;  // a node Peek could not give a slot
};

}  // namespace zant::index

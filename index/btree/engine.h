// Building blocks shared by the engine's operations (not for callers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "index/btree/btree.h"

namespace zant::index::engine {

// Reads the node at offset into buf. False on any failure.
bool ReadNode(IndexWorkArea& area, uint32_t offset, std::vector<uint8_t>& buf);
// Writes a node buffer whole, then the header when it changed.
bool WriteNode(IndexWorkArea& area, const std::vector<uint8_t>& buf);
// Writes a node changed where the store caches it (NodeStore::PeekToChange),
// then the header when it changed.
bool WriteInPlace(IndexWorkArea& area, uint32_t offset);
// Writes A when it is marked changed (clearing the mark).
bool WriteA(IndexWorkArea& area);
// Takes a node offset from the free list or the end of the file and marks
// the header changed. A reused node is read into scratch to learn the next
// free one, so scratch must hold nothing still needed; an appended node
// leaves scratch alone. The caller builds the new node in a buffer of its
// choice. False when the free node can't be read or the file would pass
// 2 GB.
bool AllocateNode(IndexWorkArea& area, std::vector<uint8_t>& scratch, uint32_t& offset);
// Puts the node in buf at the head of the free list and writes it with the
// header.
bool ReleaseNode(IndexWorkArea& area, std::vector<uint8_t>& buf);

// Fills the key buffer: pad byte, then min(key size, limit) bytes of key.
void LoadSearchKey(IndexWorkArea& area, std::string_view key, int limit, uint8_t pad);
// Descends from the root for the key buffer; leaves the path and A at the
// last node. Result 0 found, 1 absent, 4 read failure, 7 path full. Given
// `last`, A is left alone and *last is the last node where the node store
// holds it (valid until the next call on the store).
int Search(IndexWorkArea& area, const uint8_t** last = nullptr);

// One step forward from the current position; the entry lands in A at the
// last path position. Result 0, 1 (no further key), 6 or 7.
int ForwardStep(IndexWorkArea& area);

// Copies the key and data word of A's entry i to the caller.
void ReturnEntry(IndexWorkArea& area, int i, std::string& key, uint32_t& data);

// Inserts an entry image at slot pos of a node image (count + 1).
void InsertEntryAt(const NodeLayout& layout, uint8_t* node, int pos, const uint8_t* entry);

}  // namespace zant::index::engine

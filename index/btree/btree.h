// The B-tree index engine shared by ZANT and ZANTTOOL: ordered files of
// fixed-length binary keys, each with a 32-bit data word (the record number
// in the address file). File layout: index/btree/format.h.
//
// Every operation reports through its last argument:
//   0 success
//   1 key not found, no further key, or prefix does not match
//   2 key already present (insert)
//   3 the index file could be neither opened nor created
//   4 the header is short or unusable, or a node read failed in a search
//   5 writing the header of a new file failed
//   6 a node read or write failed during insert, delete or stepping
//   7 a descent needed more levels than the work area's path holds
//
// Keys passed in may be shorter than the key length (they are padded);
// keys handed back are written into the first keyLen bytes of the caller's
// string, which is grown when shorter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "index/btree/format.h"
#include "index/btree/node_store.h"

namespace zant::index {

enum IndexStatus : int {
  kIndexOk = 0,
  kIndexNotFound = 1,
  kIndexDuplicate = 2,
  kIndexCannotCreate = 3,
  kIndexBadFile = 4,
  kIndexHeaderWriteFailed = 5,
  kIndexIoError = 6,
  kIndexTooDeep = 7,
};

// The caller-owned state of one open index, kept untouched between calls.
struct IndexWorkArea {
  struct PathEntry {
    uint32_t offset = 0;
    int16_t position = 0;  // entry taken in that node; -1 = leftmost child
  };

  host::Dos* dos = nullptr;
  host::Handle handle = -1;
  bool open = false;
  std::string file_name;

  int key_len = 0;
  int order = 0;
  int max_depth = 0;
  NodeLayout layout;

  IndexHeader header;
  bool header_changed = false;

  std::vector<uint8_t> key;  // the key of the current search
  int prefix_len = 0;

  std::vector<PathEntry> path;  // root first; never more than max_depth
  bool between_keys = false;

  // Node buffers. Searching and stepping: A the node at the end of the
  // path. Insertion: C takes the bytes of each reused free node while the
  // new nodes are taken, all before anything is written; a node with room
  // for the pending entry takes it where the node store caches it, a full
  // one is split with A keeping the lower half and B the upper half, and a
  // new root is built in A. Deletion: A the node losing an entry, C its parent (or the node
  // of an inner entry being replaced), B the sibling it borrows from or
  // merges with; after a merge the parent moves from C to A.
  std::vector<uint8_t> a, b, c;
  bool a_changed = false;

  // The entry moving up during an insertion: key, data word, right child;
  // pending_left is the child left of it.
  std::vector<uint8_t> pending;
  uint32_t pending_left = 0;

  // The parent's separator coming down into A when a deletion borrows
  // from or merges with the left sibling.
  std::vector<uint8_t> separator;

  size_t cache_bytes = NodeStore::kDefaultCacheBytes;
  NodeStore store;
};

// Size in 16-bit words of the work area the format's reference layout
// needs; callers that budget memory for an index use it.
void IndexAreaSize(int key_len, int order, int max_depth, int& words);

void OpenIndex(host::Dos& dos, std::string_view file_name, int key_len, int order, int max_depth,
               IndexWorkArea& area, int& status);
// 0, or -1 when the file could not be closed cleanly (a deferred write
// that failed counts).
void CloseIndex(IndexWorkArea& area, int& status);

void FindKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status);
void FindPrefix(int prefix_len, std::string& key, IndexWorkArea& area, uint32_t& data, int& status);
void InsertKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status);
void NextKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status);
void PreviousKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status);
void NextPrefixKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status);
void DeleteKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status);

// Memory for cached nodes of this index (default 16 MB). May be called
// before OpenIndex or while open.
void SetIndexCacheBytes(IndexWorkArea& area, size_t bytes);

// Bulk loading: while on, changed nodes and the header stay in memory
// (within the cache budget) instead of being written one operation at a
// time. Ending the mode writes everything; the file is then exactly what
// the same operations would have left in the normal mode. status: 0, or 6
// when a write failed.
void BeginDeferredWrites(IndexWorkArea& area);
void EndDeferredWrites(IndexWorkArea& area, int& status);

}  // namespace zant::index

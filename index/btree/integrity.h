// Structural check of an index file as it lies on disk, for tests (ours and
// those of every layer that stores keys) to run after each change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dos.h"

namespace zant::index {

struct IndexCheck {
  bool ok = false;
  std::string problem;  // the first fault found, empty when ok
  uint64_t keys = 0;
  int depth = 0;  // levels; 0 for an empty tree
  uint32_t tree_nodes = 0;
  uint32_t free_nodes = 0;
  // Every key (keyLen bytes) with its data word, ascending; filled only when
  // asked for.
  std::vector<std::pair<std::string, uint32_t>> entries;
};

// Checks: a 16-byte header with the given key length and order; node
// offsets on the node grid and inside the file; every node's own offset;
// keys strictly ascending across the whole tree; every node but the root
// holding order..2*order entries and the root at least one; leaves (all
// child words 0) all at one depth and inner nodes without 0 children; no
// node reached twice; the free list disjoint from the tree and without
// loops; every node below the next free offset either in the tree or free.
IndexCheck CheckIndexFile(host::Dos& dos, std::string_view file_name, int key_len, int order,
                          bool collect_entries = false);

}  // namespace zant::index

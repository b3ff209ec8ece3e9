// Opening and closing, node input/output, allocation, the searches and
// insertion with node splitting.
#include "index/btree/btree.h"
#include "index/btree/close_unwritten.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "index/btree/engine.h"

namespace zant::index {
namespace engine {

constexpr uint32_t kCacheLine = 64;

bool ReadNode(IndexWorkArea& area, uint32_t offset, std::vector<uint8_t>& buf) {
  if (&buf == &area.a) area.a_changed = false;
  return area.store.Read(offset, buf.data());
}

namespace {

bool WriteHeaderIfChanged(IndexWorkArea& area) {
  if (!area.header_changed) return true;
  area.header_changed = false;
  uint8_t bytes[kHeaderSize];
  EncodeHeader(area.header, bytes);
  return area.store.WriteHeader(bytes);
}

}  // namespace

bool WriteNode(IndexWorkArea& area, const std::vector<uint8_t>& buf) {
  if (&buf == &area.a) area.a_changed = false;
  return area.store.Write(buf.data()) && WriteHeaderIfChanged(area);
}

// A node changed where the store caches it goes out as a buffer would: the
// node, then the header when it changed.
bool WriteInPlace(IndexWorkArea& area, uint32_t offset) {
  return area.store.Changed(offset) && WriteHeaderIfChanged(area);
}

bool WriteA(IndexWorkArea& area) { return !area.a_changed || WriteNode(area, area.a); }

bool AllocateNode(IndexWorkArea& area, std::vector<uint8_t>& scratch, uint32_t& offset) {
  if (area.header.free_head != 0) {
    offset = area.header.free_head;
    if (!ReadNode(area, offset, scratch)) return false;
    area.header.free_head = NodeLayout::Leftmost(scratch.data());
  } else {
    offset = area.header.next_free;
    const uint64_t next = uint64_t{offset} + area.layout.node_size();
    if (next > uint64_t{std::numeric_limits<int32_t>::max()}) return false;
    area.header.next_free = static_cast<uint32_t>(next);
  }
  area.header_changed = true;
  return true;
}

bool ReleaseNode(IndexWorkArea& area, std::vector<uint8_t>& buf) {
  NodeLayout::SetLeftmost(buf.data(), area.header.free_head);
  area.header.free_head = NodeLayout::Offset(buf.data());
  area.header_changed = true;
  return WriteNode(area, buf);
}

void LoadSearchKey(IndexWorkArea& area, std::string_view key, int limit, uint8_t pad) {
  std::fill(area.key.begin(), area.key.end(), pad);
  const size_t count = std::min(key.size(), static_cast<size_t>(std::max(limit, 0)));
  std::memcpy(area.key.data(), key.data(), count);
  area.prefix_len = static_cast<int>(count);
}

int Search(IndexWorkArea& area, const uint8_t** last) {
  area.path.clear();
  uint32_t offset = area.header.root;
  if (offset == 0) return kIndexNotFound;
  // The nodes passed on the way down are searched where the cache holds
  // them; only the last one is copied into A.
  const uint8_t* node = nullptr;
  int result = kIndexNotFound;
  while (offset != 0) {
    node = area.store.Peek(offset);
    if (node == nullptr) return kIndexBadFile;
    // A binary search touches a handful of cache lines one after another;
    // asking for the whole node at once overlaps their misses.
    for (uint32_t at = 0; at < area.layout.node_size(); at += kCacheLine) __builtin_prefetch(node + at);
    area.path.push_back({offset, 0});
    if (static_cast<int>(area.path.size()) >= area.max_depth) {
      result = kIndexTooDeep;
      break;
    }
    bool found = false;
    const int i = area.layout.Search(node, area.key.data(), found);
    area.path.back().position = static_cast<int16_t>(i);
    if (found) {
      result = kIndexOk;
      break;
    }
    offset = area.layout.ChildAt(node, i);
  }
  if (last != nullptr) {
    *last = node;
    return result;
  }
  std::memcpy(area.a.data(), node, area.a.size());
  area.a_changed = false;
  return result;
}

int ForwardStep(IndexWorkArea& area) {
  if (area.path.empty()) return kIndexNotFound;
  const NodeLayout& layout = area.layout;
  if (!ReadNode(area, area.path.back().offset, area.a)) return kIndexIoError;
  const int at = area.path.back().position;
  if (at >= 0 && at < NodeLayout::Count(area.a.data())) {
    uint32_t child = layout.Right(area.a.data(), at);
    while (child != 0) {
      area.path.push_back({child, -1});
      if (static_cast<int>(area.path.size()) >= area.max_depth) return kIndexTooDeep;
      if (!ReadNode(area, child, area.a)) return kIndexIoError;
      child = NodeLayout::Leftmost(area.a.data());
    }
  }
  for (;;) {
    IndexWorkArea::PathEntry& e = area.path.back();
    if (e.position + 1 < NodeLayout::Count(area.a.data())) {
      e.position = static_cast<int16_t>(e.position + 1);
      return kIndexOk;
    }
    area.path.pop_back();
    if (area.path.empty()) return kIndexNotFound;
    if (!ReadNode(area, area.path.back().offset, area.a)) return kIndexIoError;
  }
}

void ReturnEntry(IndexWorkArea& area, int i, std::string& key, uint32_t& data) {
  const size_t len = static_cast<size_t>(area.key_len);
  if (key.size() < len) key.resize(len);
  std::memcpy(key.data(), area.layout.Key(area.a.data(), i), len);
  data = area.layout.Data(area.a.data(), i);
}

void InsertEntryAt(const NodeLayout& layout, uint8_t* node, int pos, const uint8_t* entry) {
  const int n = NodeLayout::Count(node);
  layout.MoveEntries(node, pos + 1, pos, n - pos);
  std::memcpy(layout.Entry(node, pos), entry, layout.entry_size());
  NodeLayout::SetCount(node, n + 1);
}


}  // namespace engine

using namespace engine;

namespace {

// DOS 3 and later know sharing modes; deny-none lets other readers in.
constexpr int kAccessReadWrite = 2;
constexpr int kShareDenyNone = 4;
constexpr int kMaxKeyLen = 4096;
constexpr int kMaxOrder = 4096;
constexpr int kMaxDepth = 64;

bool HeaderUsable(const IndexHeader& h, const IndexWorkArea& area, int32_t file_length) {
  const uint32_t size = area.layout.node_size();
  auto is_node = [&](uint32_t offset) {
    return offset >= kHeaderSize && (offset - kHeaderSize) % size == 0 && offset < h.next_free;
  };
  if (h.key_len != area.key_len || h.order != area.order) return false;
  if (h.next_free < kHeaderSize || (h.next_free - kHeaderSize) % size != 0) return false;
  if (file_length < 0 || h.next_free > static_cast<uint32_t>(file_length)) return false;
  if (h.root != 0 && !is_node(h.root)) return false;
  if (h.free_head != 0 && !is_node(h.free_head)) return false;
  return true;
}

void FailOpen(IndexWorkArea& area, int code, int& status) {
  if (area.handle >= 0) area.dos->CloseFile(area.handle);
  area.handle = -1;
  area.open = false;
  area.store.Detach();
  status = code;
}

}  // namespace

void IndexAreaSize(int key_len, int order, int max_depth, int& words) {
  const long node_size = kNodeHeaderSize + 2L * order * (key_len + 8);
  words = static_cast<int>((135L + key_len + 6L * max_depth + 4L * node_size + 1) / 2);
}

void OpenIndex(host::Dos& dos, std::string_view file_name, int key_len, int order, int max_depth,
               IndexWorkArea& area, int& status) {
  if (area.open) {
    int ignored = 0;
    CloseIndex(area, ignored);
  }
  area.dos = &dos;
  area.handle = -1;
  area.open = false;
  if (key_len < 1 || key_len > kMaxKeyLen || order < 1 || order > kMaxOrder || max_depth < 1 ||
      max_depth > kMaxDepth) {
    status = kIndexBadFile;
    return;
  }
  area.key_len = key_len;
  area.order = order;
  area.max_depth = max_depth;
  area.layout = NodeLayout(static_cast<uint32_t>(key_len), static_cast<uint32_t>(order));
  const size_t node_size = area.layout.node_size();
  area.a.assign(node_size, 0);
  area.b.assign(node_size, 0);
  area.c.assign(node_size, 0);
  area.key.assign(static_cast<size_t>(key_len), ' ');
  area.pending.assign(area.layout.entry_size(), 0);
  area.separator.assign(area.layout.entry_size(), 0);
  area.pending_left = 0;
  area.prefix_len = 0;
  area.path.clear();
  area.path.reserve(static_cast<size_t>(max_depth));
  area.between_keys = false;
  area.a_changed = false;
  area.header_changed = false;
  area.file_name.assign(file_name);

  int major = 0;
  int minor = 0;
  dos.DosVersion(major, minor);
  const int sharing = major >= 3 ? kShareDenyNone : 0;
  host::Handle handle = -1;
  if (dos.OpenFile(file_name, kAccessReadWrite, sharing, handle) == host::kDosOk) {
    area.handle = handle;
    uint8_t bytes[kHeaderSize] = {};
    uint32_t done = 0;
    int read_status = 0;
    dos.SeekTo(handle, 1);
    dos.ReadBlock(handle, bytes, kHeaderSize, done, read_status);
    if (done != kHeaderSize) return FailOpen(area, kIndexBadFile, status);
    area.header = DecodeHeader(bytes);
    // A header that contradicts the file would send node writes anywhere.
    if (!HeaderUsable(area.header, area, dos.FileLength(handle))) return FailOpen(area, kIndexBadFile, status);
    area.store.Attach(&dos, handle, area.layout.node_size(), area.layout.capacity(), area.cache_bytes);
    area.open = true;
    status = kIndexOk;
    return;
  }
  if (dos.CreateFile(file_name, 0, handle) != host::kDosOk) {
    area.handle = -1;
    status = kIndexCannotCreate;
    return;
  }
  area.handle = handle;
  area.header = IndexHeader{kHeaderSize, 0, 0, static_cast<uint16_t>(key_len), static_cast<uint16_t>(order)};
  area.store.Attach(&dos, handle, area.layout.node_size(), area.layout.capacity(), area.cache_bytes);
  uint8_t bytes[kHeaderSize];
  EncodeHeader(area.header, bytes);
  if (!area.store.WriteHeader(bytes)) return FailOpen(area, kIndexHeaderWriteFailed, status);
  area.open = true;
  status = kIndexOk;
}

void CloseIndex(IndexWorkArea& area, int& status) {
  if (!area.open) {
    status = -1;
    return;
  }
  status = area.store.Flush() ? 0 : -1;
  CloseIndexUnwritten(area);
}

void CloseIndexUnwritten(IndexWorkArea& area) {
  if (!area.open) return;
  area.dos->CloseFile(area.handle);
  area.store.Detach();
  area.handle = -1;
  area.open = false;
  area.path.clear();
}

void SetIndexCacheBytes(IndexWorkArea& area, size_t bytes) {
  area.cache_bytes = bytes;
  if (area.open) area.store.SetCacheBytes(bytes);
}

void BeginDeferredWrites(IndexWorkArea& area) {
  if (area.open) area.store.SetDeferred(true);
}

void EndDeferredWrites(IndexWorkArea& area, int& status) {
  if (!area.open) {
    status = kIndexOk;
    return;
  }
  const bool ok = area.store.Flush();
  area.store.SetDeferred(false);
  status = ok ? kIndexOk : kIndexIoError;
}

void FindKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  LoadSearchKey(area, key, area.key_len, ' ');
  const int result = Search(area);
  area.between_keys = result != kIndexOk;
  if (result == kIndexOk) data = area.layout.Data(area.a.data(), area.path.back().position);
  status = result;
}

void FindPrefix(int prefix_len, std::string& key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  LoadSearchKey(area, key, std::min(prefix_len, area.key_len), 0);
  int result = Search(area);
  if (result == kIndexNotFound) {
    result = ForwardStep(area);
    if (result == kIndexOk &&
        std::memcmp(area.layout.Key(area.a.data(), area.path.back().position), area.key.data(),
                    static_cast<size_t>(area.prefix_len)) != 0) {
      result = kIndexNotFound;
    }
  }
  if (result == kIndexOk) ReturnEntry(area, area.path.back().position, key, data);
  status = result;
}

void InsertKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  const NodeLayout& layout = area.layout;
  const int order = area.order;
  const size_t key_len = static_cast<size_t>(area.key_len);
  LoadSearchKey(area, key, area.key_len, ' ');
  const uint8_t* last = nullptr;
  const int found = Search(area, &last);
  if (found == kIndexOk) {
    data = layout.Data(last, area.path.back().position);
    area.path.clear();
    status = kIndexDuplicate;
    return;
  }
  if (found != kIndexNotFound) {
    area.path.clear();
    status = found;
    return;
  }
  auto fail = [&] {
    area.path.clear();
    status = kIndexIoError;
  };

  uint8_t* pending = area.pending.data();
  std::memcpy(pending, area.key.data(), key_len);
  StoreU32(pending + key_len, data);
  StoreU32(pending + key_len + 4, 0);
  area.pending_left = 0;
  // Every node the insert needs, a new sibling for each full node on the
  // path up from the leaf and a new root when the root is full too, is
  // taken before anything is written: a free node that cannot be read then
  // fails the insert with the tree as it was. They are taken in the order
  // the splits use them. The new root's slots keep the leftover bytes the
  // file has always got there: those of the last free node taken by the
  // root's split (kept in C), else the old root's.
  size_t splits = 0;
  for (auto at = area.path.rbegin(); at != area.path.rend(); ++at, ++splits) {
    const uint8_t* node = area.store.Peek(at->offset);
    if (node == nullptr) return fail();
    if (NodeLayout::Count(node) < static_cast<int>(layout.capacity())) break;
  }
  std::vector<uint32_t> uppers(splits, 0);
  uint32_t split_root = 0;
  bool leftover_in_c = false;
  if (splits > 0) {
    const IndexHeader header_before = area.header;
    const bool header_changed_before = area.header_changed;
    auto take = [&](uint32_t& offset, bool for_root) {
      const bool from_free_list = area.header.free_head != 0;
      if (!AllocateNode(area, area.c, offset)) return false;
      leftover_in_c = from_free_list || (for_root && leftover_in_c);
      return true;
    };
    bool taken = true;
    for (size_t i = 0; taken && i < splits; ++i) taken = take(uppers[i], false);
    if (taken && splits == area.path.size()) taken = take(split_root, true);
    if (!taken) {
      area.header = header_before;
      area.header_changed = header_changed_before;
      return fail();
    }
  }
  size_t next_upper = 0;

  for (;;) {
    uint8_t* a = area.a.data();
    bool equal = false;
    if (area.path.empty()) {
      // A new root: for the first key taken now, above a split taken
      // before the splits began. It is built in A, which holds nothing
      // unwritten here.
      uint32_t root = split_root;
      if (root == 0) {
        if (!WriteA(area) || !AllocateNode(area, area.a, root)) return fail();
      } else if (leftover_in_c) {
        std::memcpy(a, area.c.data(), layout.node_size());
      }
      NodeLayout::SetOffset(a, root);
      NodeLayout::SetLeftmost(a, area.pending_left);
      NodeLayout::SetCount(a, 0);
      area.header.root = root;
      area.header_changed = true;
      InsertEntryAt(layout, a, 0, pending);
      area.a_changed = true;
      if (!WriteA(area)) return fail();
      area.path.clear();
      status = kIndexOk;
      return;
    }
    const uint32_t offset = area.path.back().offset;
    area.path.pop_back();
    // The path's nodes are in the store since the descent. One with room
    // takes the entry where it lies; a full one is split in A and B.
    uint8_t* node = area.store.PeekToChange(offset);
    if (node == nullptr) return fail();
    if (NodeLayout::Count(node) < static_cast<int>(layout.capacity())) {
      InsertEntryAt(layout, node, layout.Search(node, pending, equal) + 1, pending);
      if (!WriteInPlace(area, offset)) return fail();
      area.path.clear();  // an insertion leaves no position to step from
      status = kIndexOk;
      return;
    }
    std::memcpy(a, node, layout.node_size());
    area.a_changed = false;
    // A node the count above did not find full: the file changed under us.
    if (next_upper == uppers.size()) return fail();
    const uint32_t upper = uppers[next_upper++];

    // Split: A keeps its offset and the lower half, B takes the upper half
    // to a new node, and the middle of the 2*order+1 keys moves up.
    std::memcpy(area.b.data(), a, layout.node_size());
    uint8_t* b = area.b.data();
    NodeLayout::SetCount(a, order);
    NodeLayout::SetCount(b, order);
    layout.MoveEntries(b, 0, order, order);
    if (std::memcmp(pending, layout.Key(a, order - 1), key_len) < 0) {
      InsertEntryAt(layout, a, layout.Search(a, pending, equal) + 1, pending);
      std::memcpy(pending, layout.Entry(a, order), layout.entry_size());
      NodeLayout::SetLeftmost(b, layout.Right(a, order));
      NodeLayout::SetCount(a, order);
    } else {
      InsertEntryAt(layout, b, layout.Search(b, pending, equal) + 1, pending);
      std::memcpy(pending, layout.Entry(b, 0), layout.entry_size());
      NodeLayout::SetLeftmost(b, layout.Right(b, 0));
      layout.MoveEntries(b, 0, 1, order);
      NodeLayout::SetCount(b, order);
    }
    area.pending_left = NodeLayout::Offset(a);
    area.a_changed = true;
    if (!WriteA(area)) return fail();
    NodeLayout::SetOffset(b, upper);
    StoreU32(pending + key_len + 4, upper);
    if (!WriteNode(area, area.b)) return fail();
  }
}

}  // namespace zant::index

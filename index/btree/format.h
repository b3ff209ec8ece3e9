// On-disk layout of an index file. All integers little-endian, unsigned.
//
// Header, 16 bytes at offset 0:
//
//   offset  width  field
//   ------  -----  -----------------------------------------------------
//      0      4    next free offset: where the next new node is appended
//                  (16 in a new file)
//      4      4    root offset: the root node, 0 = empty tree
//      8      4    free list head: first released node, 0 = none
//     12      2    key length (keyLen), bytes per key
//     14      2    order: half the node capacity
//
// Node, nodeSize = 10 + 2*order*(keyLen+8) bytes, at 16 + k*nodeSize and
// always written whole:
//
//   offset  width  field
//   ------  -----  -----------------------------------------------------
//      0      4    own offset: the node's own file offset
//      4      4    leftmost child: keys below entry 0; 0 in a leaf. In a
//                  released node: the next released node (0 = end)
//      8      2    count n: entries in use
//     10    ...    2*order entries; entry i at 10 + i*(keyLen+8):
//
//                  +0         keyLen  key
//                  +keyLen    4       data word
//                  +keyLen+4  4       right child: keys between entry i
//                                     and entry i+1; 0 in a leaf
//
// Entries 0..n-1 ascend (keys compared as unsigned bytes over keyLen);
// slots from n on hold leftover bytes that are never read. Every node but
// the root holds order..2*order entries; all leaves lie at one depth.
// Released nodes are reused newest first before the file grows; the file
// never shrinks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zant::index {

inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kNodeHeaderSize = 10;

// Keys in unsigned byte order, as memcmp orders them (its sign only), eight
// bytes at a time and without a call per probe of a node search.
inline int CompareKeyBytes(const uint8_t* a, const uint8_t* b, uint32_t len) {
  uint32_t i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t x = 0, y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < len; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

struct IndexHeader {
  uint32_t next_free = kHeaderSize;
  uint32_t root = 0;
  uint32_t free_head = 0;
  uint16_t key_len = 0;
  uint16_t order = 0;
  friend bool operator==(const IndexHeader&, const IndexHeader&) = default;
};

inline void EncodeHeader(const IndexHeader& h, uint8_t* out) {
  StoreU32(out + 0, h.next_free);
  StoreU32(out + 4, h.root);
  StoreU32(out + 8, h.free_head);
  StoreU16(out + 12, h.key_len);
  StoreU16(out + 14, h.order);
}

inline IndexHeader DecodeHeader(const uint8_t* in) {
  return IndexHeader{LoadU32(in + 0), LoadU32(in + 4), LoadU32(in + 8), LoadU16(in + 12), LoadU16(in + 14)};
}

inline constexpr uint32_t NodeSize(uint32_t key_len, uint32_t order) {
  return kNodeHeaderSize + 2 * order * (key_len + 8);
}

// Accessors over one node's byte image. The geometry is passed in so that a
// node image needs no other storage than its bytes.
class NodeLayout {
 public:
  NodeLayout() = default;
  NodeLayout(uint32_t key_len, uint32_t order)
      : key_len_(key_len), order_(order), entry_size_(key_len + 8), node_size_(NodeSize(key_len, order)) {}

  uint32_t key_len() const { return key_len_; }
  uint32_t order() const { return order_; }
  uint32_t capacity() const { return 2 * order_; }
  uint32_t entry_size() const { return entry_size_; }
  uint32_t node_size() const { return node_size_; }

  static uint32_t Offset(const uint8_t* n) { return LoadU32(n); }
  static void SetOffset(uint8_t* n, uint32_t v) { StoreU32(n, v); }
  static uint32_t Leftmost(const uint8_t* n) { return LoadU32(n + 4); }
  static void SetLeftmost(uint8_t* n, uint32_t v) { StoreU32(n + 4, v); }
  static int Count(const uint8_t* n) { return LoadU16(n + 8); }
  static void SetCount(uint8_t* n, int v) { StoreU16(n + 8, static_cast<uint16_t>(v)); }

  uint8_t* Entry(uint8_t* n, int i) const { return n + kNodeHeaderSize + static_cast<size_t>(i) * entry_size_; }
  const uint8_t* Entry(const uint8_t* n, int i) const {
    return n + kNodeHeaderSize + static_cast<size_t>(i) * entry_size_;
  }
  const uint8_t* Key(const uint8_t* n, int i) const { return Entry(n, i); }
  uint8_t* Key(uint8_t* n, int i) const { return Entry(n, i); }
  uint32_t Data(const uint8_t* n, int i) const { return LoadU32(Entry(n, i) + key_len_); }
  void SetData(uint8_t* n, int i, uint32_t v) const { StoreU32(Entry(n, i) + key_len_, v); }
  uint32_t Right(const uint8_t* n, int i) const { return LoadU32(Entry(n, i) + key_len_ + 4); }
  void SetRight(uint8_t* n, int i, uint32_t v) const { StoreU32(Entry(n, i) + key_len_ + 4, v); }

  // Child left of entry i: the leftmost child for i = -1.
  uint32_t ChildAt(const uint8_t* n, int i) const { return i < 0 ? Leftmost(n) : Right(n, i); }

  int CompareKey(const uint8_t* key, const uint8_t* n, int i) const {
    return CompareKeyBytes(key, Key(n, i), key_len_);
  }

  // Moves entries [from, from+count) to start at slot `to` (overlap allowed).
  void MoveEntries(uint8_t* n, int to, int from, int count) const {
    if (count > 0) std::memmove(Entry(n, to), Entry(n, from), static_cast<size_t>(count) * entry_size_);
  }
  void CopyEntries(uint8_t* dst, int to, const uint8_t* src, int from, int count) const {
    if (count > 0) std::memcpy(Entry(dst, to), Entry(src, from), static_cast<size_t>(count) * entry_size_);
  }

  // Node binary search: the index of the equal entry (found) or of the
  // greatest entry below the key (-1 when none). The probes of the last and
  // first entries come first, as the format's reference search does; they
  // change only how soon an equal key at either end is met.
  int Search(const uint8_t* n, const uint8_t* key, bool& found) const {
    int low = 0;
    int high = Count(n) - 1;
    found = false;
    if (high < 0) return -1;
    if (CompareKey(key, n, high) == 0) {
      found = true;
      return high;
    }
    if (CompareKey(key, n, 0) == 0) {
      found = true;
      return 0;
    }
    while (low <= high) {
      int mid = (low + high) / 2;
      int c = CompareKey(key, n, mid);
      if (c == 0) {
        found = true;
        return mid;
      }
      if (c > 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return high;
  }

 private:
  uint32_t key_len_ = 0;
  uint32_t order_ = 0;
  uint32_t entry_size_ = 0;
  uint32_t node_size_ = 0;
};

}  // namespace zant::index

// A second, deliberately naive rendering of the index file algorithms, on
// an in-memory file: four node buffers, one node-changed mark, the root
// copy, a path of {offset, position}. It shares no code with the engine, so
// comparing the two file images byte for byte after the same operations
// catches any difference in split points, sibling choices, free-list order
// or the leftover bytes of unused slots.
//
// It follows the format's algorithms as they are meant to work on sound
// files: writing any node clears the one node-changed mark (so a root split
// never writes the emptied allocation buffer over the new upper half), a
// step that answers 1 leaves no position, and buffers start zeroed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zant::index::testing {

class LiteralModel {
 public:
  // An entry is a key, four data bytes and a four-byte right child, and a node is a 10-byte head
  // plus room for 2 * order entries. Key length 4 with order 2 gives 10 + 4 * 12 = 58 bytes; key
  // length 34 with order 20 gives 1690. The file starts as a bare 16-byte header, with the first
  // node due at 16.
  LiteralModel(int key_len, int order, int max_depth)
      : kl_(key_len), order_(order), max_depth_(max_depth), es_(key_len + 8), ns_(10 + 2 * order * (key_len + 8)) {
    a_.assign(ns_, 0);
    b_.assign(ns_, 0);
    c_.assign(ns_, 0);
    d_.assign(ns_, 0);
    key_.assign(kl_, ' ');
    pending_.assign(es_, 0);
    next_free_ = 16;
    PutHeader();
  }

  const std::vector<uint8_t>& file() const { return file_; }

  // A miss leaves the path on the largest key below the probe (position -1 if there is none).
  // between_ then makes the next Previous return that entry without moving. data is written only
  // on a hit.
  int Find(std::string_view key, uint32_t& data) {
    Load(key, kl_, ' ');
    const int r = Search();
    between_ = r != 0;
    if (r == 0) data = Data(a_, path_.back().second);
    return r;
  }

  // The probe is the first min(prefix_len, kl_) bytes of key, padded with zero bytes. A stored key
  // equal to the prefix followed by zeros is therefore hit exactly. On a miss, one Forward step
  // gives the smallest larger key, which must share the first prefix_ bytes. Search results 4 and
  // 7 pass through unchanged.
  int Prefix(int prefix_len, std::string& key, uint32_t& data) {
    Load(key, std::min(prefix_len, kl_), 0);
    int r = Search();
    if (r == 1) {
      r = Forward();
      if (r == 0 && std::memcmp(EntryP(a_, path_.back().second), key_.data(), static_cast<size_t>(prefix_)) != 0) {
        r = 1;
      }
    }
    if (r == 0) Give(key, data);
    return r;
  }

  int Next(std::string& key, uint32_t& data) { return Stepped(Forward(), key, data); }

  // Compares against key_ and prefix_ as the last Prefix loaded them, not against the caller's
  // key.
  int NextPrefix(std::string& key, uint32_t& data) {
    int r = Forward();
    if (r == 0 && std::memcmp(EntryP(a_, path_.back().second), key_.data(), static_cast<size_t>(prefix_)) != 0) {
      r = 1;
    }
    return Stepped(r, key, data);
  }

  int Previous(std::string& key, uint32_t& data) { return Stepped(Backward(), key, data); }

  int Insert(std::string_view key, uint32_t& data) {
    Load(key, kl_, ' ');
    const int r = Search();
    if (r == 0) {
      data = Data(a_, path_.back().second);
      path_.clear();
      return 2;
    }
    if (r != 1) {
      path_.clear();
      return r;
    }
    // pending_ starts as the new key with no right child; each turn of the loop below places it
    // one level higher.
    std::memcpy(pending_.data(), key_.data(), kl_);
    Put32(pending_.data() + kl_, data);
    Put32(pending_.data() + kl_ + 4, 0);
    uint32_t pending_left = 0;
    for (;;) {
      // Above the root, a fresh node becomes the new root, with the node just split (or 0 on an
      // empty tree) as its leftmost child.
      if (path_.empty()) {
        const uint32_t root = Allocate();
        Put32(a_.data() + 4, pending_left);
        root_ = root;
        header_changed_ = true;
      } else {
        const uint32_t at = path_.back().first;
        path_.pop_back();
        if (!ReadNode(at, a_)) return Done(6);
      }
      if (Count(a_) < 2 * order_) {
        PlaceEntry(a_, pending_.data());
        changed_ = true;
        WriteNode(a_);
        return Done(0);
      }
      // Split: a_ keeps entries 0..order-1 and b_ takes the upper order entries. The new entry
      // joins the half it sorts into, and that half's extra middle entry rises. With order 20 and
      // keys 2..80: a new key 0 joins a_ and 40 rises; 43 joins b_ and 42 rises; 39 joins a_ and
      // 40 rises.
      b_ = a_;
      SetCount(a_, order_);
      SetCount(b_, order_);
      for (int i = 0; i < order_; ++i) std::memcpy(EntryP(b_, i), EntryP(b_, order_ + i), es_);
      if (std::memcmp(pending_.data(), EntryP(a_, order_ - 1), kl_) < 0) {
        PlaceEntry(a_, pending_.data());
        std::memcpy(pending_.data(), EntryP(a_, order_), kl_ + 4);
        Put32(b_.data() + 4, Right(a_, order_));
        SetCount(a_, order_);
      } else {
        PlaceEntry(b_, pending_.data());
        std::memcpy(pending_.data(), EntryP(b_, 0), kl_ + 4);
        Put32(b_.data() + 4, Right(b_, 0));
        for (int i = 0; i < order_; ++i) std::memcpy(EntryP(b_, i), EntryP(b_, i + 1), es_);
        SetCount(b_, order_);
      }
      // WriteNode clears changed_, so Allocate does not write a_ again. Allocate then reuses a_,
      // whose untouched slots (the lower half) reach the file in the unused slots of a new root
      // made on the next turn.
      pending_left = Get32(a_.data());
      changed_ = true;
      WriteNode(a_);
      const uint32_t upper = Allocate();
      Put32(b_.data(), upper);
      Put32(pending_.data() + kl_ + 4, upper);
      // Writing b_ also clears changed_, so a root allocation on the next turn never writes the
      // allocation header over the upper half.
      WriteNode(b_);
    }
  }

  int Delete(std::string_view key, uint32_t& data) {
    Load(key, kl_, ' ');
    if (Search() != 0) return Done(1);
    const auto found = path_.back();
    data = Data(a_, found.second);
    // An entry with a right child is replaced by its successor, the first entry of the leftmost
    // leaf in that subtree. Only its key and data are copied, and that leaf then loses its first
    // entry instead.
    if (Right(a_, found.second) != 0) {
      if (Forward() != 0) return Done(6);
      if (!ReadNode(found.first, c_)) return Done(6);
      std::memcpy(EntryP(c_, found.second), EntryP(a_, path_.back().second), kl_ + 4);
      WriteNode(c_);
    }
    const int at = path_.back().second;
    const int n = Count(a_);
    for (int i = at; i + 1 < n; ++i) std::memcpy(EntryP(a_, i), EntryP(a_, i + 1), es_);
    SetCount(a_, n - 1);
    changed_ = true;
    WriteNode(a_);
    // A node below order entries is topped up from, or merged with, a sibling through the parent
    // in c_. The root may hold any count; an emptied root is freed and its leftmost child (0 for a
    // leaf) becomes the root.
    for (;;) {
      const int un = Count(a_);
      if (un >= order_) return Done(0);
      if (path_.size() == 1) {
        if (un == 0) {
          root_ = Get32(a_.data() + 4);
          header_changed_ = true;
          Release(a_);
        }
        return Done(0);
      }
      const auto parent = path_[path_.size() - 2];
      if (!ReadNode(parent.first, c_)) return Done(6);
      const int p = parent.second;
      const int pn = Count(c_);
      // With a right sibling, the parent's separator p+1 comes down onto the end of a_, taking
      // b_'s leftmost as its right child.
      if (p + 1 < pn) {
        if (!ReadNode(Right(c_, p + 1), b_)) return Done(6);
        const int rn = Count(b_);
        std::memcpy(EntryP(a_, un), EntryP(c_, p + 1), kl_ + 4);
        Put32(EntryP(a_, un) + kl_ + 4, Get32(b_.data() + 4));
        // Half the surplus moves. With order 2, un 1 and rn 4, k is 1: a_ ends with the separator
        // and b_[0], b_[1] rises, and b_ keeps two entries.
        if (rn > order_) {
          const int k = (rn - order_) / 2;
          for (int i = 0; i < k; ++i) std::memcpy(EntryP(a_, un + 1 + i), EntryP(b_, i), es_);
          SetCount(a_, un + 1 + k);
          std::memcpy(EntryP(c_, p + 1), EntryP(b_, k), kl_ + 4);
          Put32(b_.data() + 4, Right(b_, k));
          for (int i = k + 1; i < rn; ++i) std::memcpy(EntryP(b_, i - k - 1), EntryP(b_, i), es_);
          SetCount(b_, rn - k - 1);
          WriteNode(b_);
          WriteNode(a_);
          WriteNode(c_);
          return Done(0);
        }
        // Merge: un + 1 + rn is at most 2 * order. b_ goes to the free list and the parent loses
        // separator p+1.
        for (int i = 0; i < rn; ++i) std::memcpy(EntryP(a_, un + 1 + i), EntryP(b_, i), es_);
        SetCount(a_, un + 1 + rn);
        Release(b_);
        for (int i = p + 1; i + 1 < pn; ++i) std::memcpy(EntryP(c_, i), EntryP(c_, i + 1), es_);
        SetCount(c_, pn - 1);
        WriteNode(a_);
        WriteNode(c_);
      } else {
        // a_ is the parent's last child, so the left sibling is used. Separator p goes to the
        // front of a_, with a_'s old leftmost as its right child.
        const uint32_t left = p == 0 ? Get32(c_.data() + 4) : Right(c_, p - 1);
        if (!ReadNode(left, b_)) return Done(6);
        const int ln = Count(b_);
        for (int i = un; i > 0; --i) std::memcpy(EntryP(a_, i), EntryP(a_, i - 1), es_);
        std::memcpy(EntryP(a_, 0), EntryP(c_, p), kl_ + 4);
        Put32(EntryP(a_, 0) + kl_ + 4, Get32(a_.data() + 4));
        SetCount(a_, un + 1);
        // With order 2, ln 4 and un 1: k is 1 and kept is 2, so a_ gains b_[3] in front, b_[2]
        // rises, and its right child becomes a_'s leftmost.
        if (ln > order_) {
          const int k = (ln - order_) / 2;
          if (k > 0) {
            for (int i = un; i >= 0; --i) std::memcpy(EntryP(a_, i + k), EntryP(a_, i), es_);
            for (int i = 0; i < k; ++i) std::memcpy(EntryP(a_, i), EntryP(b_, ln - k + i), es_);
            SetCount(a_, un + 1 + k);
          }
          const int kept = ln - k - 1;
          SetCount(b_, kept);
          std::memcpy(EntryP(c_, p), EntryP(b_, kept), kl_ + 4);
          Put32(a_.data() + 4, Right(b_, kept));
          WriteNode(a_);
          WriteNode(b_);
          WriteNode(c_);
          return Done(0);
        }
        for (int i = 0; i <= un; ++i) std::memcpy(EntryP(b_, ln + i), EntryP(a_, i), es_);
        SetCount(b_, ln + un + 1);
        Release(a_);
        for (int i = p; i + 1 < pn; ++i) std::memcpy(EntryP(c_, i), EntryP(c_, i + 1), es_);
        SetCount(c_, pn - 1);
        WriteNode(b_);
        WriteNode(c_);
      }
      // After a merge, the shortened parent is checked on the next turn.
      path_.pop_back();
      a_ = c_;
    }
  }

 private:
  static uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  static void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // Count is the little-endian 16-bit word at node bytes 8-9. Bytes 0-3 hold the node's own offset
  // and bytes 4-7 its leftmost child.
  static int Count(const std::vector<uint8_t>& n) { return n[8] | n[9] << 8; }
  static void SetCount(std::vector<uint8_t>& n, int v) {
    n[8] = static_cast<uint8_t>(v);
    n[9] = static_cast<uint8_t>(v >> 8);
  }
  uint8_t* EntryP(std::vector<uint8_t>& n, int i) { return n.data() + 10 + i * es_; }
  uint32_t Data(std::vector<uint8_t>& n, int i) { return Get32(EntryP(n, i) + kl_); }
  uint32_t Right(std::vector<uint8_t>& n, int i) { return Get32(EntryP(n, i) + kl_ + 4); }
  // Position -1 names the leftmost child; position i names the subtree to the right of entry i.
  uint32_t Child(std::vector<uint8_t>& n, int i) { return i < 0 ? Get32(n.data() + 4) : Right(n, i); }

  void PutHeader() {
    if (file_.size() < 16) file_.resize(16, 0);
    Put32(file_.data(), next_free_);
    Put32(file_.data() + 4, root_);
    Put32(file_.data() + 8, free_head_);
    file_[12] = static_cast<uint8_t>(kl_);
    file_[13] = static_cast<uint8_t>(kl_ >> 8);
    file_[14] = static_cast<uint8_t>(order_);
    file_[15] = static_cast<uint8_t>(order_ >> 8);
  }

  // The root comes from d_, the copy saved when its offset was last written. Other offsets need
  // only lie between 16 and the end of the file.
  bool ReadNode(uint32_t at, std::vector<uint8_t>& buf) {
    if (at == root_ && d_offset_ == at) {
      buf = d_;
      return true;
    }
    if (at < 16 || at + ns_ > file_.size()) return false;
    std::memcpy(buf.data(), file_.data() + at, ns_);
    return true;
  }

  // The target offset is the buffer's own first word. A changed header goes out after the node.
  void WriteNode(std::vector<uint8_t>& buf) {
    changed_ = false;
    const uint32_t at = Get32(buf.data());
    if (at == root_) {
      d_ = buf;
      d_offset_ = at;
    }
    if (file_.size() < at + ns_) file_.resize(at + ns_, 0);
    std::memcpy(file_.data() + at, buf.data(), ns_);
    if (header_changed_) {
      header_changed_ = false;
      PutHeader();
    }
  }

  // A free node is read so that its leftmost field gives the next free node; otherwise the file
  // grows by one node. Only the offset, leftmost and count are reset, and a_'s entries stay as
  // they were.
  uint32_t Allocate() {
    if (changed_) WriteNode(a_);
    uint32_t at = 0;
    if (free_head_ != 0) {
      at = free_head_;
      ReadNode(at, a_);
      free_head_ = Get32(a_.data() + 4);
    } else {
      at = next_free_;
      next_free_ += ns_;
    }
    Put32(a_.data(), at);
    Put32(a_.data() + 4, 0);
    SetCount(a_, 0);
    changed_ = true;
    header_changed_ = true;
    return at;
  }

  // A freed node keeps its count and entries; only its leftmost field is reused to chain the free
  // list, newest first.
  void Release(std::vector<uint8_t>& buf) {
    Put32(buf.data() + 4, free_head_);
    free_head_ = Get32(buf.data());
    header_changed_ = true;
    WriteNode(buf);
  }

  // Example: Load("SHORT", 34, ' ') gives SHORT followed by 29 spaces, and prefix_ 5.
  void Load(std::string_view key, int limit, uint8_t pad) {
    std::fill(key_.begin(), key_.end(), pad);
    const size_t n = std::min(key.size(), static_cast<size_t>(std::max(limit, 0)));
    std::memcpy(key_.data(), key.data(), n);
    prefix_ = static_cast<int>(n);
  }

  // Gives the matching position with found set, or else the largest entry below the key (-1 if
  // none or the node is empty). Entries 10, 20, 30 with key 25: mid 1 sets low to 2, mid 2 sets
  // high to 1, and the result is 1.
  int NodeSearch(std::vector<uint8_t>& n, const uint8_t* key, bool& found) {
    int low = 0;
    int high = Count(n) - 1;
    found = false;
    if (high < 0) return -1;
    if (std::memcmp(key, EntryP(n, high), kl_) == 0) return found = true, high;
    if (std::memcmp(key, EntryP(n, 0), kl_) == 0) return found = true, 0;
    for (;;) {
      if (high < low) return high;
      const int mid = (low + high) / 2;
      const int c = std::memcmp(key, EntryP(n, mid), kl_);
      if (c == 0) return found = true, mid;
      if (c > 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
  }

  // The node needs room for one more entry; a split half with order entries has it, since order +
  // 1 <= 2 * order.
  void PlaceEntry(std::vector<uint8_t>& n, const uint8_t* entry) {
    bool found = false;
    const int pos = NodeSearch(n, entry, found) + 1;
    const int count = Count(n);
    for (int i = count; i > pos; --i) std::memcpy(EntryP(n, i), EntryP(n, i - 1), es_);
    std::memcpy(EntryP(n, pos), entry, es_);
    SetCount(n, count + 1);
  }

  // A miss reaches a child offset of 0 and returns 1, with the path ending at the leaf. The limit
  // counts nodes on the path, so with max_depth_ 3, reaching a third level gives 7.
  int Search() {
    path_.clear();
    uint32_t at = root_;
    for (;;) {
      if (at == 0) return 1;
      if (!ReadNode(at, a_)) return 4;
      path_.push_back({at, 0});
      if (static_cast<int>(path_.size()) >= max_depth_) return 7;
      bool found = false;
      const int i = NodeSearch(a_, key_.data(), found);
      path_.back().second = i;
      if (found) return 0;
      at = Child(a_, i);
    }
  }

  // From an entry with a right subtree, the walk descends leftmost with position -1, then raises
  // the position by one, climbing past each node's end. Read failures give 6 here, not 4.
  int Forward() {
    if (path_.empty()) return 1;
    if (!ReadNode(path_.back().first, a_)) return 6;
    if (path_.back().second >= 0) {
      uint32_t child = Right(a_, path_.back().second);
      while (child != 0) {
        path_.push_back({child, -1});
        if (static_cast<int>(path_.size()) >= max_depth_) return 7;
        if (!ReadNode(child, a_)) return 6;
        child = Get32(a_.data() + 4);
      }
    }
    for (;;) {
      path_.back().second += 1;
      if (path_.back().second < Count(a_)) return 0;
      path_.pop_back();
      if (path_.empty()) return 1;
      if (!ReadNode(path_.back().first, a_)) return 6;
    }
  }

  // Unless between_ is set, the position drops by one. Where a subtree lies left of the old
  // position, the walk descends to its rightmost entry, starting each child one past its count.
  int Backward() {
    for (;;) {
      if (path_.empty()) return 1;
      if (path_.back().second < 0) {
        path_.pop_back();
        between_ = true;
        continue;
      }
      if (!ReadNode(path_.back().first, a_)) return 6;
      bool climbed = false;
      while (!climbed) {
        if (between_) {
          between_ = false;
          return 0;
        }
        path_.back().second -= 1;
        const uint32_t child = Child(a_, path_.back().second);
        if (child == 0) {
          if (path_.back().second >= 0) return 0;
          path_.pop_back();
          between_ = true;
          climbed = true;
          continue;
        }
        path_.push_back({child, 0});
        if (static_cast<int>(path_.size()) >= max_depth_) return 7;
        if (!ReadNode(child, a_)) return 6;
        path_.back().second = Count(a_);
      }
    }
  }

  // A shorter caller string is grown to kl_; a longer one keeps its tail past kl_.
  void Give(std::string& key, uint32_t& data) {
    if (key.size() < static_cast<size_t>(kl_)) key.resize(kl_);
    std::memcpy(key.data(), EntryP(a_, path_.back().second), kl_);
    data = Data(a_, path_.back().second);
  }

  int Stepped(int r, std::string& key, uint32_t& data) {
    if (r != 0) {
      path_.clear();
      return r;
    }
    Give(key, data);
    return 0;
  }

  // The cleared path makes a following Next or Previous answer 1.
  int Done(int r) {
    path_.clear();
    return r;
  }

  int kl_, order_, max_depth_, es_;
  size_t ns_;
  std::vector<uint8_t> file_;
  // A root_ of 0 means an empty tree and a free_head_ of 0 an empty free list.
  uint32_t next_free_ = 16, root_ = 0, free_head_ = 0;
  // header_changed_ holds the header back until the next node write. changed_ marks a_ as an
  // allocated node that has not been written yet.
  bool header_changed_ = false;
  bool changed_ = false;
  // a_ is the working node, b_ the sibling or upper half, c_ the parent or the node whose entry a
  // delete replaces, and d_ the root copy.
  std::vector<uint8_t> a_, b_, c_, d_;
  uint32_t d_offset_ = 0;
  std::vector<uint8_t> key_;
  int prefix_ = 0;
  // Each step is {node offset, position}; position -1 lies before the node's first entry.
  std::vector<std::pair<uint32_t, int>> path_;
  bool between_ = false;
  std::vector<uint8_t> pending_;
};

}  // namespace zant::index::testing

// Stepping through the keys in order, and deletion with borrowing from or
// merging with a sibling.
#include <cstring>
#include <utility>

#include "index/btree/btree.h"
#include "index/btree/engine.h"

namespace zant::index {

using namespace engine;

namespace {

// A failed step leaves no position to step from.
int EndOfSteps(IndexWorkArea& area, int result) {
  // Any result but success clears the path, so a later step has nothing to start from.
  if (result != kIndexOk) area.path.clear();
  return result;
}

// Moves the path to the key before its position. Each path entry holds a node offset and a
// position, -1 meaning before its first key. With between_keys set, the last entry already names
// the key to return, reached by climbing. Otherwise the position moves one left; a nonzero child
// there is descended to its rightmost entry.
int BackwardStep(IndexWorkArea& area) {
  const NodeLayout& layout = area.layout;
  for (;;) {
    if (area.path.empty()) return kIndexNotFound;
    // A negative position means the walk came up from the leftmost child, so no key in this node
    // precedes; climb again.
    if (area.path.back().position < 0) {
      area.path.pop_back();
      area.between_keys = true;
      continue;
    }
    if (!ReadNode(area, area.path.back().offset, area.a)) return kIndexIoError;
    // Between here and a return or climb the loop descends at most to the
    // path's limit.
    for (;;) {
      IndexWorkArea::PathEntry& e = area.path.back();
      const int count = NodeLayout::Count(area.a.data());
      if (area.between_keys) {
        area.between_keys = false;
        // The node is reread, so the named entry must still exist in it.
        if (e.position >= count) return kIndexIoError;  // not the node the position came from
        return kIndexOk;
      }
      // A position equal to count is allowed: it is set on descent, past the last key.
      if (e.position > count) return kIndexIoError;
      e.position = static_cast<int16_t>(e.position - 1);
      // ChildAt(n, -1) is the leftmost child and ChildAt(n, i) the child right of key i, so the
      // new position names the subtree just left of the old key.
      const uint32_t child = layout.ChildAt(area.a.data(), e.position);
      if (child == 0) {
        if (e.position >= 0) return kIndexOk;
        area.path.pop_back();
        area.between_keys = true;
        break;
      }
      // Pushed with position count, so the next pass steps to its last key or to its rightmost
      // child.
      area.path.push_back({child, 0});
      if (static_cast<int>(area.path.size()) >= area.max_depth) return kIndexTooDeep;
      if (!ReadNode(area, child, area.a)) return kIndexIoError;
      area.path.back().position = static_cast<int16_t>(NodeLayout::Count(area.a.data()));
    }
  }
}

void RemoveEntryAt(const NodeLayout& layout, std::vector<uint8_t>& buf, int pos) {
  // E.g. count 4, pos 1: entries 2..3 move to 1..2 and the count becomes 3; the right child of pos
  // goes with its entry.
  const int n = NodeLayout::Count(buf.data());
  layout.MoveEntries(buf.data(), pos, pos + 1, n - pos - 1);
  NodeLayout::SetCount(buf.data(), n - 1);
}

// Copies key and data only; the child word of the destination entry stays.
void CopyKeyAndData(const NodeLayout& layout, uint8_t* dst, int di, const uint8_t* src, int si) {
  std::memcpy(layout.Key(dst, di), layout.Key(src, si), layout.key_len());
  layout.SetData(dst, di, layout.Data(src, si));
}

// Restores the fill of the node in A after a removal, climbing while
// merges leave the parent short. Result 0 or 6.
int Rebalance(IndexWorkArea& area) {
  const NodeLayout& layout = area.layout;
  const int order = area.order;
  for (;;) {
    uint8_t* u = area.a.data();
    const int un = NodeLayout::Count(u);
    // The node in A is full enough; after a merge the loop comes back here with the parent in A.
    if (un >= order) return kIndexOk;
    if (area.path.size() == 1) {
      // A root may hold any count down to one; an emptied root hands its leftmost child, 0 when it
      // was a leaf, up as the new root.
      if (un == 0) {
        area.header.root = NodeLayout::Leftmost(u);
        area.header_changed = true;
        if (!ReleaseNode(area, area.a)) return kIndexIoError;
      }
      return kIndexOk;
    }
    // The parent entry's position names the key whose right child is U, or -1 for the leftmost
    // child.
    const IndexWorkArea::PathEntry parent = area.path[area.path.size() - 2];
    if (!ReadNode(area, parent.offset, area.c)) return kIndexIoError;
    uint8_t* p_node = area.c.data();
    const int p = parent.position;
    const int pn = NodeLayout::Count(p_node);
    if (p < -1 || p >= pn) return kIndexIoError;  // the path no longer fits the parent

    // The right sibling is preferred; only the last child uses its left sibling.
    if (p + 1 < pn) {
      // Right sibling R, separator at p+1.
      if (!ReadNode(area, layout.Right(p_node, p + 1), area.b)) return kIndexIoError;
      uint8_t* r = area.b.data();
      const int rn = NodeLayout::Count(r);
      // A merge that would overflow while R has no entry to spare means the fill rules were
      // already broken.
      if (un + 1 + rn > static_cast<int>(layout.capacity()) && rn <= order) return kIndexIoError;
      // The separator comes down to the end of U, taking R's leftmost child as its right child.
      CopyKeyAndData(layout, u, un, p_node, p + 1);
      layout.SetRight(u, un, NodeLayout::Leftmost(r));
      if (rn > order) {
        // E.g. order 2, un 1, rn 5: k = 1; U gets the separator and R's entry 0 (count 3), R's
        // entry 1 goes up, R keeps 3. With rn 3, k = 0 and only the separator moves.
        const int k = (rn - order) / 2;
        layout.CopyEntries(u, un + 1, r, 0, k);
        NodeLayout::SetCount(u, un + 1 + k);
        CopyKeyAndData(layout, p_node, p + 1, r, k);
        NodeLayout::SetLeftmost(r, layout.Right(r, k));
        layout.MoveEntries(r, 0, k + 1, rn - k - 1);
        NodeLayout::SetCount(r, rn - k - 1);
        if (!WriteNode(area, area.b) || !WriteNode(area, area.a) || !WriteNode(area, area.c)) return kIndexIoError;
        return kIndexOk;
      }
      // Merge: U takes the separator and all of R; R's node is freed and the parent loses the
      // separator, so it may now be short.
      layout.CopyEntries(u, un + 1, r, 0, rn);
      NodeLayout::SetCount(u, un + 1 + rn);
      if (!ReleaseNode(area, area.b)) return kIndexIoError;
      RemoveEntryAt(layout, area.c, p + 1);
      if (!WriteNode(area, area.a) || !WriteNode(area, area.c)) return kIndexIoError;
    } else {
      // U is the last child: left sibling L, separator at p.
      if (p < 0) return kIndexIoError;  // a parent without entries
      const uint32_t left = p == 0 ? NodeLayout::Leftmost(p_node) : layout.Right(p_node, p - 1);
      if (!ReadNode(area, left, area.b)) return kIndexIoError;
      uint8_t* l = area.b.data();
      const int ln = NodeLayout::Count(l);
      if (un + 1 + ln > static_cast<int>(layout.capacity()) && ln <= order) return kIndexIoError;
      // The separator is built as a whole entry, key, data and U's old leftmost child as its right
      // child, and goes to U's front.
      std::vector<uint8_t>& entry = area.separator;
      std::memcpy(entry.data(), layout.Key(p_node, p), layout.key_len());
      StoreU32(entry.data() + layout.key_len(), layout.Data(p_node, p));
      StoreU32(entry.data() + layout.key_len() + 4, NodeLayout::Leftmost(u));
      InsertEntryAt(layout, area.a.data(), 0, entry.data());
      if (ln > order) {
        // E.g. order 2, un 1, ln 5: k = 1; U's two entries move right one, L's entry 4 lands in
        // front (count 3), L keeps entries 0..2, and entry 3 goes up with its right child as U's
        // leftmost.
        const int k = (ln - order) / 2;
        if (k > 0) {
          layout.MoveEntries(u, k, 0, un + 1);
          layout.CopyEntries(u, 0, l, ln - k, k);
          NodeLayout::SetCount(u, un + 1 + k);
        }
        const int kept = ln - k - 1;
        NodeLayout::SetCount(l, kept);
        CopyKeyAndData(layout, p_node, p, l, kept);
        NodeLayout::SetLeftmost(u, layout.Right(l, kept));
        if (!WriteNode(area, area.a) || !WriteNode(area, area.b) || !WriteNode(area, area.c)) return kIndexIoError;
        return kIndexOk;
      }
      // Merge into L: U's entries, led by the separator, follow L's own.
      layout.CopyEntries(l, ln, u, 0, un + 1);
      NodeLayout::SetCount(l, ln + un + 1);
      if (!ReleaseNode(area, area.a)) return kIndexIoError;
      RemoveEntryAt(layout, area.c, p);
      if (!WriteNode(area, area.b) || !WriteNode(area, area.c)) return kIndexIoError;
    }
    // The merge took an entry from the parent: go on with it.
    area.path.pop_back();
    // The parent, now in A, is the node to check next; A's old buffer becomes scratch in C.
    std::swap(area.a, area.c);
  }
}

}  // namespace

void NextKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  // ForwardStep moves on from the path that the last search or step left behind.
  const int result = EndOfSteps(area, ForwardStep(area));
  if (result == kIndexOk) ReturnEntry(area, area.path.back().position, key, data);
  status = result;
}

void NextPrefixKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  int result = ForwardStep(area);
  // Only the first prefix_len bytes are compared with area.key; the first key past the prefix ends
  // the steps as not found and clears the path.
  if (result == kIndexOk &&
      std::memcmp(area.layout.Key(area.a.data(), area.path.back().position), area.key.data(),
                  static_cast<size_t>(area.prefix_len)) != 0) {
    result = kIndexNotFound;
  }
  result = EndOfSteps(area, result);
  if (result == kIndexOk) ReturnEntry(area, area.path.back().position, key, data);
  status = result;
}

void PreviousKey(std::string& key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  const int result = EndOfSteps(area, BackwardStep(area));
  if (result == kIndexOk) ReturnEntry(area, area.path.back().position, key, data);
  status = result;
}

void DeleteKey(std::string_view key, IndexWorkArea& area, uint32_t& data, int& status) {
  if (!area.open) {
    status = kIndexBadFile;
    return;
  }
  const NodeLayout& layout = area.layout;
  LoadSearchKey(area, key, area.key_len, ' ');
  // Search leaves the path to the key with its node in A; data takes the stored word before
  // anything changes.
  if (Search(area) != kIndexOk) {
    area.path.clear();
    status = kIndexNotFound;
    return;
  }
  auto finish = [&](int result) {
    area.path.clear();
    status = result;
  };
  const IndexWorkArea::PathEntry found = area.path.back();
  data = layout.Data(area.a.data(), found.position);
  if (layout.Right(area.a.data(), found.position) != 0) {
    // An inner entry: its successor, entry 0 of the leftmost leaf of its
    // right subtree, takes its place and is removed from the leaf instead.
    if (ForwardStep(area) != kIndexOk) return finish(kIndexIoError);
    // ForwardStep reused A for the successor's leaf, so the inner node is reread into C; its entry
    // takes the successor's key and data and keeps its child word.
    if (!ReadNode(area, found.offset, area.c)) return finish(kIndexIoError);
    CopyKeyAndData(layout, area.c.data(), found.position, area.a.data(), area.path.back().position);
    if (!WriteNode(area, area.c)) return finish(kIndexIoError);
  }
  // The removal always happens in a leaf held in A, where the path now ends; Rebalance then
  // restores the fill from there upward.
  RemoveEntryAt(layout, area.a, area.path.back().position);
  area.a_changed = true;
  if (!WriteA(area)) return finish(kIndexIoError);
  // The path is cleared whatever the result, so no step can follow a delete.
  finish(Rebalance(area));
}

}  // namespace zant::index

/*
 * Reads a whole index file into memory and checks its structure without going through the tree
 * code. CheckIndexFile opens the file, reads its bytes and hands them to a Checker. Run decodes
 * the header and sizes one seen flag per node on the grid below next_free. It then walks the tree
 * recursively from the root and afterwards the free list, and compares the nodes reached with the
 * grid. Both walks mark nodes through Node, so a node reached twice, by either walk, is a fault,
 * and the first fault found ends the check.
 */
#include "index/btree/integrity.h"

#include <cstring>
#include <vector>

#include "index/btree/format.h"

namespace zant::index {
namespace {

// Caps Walk's recursion, so a long chain of distinct nodes in a damaged file ends as a fault
// rather than as ever deeper recursion.
constexpr int kDepthLimit = 64;

class Checker {
 public:
  Checker(std::vector<uint8_t> file, int key_len, int order, bool collect)
      : file_(std::move(file)), layout_(static_cast<uint32_t>(key_len), static_cast<uint32_t>(order)),
        collect_(collect) {}

  IndexCheck Run() {
    if (file_.size() < kHeaderSize) return Fail("header shorter than 16 bytes");
    header_ = DecodeHeader(file_.data());
    if (header_.key_len != layout_.key_len() || header_.order != layout_.order())
      return Fail("header key length or order differ");
    const uint32_t size = layout_.node_size();
    // Node offsets are kHeaderSize plus a multiple of the node size; e.g. with node size 40,
    // next_free 96 means two nodes, at 16 and 56.
    if (header_.next_free < kHeaderSize || (header_.next_free - kHeaderSize) % size != 0)
      return Fail("next free offset off the node grid");
    if (header_.next_free > file_.size()) return Fail("next free offset past the end of the file");
    node_count_ = (header_.next_free - kHeaderSize) / size;
    // One flag per node number, all clear; Node sets them as either walk reaches a node.
    seen_.assign(node_count_, 0);
    // A root of 0 is an empty tree: depth stays 0 and only the free list is walked.
    if (header_.root != 0) {
      if (!Walk(header_.root, 1, nullptr, nullptr, true)) return std::move(result_);
    }
    if (!WalkFreeList()) return std::move(result_);
    // Node refuses a node a second time, so the sum cannot exceed node_count_; any shortfall is
    // nodes reached by neither walk.
    if (result_.tree_nodes + result_.free_nodes != node_count_)
      return Fail("nodes neither in the tree nor free: " +
                  std::to_string(node_count_ - result_.tree_nodes - result_.free_nodes));
    result_.ok = true;
    return std::move(result_);
  }

 private:
  // Used by Run itself; the result is moved out, so the Checker is spent afterwards.
  IndexCheck Fail(std::string why) {
    result_.ok = false;
    result_.problem = std::move(why);
    return std::move(result_);
  }
  // For nested walks: the text is kept and false is passed up, while ok keeps its default false
  // until Run succeeds.
  bool Bad(std::string why) {
    result_.problem = std::move(why);
    return false;
  }

  // Marks the node seen before checking its stored own offset, so a node that fails that check is
  // still counted as reached.
  const uint8_t* Node(uint32_t offset, const char* what) {
    const uint32_t size = layout_.node_size();
    if (offset < kHeaderSize || (offset - kHeaderSize) % size != 0 || offset >= header_.next_free) {
      Bad(std::string(what) + " offset " + std::to_string(offset) + " is not a node");
      return nullptr;
    }
    const uint32_t k = (offset - kHeaderSize) / size;
    if (seen_[k]) {
      Bad(std::string(what) + " node " + std::to_string(offset) + " reached twice");
      return nullptr;
    }
    seen_[k] = 1;
    const uint8_t* n = file_.data() + offset;
    if (NodeLayout::Offset(n) != offset) {
      Bad("node " + std::to_string(offset) + " names itself " + std::to_string(NodeLayout::Offset(n)));
      return nullptr;
    }
    return n;
  }

  bool Walk(uint32_t offset, int depth, const uint8_t* low, const uint8_t* high, bool is_root) {
    if (depth > kDepthLimit) return Bad("tree deeper than " + std::to_string(kDepthLimit));
    const uint8_t* n = Node(offset, "tree");
    if (n == nullptr) return false;
    ++result_.tree_nodes;
    const int count = NodeLayout::Count(n);
    const std::string where = "node " + std::to_string(offset);
    if (count > static_cast<int>(layout_.capacity())) return Bad(where + " count above capacity");
    // The root needs at least one entry, every other node at least order entries.
    if (is_root ? count < 1 : count < static_cast<int>(layout_.order()))
      return Bad(where + " holds " + std::to_string(count) + " entries");
    // A leaf is told by a leftmost child of 0; each entry's right child must then agree with it.
    const bool leaf = NodeLayout::Leftmost(n) == 0;
    const size_t len = layout_.key_len();
    for (int i = 0; i < count; ++i) {
      if ((layout_.Right(n, i) == 0) != leaf) return Bad(where + " mixes leaf and inner children");
      const uint8_t* key = layout_.Key(n, i);
      // Entry 0 is compared with the lower bound from the parent, later entries with their left
      // neighbour; with the upper bound this gives strict order across the whole tree.
      const uint8_t* below = i == 0 ? low : layout_.Key(n, i - 1);
      if (below != nullptr && std::memcmp(below, key, len) >= 0) return Bad(where + " keys out of order");
      if (high != nullptr && std::memcmp(key, high, len) >= 0) return Bad(where + " key above its parent's bound");
    }
    if (leaf) {
      // The first leaf reached fixes the depth that every later leaf must match.
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      if (depth != leaf_depth_) return Bad(where + " is a leaf at another depth");
      result_.depth = depth;
    }
    // i = -1 stands for the leftmost child; key i is counted before the walk into its right child,
    // so collected entries come out ascending.
    for (int i = -1; i < count; ++i) {
      if (i >= 0) {
        ++result_.keys;
        if (collect_) {
          result_.entries.emplace_back(std::string(reinterpret_cast<const char*>(layout_.Key(n, i)), len),
                                       layout_.Data(n, i));
        }
      }
      if (!leaf) {
        // The child right of key i lies between key i and key i+1; e.g. with count 3, i = 1 gives
        // bounds key 1..key 2 and i = 2 gives key 2..the parent's upper bound.
        const uint8_t* lo = i < 0 ? low : layout_.Key(n, i);
        const uint8_t* hi = i + 1 < count ? layout_.Key(n, i + 1) : high;
        if (!Walk(layout_.ChildAt(n, i), depth + 1, lo, hi, false)) return false;
      }
    }
    return true;
  }

  bool WalkFreeList() {
    // Free nodes chain through their leftmost word; a loop meets Node's reached-twice fault, so
    // the walk always ends.
    uint32_t offset = header_.free_head;
    while (offset != 0) {
      const uint8_t* n = Node(offset, "free");
      if (n == nullptr) return false;
      ++result_.free_nodes;
      offset = NodeLayout::Leftmost(n);
    }
    return true;
  }

  std::vector<uint8_t> file_;
  NodeLayout layout_;
  bool collect_;
  IndexHeader header_;
  uint32_t node_count_ = 0;
  int leaf_depth_ = 0;
  std::vector<uint8_t> seen_;
  IndexCheck result_;
};

}  // namespace

IndexCheck CheckIndexFile(host::Dos& dos, std::string_view file_name, int key_len, int order,
                          bool collect_entries) {
  IndexCheck failed;
  if (key_len < 1 || order < 1) {
    failed.problem = "bad key length or order";
    return failed;
  }
  host::Handle handle = -1;
  if (dos.OpenFile(file_name, 0, 0, handle) != host::kDosOk) {
    failed.problem = "cannot open the index file";
    return failed;
  }
  // A negative length reads as empty, which Run then rejects as a header too short.
  const int32_t length = dos.FileLength(handle);
  std::vector<uint8_t> bytes(static_cast<size_t>(length > 0 ? length : 0));
  uint32_t done = 0;
  int status = 0;
  dos.SeekTo(handle, 1);
  if (!bytes.empty()) dos.ReadBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  dos.CloseFile(handle);
  // Trims to what actually arrived, so a short read is checked as a shorter file.
  bytes.resize(done);
  return Checker(std::move(bytes), key_len, order, collect_entries).Run();
}

}  // namespace zant::index

// Stepping forward and back from found and missing keys, and deletion with
// borrowing, merging and the free list.
#include <algorithm>

#include "index/btree/format.h"
#include "index/btree/tests/index_fixture.h"

namespace zant::index::testing {
namespace {

class SteppingTest : public IndexTest {
 protected:
  // Even keys 2..2*n, order 2: several levels, so steps cross inner nodes.
  void Fill(uint32_t n, int order = 2) {
    Open(4, order);
    for (uint32_t k = 1; k <= n; ++k) ASSERT_EQ(Insert(Num(k * 2), k * 2), 0);
  }
  int Find(uint32_t k) {
    uint32_t data = 0;
    int status = -9;
    FindKey(Num(k), area_, data, status);
    return status;
  }
  // The key a step reached as a number, or -status when it failed.
  int64_t Next() { return Step(NextKey); }
  int64_t Prev() { return Step(PreviousKey); }
  template <typename F>
  int64_t Step(F step) {
    std::string key;
    uint32_t data = 0;
    int status = -9;
    step(key, area_, data, status);
    if (status != 0) return -status;
    EXPECT_EQ(key.size(), 4u);
    const uint32_t k = uint32_t{static_cast<uint8_t>(key[0])} << 24 | uint32_t{static_cast<uint8_t>(key[1])} << 16 |
                       uint32_t{static_cast<uint8_t>(key[2])} << 8 | static_cast<uint8_t>(key[3]);
    EXPECT_EQ(data, k);
    return k;
  }
};

TEST_F(SteppingTest, NeighboursOfPresentAndMissingKeys) {
  Fill(60);
  struct Case {
    uint32_t find;
    int found;
    int64_t next, prev;
  } cases[] = {
      {20, 0, 22, 18}, {21, 1, 22, 20}, {2, 0, 4, -1}, {1, 1, 2, -1},
      {120, 0, -1, 118}, {121, 1, -1, 120}, {0, 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    EXPECT_EQ(Find(c.find), c.found);
    EXPECT_EQ(Next(), c.next);
    EXPECT_EQ(Find(c.find), c.found);
    EXPECT_EQ(Prev(), c.prev);
  }
}

TEST_F(SteppingTest, EveryKeyOfEveryNodeForwardAndBack) {
  Fill(200);
  for (uint32_t k = 1; k <= 401; ++k) {
    SCOPED_TRACE(k);
    Find(k);
    const uint32_t next = k % 2 == 0 ? k + 2 : k + 1;
    const uint32_t prev = k % 2 == 0 ? k - 2 : k - 1;
    EXPECT_EQ(Next(), next > 400 ? -1 : int64_t{next});
    Find(k);
    EXPECT_EQ(Prev(), prev < 2 ? -1 : int64_t{prev});
  }
}

TEST_F(SteppingTest, BackAfterNextFromAMissingKeyRepeatsThatKey) {
  Fill(60);
  for (uint32_t missing : {1u, 9u, 33u, 77u, 119u}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(Find(missing), 1);
    const int64_t next = Next();
    EXPECT_EQ(next, missing + 1);
    EXPECT_EQ(Prev(), next);
    EXPECT_EQ(Prev(), next - 2 < 2 ? -1 : next - 2);
  }
}

TEST_F(SteppingTest, WalksBothWaysAcrossTheWholeTree) {
  Fill(300);
  Find(0);
  for (uint32_t k = 1; k <= 300; ++k) ASSERT_EQ(Next(), k * 2);
  EXPECT_EQ(Next(), -1);
  EXPECT_EQ(Next(), -1);
  EXPECT_EQ(Prev(), -1);  // the path is used up
  Find(601);
  for (uint32_t k = 300; k >= 1; --k) ASSERT_EQ(Prev(), k * 2);
  EXPECT_EQ(Prev(), -1);
  EXPECT_EQ(Prev(), -1);
}

TEST_F(SteppingTest, StepsWithoutASearchGiveOne) {
  Fill(10);
  EXPECT_EQ(Next(), -1);
  EXPECT_EQ(Prev(), -1);
  Find(4);
  ASSERT_EQ(Insert(Num(5), 5), 0);
  EXPECT_EQ(Next(), -1);  // an insertion leaves no position
}

TEST_F(SteppingTest, EmptyTreeStepsGiveOne) {
  Open(4, 20);
  EXPECT_EQ(Find(3), 1);
  EXPECT_EQ(Next(), -1);
  EXPECT_EQ(Find(3), 1);
  EXPECT_EQ(Prev(), -1);
}

using DeleteTest = SteppingTest;

TEST_F(DeleteTest, AbsentKeyGivesOneAndChangesNothing) {
  Fill(30);
  const auto before = FileBytes();
  EXPECT_EQ(Delete(Num(3)), 1);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(DeleteTest, ReturnsTheStoredDataWord) {
  Fill(30);
  uint32_t data = 0;
  int status = -9;
  DeleteKey(Num(24), area_, data, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(data, 24u);
  EXPECT_EQ(Find(24), 1);
}

// Deleting every key empties the tree and frees every node; insertions
// then take the freed nodes, most recently released first, before the file
// grows.
TEST_F(DeleteTest, DeletingAllThenReinsertingReusesNodesNewestFirst) {
  struct Case {
    const char* name;
    bool ascending;
  } cases[] = {{"ascending", true}, {"descending", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    Fill(100);
    const size_t length = FileBytes().size();
    for (uint32_t i = 1; i <= 100; ++i) {
      const uint32_t k = c.ascending ? i : 101 - i;
      ASSERT_EQ(Delete(Num(k * 2)), 0) << k;
      const IndexCheck check = Check();
      ASSERT_TRUE(check.ok) << check.problem;
      ASSERT_EQ(check.keys, 100u - i);
    }
    auto bytes = FileBytes();
    IndexHeader header = DecodeHeader(bytes.data());
    EXPECT_EQ(header.root, 0u);
    std::vector<uint32_t> free_list;
    for (uint32_t at = header.free_head; at != 0 && free_list.size() < 1000; at = LoadU32(bytes.data() + at + 4))
      free_list.push_back(at);
    EXPECT_EQ(free_list.size(), (length - 16) / 58);
    // Each new node takes the head of the free list: the head only ever
    // moves along the list, and the file does not grow until it is used up.
    size_t at = 0;
    uint32_t k = 1000;
    while (DecodeHeader(FileBytes().data()).free_head != 0) {
      ASSERT_EQ(Insert(Num(k++), 0), 0);
      const uint32_t head = DecodeHeader(FileBytes().data()).free_head;
      if (head == 0) break;
      const auto it = std::find(free_list.begin() + static_cast<std::ptrdiff_t>(at), free_list.end(), head);
      ASSERT_NE(it, free_list.end()) << "head left the free list order";
      at = static_cast<size_t>(it - free_list.begin());
      ASSERT_EQ(FileBytes().size(), length);
    }
    const IndexCheck check = Check();
    ASSERT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.tree_nodes, free_list.size());
    EXPECT_EQ(FileBytes().size(), length);
    int status = 0;
    CloseIndex(area_, status);
  }
}

// The root's last separator going makes the merged child the root and
// releases the old root.
TEST_F(DeleteTest, MergeIntoTheRootShrinksTheTree) {
  Open(4, 2);
  for (uint32_t k = 1; k <= 5; ++k) ASSERT_EQ(Insert(Num(k), k), 0);  // root 132: [3], leaves [1,2] [4,5]
  ASSERT_EQ(Delete(Num(5)), 0);  // [4] borrows nothing: left sibling has 2 = order, merge
  const auto bytes = FileBytes();
  const IndexHeader header = DecodeHeader(bytes.data());
  EXPECT_EQ(header.root, 16u);
  EXPECT_EQ(header.free_head, 132u);                   // the old root, released last
  EXPECT_EQ(LoadU32(bytes.data() + 132 + 4), 74u);     // then the merged-away leaf
  const IndexCheck check = Check(true);
  ASSERT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.depth, 1);
  EXPECT_EQ(check.keys, 4u);
}

// Borrowing leaves the siblings' counts at most one apart; a sibling of
// order+1 entries gives exactly one entry through the parent.
TEST_F(DeleteTest, BorrowFromRightAndLeftSiblings) {
  NodeLayout layout(4, 4);
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;  // inserted in this order (order 4)
    uint32_t remove;
    int left_count, right_count;
    uint32_t separator;
  } cases[] = {
      // Root split at the 9th key: [1..4] 5 [6..9]; add 10..13 to the right.
      {"right gives one", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 4, 4, 6},
      {"right gives two", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 5, 5, 7},
      {"left gives one", {5, 6, 7, 8, 9, 1, 2, 3, 4, 0}, 9, 4, 4, 4},
      {"left gives two", {15, 16, 17, 18, 19, 11, 12, 13, 14, 10, 9, 8}, 19, 5, 5, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    Open(4, 4);
    for (uint32_t k : c.keys) ASSERT_EQ(Insert(Num(k), k), 0);
    ASSERT_EQ(Delete(Num(c.remove)), 0);
    const IndexCheck check = Check(true);
    ASSERT_TRUE(check.ok) << check.problem;
    const auto bytes = FileBytes();
    const uint8_t* root = bytes.data() + DecodeHeader(bytes.data()).root;
    ASSERT_EQ(NodeLayout::Count(root), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.Key(root, 0)), 4), Num(c.separator));
    EXPECT_EQ(NodeLayout::Count(bytes.data() + NodeLayout::Leftmost(root)), c.left_count);
    EXPECT_EQ(NodeLayout::Count(bytes.data() + layout.Right(root, 0)), c.right_count);
    int status = 0;
    CloseIndex(area_, status);
  }
}

TEST_F(DeleteTest, InnerKeyIsReplacedByItsSuccessor) {
  Fill(60);
  const auto bytes = FileBytes();
  NodeLayout layout(4, 2);
  const uint8_t* root = bytes.data() + DecodeHeader(bytes.data()).root;
  const std::string inner(reinterpret_cast<const char*>(layout.Key(root, 0)), 4);
  ASSERT_EQ(Delete(inner), 0);
  const IndexCheck check = Check(true);
  ASSERT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.keys, 59u);
  EXPECT_EQ(std::count_if(check.entries.begin(), check.entries.end(), [&](auto& e) { return e.first == inner; }), 0);
}

}  // namespace
}  // namespace zant::index::testing

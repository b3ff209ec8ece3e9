// Opening, searching, inserting with splits, and the golden bytes of small
// files.
#include <algorithm>
#include <cstring>

#include "index/btree/format.h"
#include "index/btree/tests/index_fixture.h"

namespace zant::index::testing {
namespace {

std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(IndexAreaSizeTest, MatchesTheReferenceLayout) {
  struct Case {
    int key_len, order, depth, words;
  } cases[] = {
      {34, 20, 6, (135 + 34 + 36 + 4 * 1690 + 1) / 2},
      {4, 20, 6, (135 + 4 + 36 + 4 * 490 + 1) / 2},
      {80, 20, 7, 7189},  // 14377 bytes for the toolbox's TEMP.NDX
  };
  for (const Case& c : cases) {
    int words = 0;
    IndexAreaSize(c.key_len, c.order, c.depth, words);
    EXPECT_EQ(words, c.words) << c.key_len;
  }
  EXPECT_EQ(NodeSize(34, 20), 1690u);
  EXPECT_EQ(NodeSize(4, 20), 490u);
  EXPECT_EQ(NodeSize(80, 20), 3530u);
}

TEST(IndexHeaderTest, EncodesLittleEndian) {
  uint8_t bytes[16];
  EncodeHeader(IndexHeader{0x01020304, 0x11121314, 0x21222324, 0x3132, 0x4142}, bytes);
  const uint8_t expected[16] = {4, 3, 2, 1, 0x14, 0x13, 0x12, 0x11, 0x24, 0x23, 0x22, 0x21, 0x32, 0x31, 0x42, 0x41};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 16));
  EXPECT_EQ(DecodeHeader(bytes), (IndexHeader{0x01020304, 0x11121314, 0x21222324, 0x3132, 0x4142}));
}

using EngineTest = IndexTest;

TEST_F(EngineTest, NewFileIsAHeaderOnlyAndFindsNothing) {
  Open(34, 20);
  const std::vector<uint8_t> header = {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 0, 20, 0};
  EXPECT_EQ(FileBytes(), header);
  uint32_t data = 77;
  int status = -9;
  FindKey("ANY", area_, data, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(data, 77u);
}

TEST_F(EngineTest, FirstInsertMakesAOneEntryRootLeafAt16) {
  Open(34, 20);
  ASSERT_EQ(Insert("SMITHJOHN", 300), 0);
  const auto bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 16u + 1690u);
  EXPECT_EQ(DecodeHeader(bytes.data()), (IndexHeader{16 + 1690, 16, 0, 34, 20}));
  const uint8_t* node = bytes.data() + 16;
  EXPECT_EQ(NodeLayout::Offset(node), 16u);
  EXPECT_EQ(NodeLayout::Leftmost(node), 0u);
  EXPECT_EQ(NodeLayout::Count(node), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(node + 10), 34), "SMITHJOHN" + std::string(25, ' '));
  EXPECT_EQ(LoadU32(node + 10 + 34), 300u);
  EXPECT_EQ(LoadU32(node + 10 + 38), 0u);
}

// Order 2, 4-byte keys: nodes of 58 bytes. Keys 1..5 split the root leaf;
// every byte of the file is fixed, leftover slots included.
TEST_F(EngineTest, GoldenBytesOfARootSplit) {
  Open(4, 2);
  for (uint32_t k = 1; k <= 5; ++k) ASSERT_EQ(Insert(Num(k), k * 100), 0);
  std::vector<uint8_t> expected;
  auto add = [&](std::vector<uint8_t> v) { expected.insert(expected.end(), v.begin(), v.end()); };
  auto entry = [&](uint32_t k, uint32_t right) {
    add({0, 0, 0, static_cast<uint8_t>(k)});
    add(Le32(k * 100));
    add(Le32(right));
  };
  add(Le32(190));
  add(Le32(132));
  add(Le32(0));
  add({4, 0, 2, 0});
  // Old root at 16 keeps the lower half; its slots 2, 3 keep 3 and 4.
  add(Le32(16)), add(Le32(0)), add({2, 0});
  entry(1, 0), entry(2, 0), entry(3, 0), entry(4, 0);
  // Upper half at 74: 4, 5, then leftovers of the copy it was cut from.
  add(Le32(74)), add(Le32(0)), add({2, 0});
  entry(4, 0), entry(5, 0), entry(5, 0), entry(4, 0);
  // New root at 132: key 3 between 16 and 74; slots from the old buffer.
  add(Le32(132)), add(Le32(16)), add({1, 0});
  entry(3, 74), entry(2, 0), entry(3, 0), entry(4, 0);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_TRUE(Check().ok) << Check().problem;
}

// The 41st key into a full root leaf of order 20: the old root keeps the
// lower 20 keys, a new node at the end takes the upper 20, a third node
// becomes the root with the middle key, wherever the new key falls.
TEST_F(EngineTest, FortyFirstKeySplitsTheRootLeaf) {
  struct Case {
    uint32_t new_key;
    uint32_t middle;
  } cases[] = {{0, 40}, {43, 42}, {41, 41}, {39, 40}, {1000, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.new_key);
    std::filesystem::remove(path_);
    Open(4, 20);
    for (uint32_t k = 1; k <= 40; ++k) ASSERT_EQ(Insert(Num(k * 2), k), 0);
    ASSERT_EQ(FileBytes().size(), 16u + 490u);
    ASSERT_EQ(Insert(Num(c.new_key), 999), 0);
    const auto bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 16u + 3 * 490u);
    EXPECT_EQ(DecodeHeader(bytes.data()), (IndexHeader{16 + 3 * 490, 16 + 2 * 490, 0, 4, 20}));
    NodeLayout layout(4, 20);
    const uint8_t* low = bytes.data() + 16;
    const uint8_t* high = bytes.data() + 16 + 490;
    const uint8_t* root = bytes.data() + 16 + 980;
    EXPECT_EQ(NodeLayout::Count(low), 20);
    EXPECT_EQ(NodeLayout::Count(high), 20);
    EXPECT_EQ(NodeLayout::Count(root), 1);
    EXPECT_EQ(NodeLayout::Leftmost(root), 16u);
    EXPECT_EQ(layout.Right(root, 0), 16u + 490u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.Key(root, 0)), 4), Num(c.middle));
    const IndexCheck check = Check(true);
    ASSERT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.keys, 41u);
    int status = 0;
    CloseIndex(area_, status);
  }
}

TEST_F(EngineTest, DuplicateInsertReturnsStoredDataAndChangesNothing) {
  Open(34, 20);
  ASSERT_EQ(Insert("JONES", 5), 0);
  const auto before = FileBytes();
  uint32_t data = 9;
  int status = -9;
  InsertKey("JONES", area_, data, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(data, 5u);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(EngineTest, ShortKeysArePaddedWithSpaces) {
  Open(34, 20);
  ASSERT_EQ(Insert("SHORT", 1), 0);
  for (const std::string& probe : std::vector<std::string>{"SHORT", "SHORT   ", "SHORT" + std::string(29, ' ')}) {
    uint32_t data = 0;
    int status = -9;
    FindKey(probe, area_, data, status);
    EXPECT_EQ(status, 0) << probe.size();
    EXPECT_EQ(data, 1u);
  }
  uint32_t data = 0;
  int status = -9;
  FindKey("SHORTER", area_, data, status);
  EXPECT_EQ(status, 1);
}

TEST_F(EngineTest, FindPrefixFindsTheSmallestKeyWithThePrefix) {
  Open(34, 20);
  const std::string erased = "ERASED|RECORD" + std::string(17, ' ');
  ASSERT_EQ(Insert("ADAMS", 2), 0);
  ASSERT_EQ(Insert(erased + std::string("\x07\0\0\0", 4), 7), 0);
  ASSERT_EQ(Insert(erased + std::string("\x03\x01\0\0", 4), 259), 0);
  ASSERT_EQ(Insert("ERASED|RECORE", 8), 0);
  ASSERT_EQ(Insert("ZED", 9), 0);
  std::string key = erased + std::string(4, ' ');
  uint32_t data = 0;
  int status = -9;
  FindPrefix(13, key, area_, data, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(data, 259u);
  EXPECT_EQ(key, erased + std::string("\x03\x01\0\0", 4));
  NextPrefixKey(key, area_, data, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(data, 7u);
  NextPrefixKey(key, area_, data, status);
  EXPECT_EQ(status, 1);  // "ERASED|RECORE" does not begin with the prefix
  NextPrefixKey(key, area_, data, status);
  EXPECT_EQ(status, 1);

  std::string missing = "BROWN";
  FindPrefix(5, missing, area_, data, status);
  EXPECT_EQ(status, 1);
  std::string past = "ZZZ";
  FindPrefix(3, past, area_, data, status);
  EXPECT_EQ(status, 1);
}

TEST_F(EngineTest, FindPrefixMatchesAZeroPaddedKeyExactly) {
  Open(4, 20);
  ASSERT_EQ(Insert(std::string("AB\0\0", 4), 1), 0);
  ASSERT_EQ(Insert("ABC", 2), 0);
  std::string key = "AB";
  uint32_t data = 0;
  int status = -9;
  FindPrefix(2, key, area_, data, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(data, 1u);
}

// Order 1 (two keys a node) grows a level every few keys: with a path of
// three entries a two-level tree is searchable, a third level is not.
TEST_F(EngineTest, DescentPastTheDepthLimitGivesSeven) {
  Open(4, 1, 3);
  uint32_t k = 0;
  int status = 0;
  while (status == 0 && k < 100) {
    ++k;
    status = Insert(Num(k), k);
  }
  EXPECT_EQ(status, 7);
  const IndexCheck check = Check();
  ASSERT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.depth, 3);
  uint32_t data = 0;
  FindKey(Num(1), area_, data, status);
  EXPECT_EQ(status, 7);
}

TEST_F(EngineTest, CreateFailureGivesThree) {
  int status = -9;
  OpenIndex(dos_, dir_ + "/NO/SUCH/DIR/X.NDX", 4, 20, 6, area_, status);
  EXPECT_EQ(status, 3);
}

TEST_F(EngineTest, HeaderWriteFailureGivesFive) {
  dos_.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false});
  int status = -9;
  OpenIndex(dos_, path_, 4, 20, 6, area_, status);
  EXPECT_EQ(status, 5);
  dos_.ClearFaults();
}

TEST_F(EngineTest, WriteFailureDuringInsertGivesSix) {
  Open(4, 20);
  dos_.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, false});
  EXPECT_EQ(Insert(Num(1), 1), 6);
  dos_.ClearFaults();
}

// A leaf with room takes the key in the node cache before the write; a
// write that fails must not leave the key there for the next search.
TEST_F(EngineTest, FailedWriteOfALeafWithRoomLeavesTheKeyOut) {
  Open(4, 2);
  for (uint32_t n : {10, 20, 30, 40, 50}) ASSERT_EQ(Insert(Num(n), n), 0);  // a split: leaves with room
  const std::vector<uint8_t> before = FileBytes();
  for (host::FaultKind kind : {host::FaultKind::kDiskFull, host::FaultKind::kIoError}) {
    dos_.InjectFault({host::FaultOp::kWrite, 1, kind, false});
    EXPECT_EQ(Insert(Num(15), 15), 6);
    dos_.ClearFaults();
    uint32_t data = 0;
    int status = -9;
    FindKey(Num(15), area_, data, status);
    EXPECT_EQ(status, 1);
    FindKey(Num(10), area_, data, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(data, 10u);
    EXPECT_EQ(FileBytes(), before);
  }
  ASSERT_EQ(Insert(Num(15), 15), 0);
  Reopen();
  const IndexCheck check = Check(true);
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.keys, 6u);
}

TEST_F(EngineTest, CloseOfAClosedAreaGivesMinusOne) {
  int status = 0;
  CloseIndex(area_, status);
  EXPECT_EQ(status, -1);
  uint32_t data = 0;
  FindKey("X", area_, data, status);
  EXPECT_EQ(status, 4);
}

TEST(CompareKeyBytesTest, OrdersAsUnsignedBytes) {
  // Differences in every eight-byte word and in the tail, bytes above 127,
  // and lengths shorter than, equal to and not a multiple of eight.
  struct Case {
    std::string a, b;
  } cases[] = {
      {"SMITH     JOHN", "SMITH     JOHM"}, {"ABCDEFGH", "ABCDEFGI"}, {"ABCDEFGHI", "ABCDEFGHJ"},
      {"\x80", "\x7F"}, {"AAAAAAAA\xFF", "AAAAAAAA\x01"}, {"\xC3\xA9" "A", "\xC3\xA9" "B"}, {"SAME", "SAME"},
      {std::string(33, 'Z') + "\x90", std::string(33, 'Z') + "\x10"}, {std::string(34, ' '), std::string(34, ' ')},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    ASSERT_EQ(c.a.size(), c.b.size());
    const auto* a = reinterpret_cast<const uint8_t*>(c.a.data());
    const auto* b = reinterpret_cast<const uint8_t*>(c.b.data());
    const auto len = static_cast<uint32_t>(c.a.size());
    EXPECT_EQ(sign(CompareKeyBytes(a, b, len)), sign(std::memcmp(a, b, len))) << c.a;
    EXPECT_EQ(sign(CompareKeyBytes(b, a, len)), sign(std::memcmp(b, a, len))) << c.b;
  }
}

}  // namespace
}  // namespace zant::index::testing

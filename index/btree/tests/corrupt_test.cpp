// Damaged index files give a status, never a crash or a hang.
#include <functional>

#include "index/btree/format.h"
#include "index/btree/tests/index_fixture.h"

namespace zant::index::testing {
namespace {

class CorruptTest : public IndexTest {
 protected:
  // A healthy order-2 file of three levels to damage.
  std::vector<uint8_t> Healthy() {
    Open(4, 2);
    for (uint32_t k = 1; k <= 40; ++k) EXPECT_EQ(Insert(Num(k), k), 0);
    int status = 0;
    CloseIndex(area_, status);
    return FileBytes();
  }
  int OpenStatus() {
    int status = -9;
    OpenIndex(dos_, path_, 4, 2, 6, area_, status);
    return status;
  }
};

TEST_F(CorruptTest, UnusableHeadersGiveFour) {
  const auto good = Healthy();
  const size_t nodes = (good.size() - 16) / 58;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"short", [](auto& b) { b.resize(15); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"next free off grid", [](auto& b) { StoreU32(b.data(), 17); }},
      {"next free past the end", [&](auto& b) { StoreU32(b.data(), static_cast<uint32_t>(16 + 58 * (nodes + 1))); }},
      {"root off grid", [](auto& b) { StoreU32(b.data() + 4, 20); }},
      {"root past next free", [&](auto& b) { StoreU32(b.data() + 4, static_cast<uint32_t>(16 + 58 * nodes)); }},
      {"free head off grid", [](auto& b) { StoreU32(b.data() + 8, 3); }},
      {"other key length", [](auto& b) { StoreU16(b.data() + 12, 34); }},
      {"other order", [](auto& b) { StoreU16(b.data() + 14, 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    c.damage(bytes);
    WriteFileBytes(bytes);
    EXPECT_EQ(OpenStatus(), 4);
    EXPECT_FALSE(area_.open);
  }
}

// Damaged nodes: every operation answers with a status and returns.
TEST_F(CorruptTest, DamagedNodesGiveAStatus) {
  const auto good = Healthy();
  const uint32_t root = DecodeHeader(good.data()).root;
  NodeLayout layout(4, 2);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"root count impossible", [&](auto& b) { StoreU16(b.data() + root + 8, 999); }},
      {"root names another offset", [&](auto& b) { StoreU32(b.data() + root, 16); }},
      {"child off grid", [&](auto& b) { StoreU32(b.data() + root + 4, 21); }},
      {"child past the end", [&](auto& b) { StoreU32(b.data() + root + 4, 16 + 58 * 1000); }},
      {"child loops to the root", [&](auto& b) { StoreU32(b.data() + root + 4, root); }},
      {"right child loops", [&](auto& b) { layout.SetRight(b.data() + root, 0, root); }},
      {"file cut short", [](auto& b) { b.resize(b.size() - 30); }},
      {"all counts zero", [&](auto& b) {
         for (size_t at = 16; at + 58 <= b.size(); at += 58) StoreU16(b.data() + at + 8, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    c.damage(bytes);
    WriteFileBytes(bytes);
    const int open = OpenStatus();
    if (open != 0) {
      EXPECT_EQ(open, 4);
      continue;
    }
    uint32_t data = 0;
    int status = -9;
    std::string key;
    for (uint32_t k = 0; k <= 42; ++k) {
      FindKey(Num(k), area_, data, status);
      EXPECT_TRUE(status == 0 || status == 1 || status == 4 || status == 7) << status;
      for (int i = 0; i < 50; ++i) NextKey(key, area_, data, status);
      FindKey(Num(k), area_, data, status);
      for (int i = 0; i < 50; ++i) PreviousKey(key, area_, data, status);
      InsertKey(Num(k * 3 + 100), area_, data, status);
      EXPECT_TRUE(status >= 0 && status <= 7) << status;
      DeleteKey(Num(k), area_, data, status);
      EXPECT_TRUE(status == 0 || status == 1 || status == 6) << status;
    }
    CloseIndex(area_, status);
  }
}

TEST_F(CorruptTest, ReadFailureDuringSearchGivesFour) {
  Healthy();
  ASSERT_EQ(OpenStatus(), 0);
  dos_.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError, false});
  uint32_t data = 0;
  int status = -9;
  FindKey(Num(5), area_, data, status);
  EXPECT_EQ(status, 4);
  dos_.ClearFaults();
  FindKey(Num(5), area_, data, status);
  EXPECT_EQ(status, 0);
}

// An insert takes every node its splits need before it writes anything, so
// a free node the engine refuses fails it with every key left in place.
// Keys 1-4 fill the root leaf (key 5 needs a sibling and a new root); keys
// 1-16 fill the rightmost leaf and the root above it (key 17 needs two
// siblings and a new root). The broken node is the nth on the free list.
TEST_F(CorruptTest, RefusedFreeNodeFailsAnInsertWithoutLosingKeys) {
  struct Case {
    uint32_t keys;
    int broken;
  } cases[] = {{4, 1}, {4, 2}, {16, 1}, {16, 2}, {16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys) + " keys, free node " + std::to_string(c.broken));
    std::filesystem::remove(path_);
    // A pool of free nodes: a tree built and emptied again.
    Open(4, 2);
    for (uint32_t k = 101; k <= 140; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
    for (uint32_t k = 101; k <= 140; ++k) ASSERT_EQ(Delete(Num(k)), 0);
    for (uint32_t k = 1; k <= c.keys; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
    int status = 0;
    CloseIndex(area_, status);
    std::vector<uint8_t> bytes = FileBytes();
    uint32_t node = LoadU32(bytes.data() + 8);
    for (int i = 1; i < c.broken && node != 0; ++i) node = LoadU32(bytes.data() + node + 4);
    ASSERT_NE(node, 0u);
    // A count beyond the node's room: the check walks free nodes without
    // reading their entries, the engine will not take one.
    bytes[node + 8] = 0xff;
    bytes[node + 9] = 0x7f;
    WriteFileBytes(bytes);
    const IndexCheck before = Check(true);
    ASSERT_TRUE(before.ok) << before.problem;
    ASSERT_EQ(before.keys, c.keys);

    ASSERT_EQ(OpenStatus(), 0);
    EXPECT_EQ(Insert(Num(c.keys + 1), c.keys + 1), 6);
    CloseIndex(area_, status);
    EXPECT_EQ(FileBytes(), bytes);
    const IndexCheck after = Check(true);
    EXPECT_TRUE(after.ok) << after.problem;
    EXPECT_EQ(after.entries, before.entries);
  }
}

}  // namespace
}  // namespace zant::index::testing

// The deferred-write mode and a small cache must leave the same file as
// writing every operation through.
#include <random>

#include "index/btree/tests/index_fixture.h"

namespace zant::index::testing {
namespace {

using DeferredTest = IndexTest;

std::vector<uint8_t> Build(IndexTest& t, host::Dos& dos, const std::string& path, bool deferred, size_t cache) {
  std::filesystem::remove(path);
  IndexWorkArea area;
  SetIndexCacheBytes(area, cache);
  int status = -9;
  OpenIndex(dos, path, 34, 20, 6, area, status);
  EXPECT_EQ(status, 0);
  if (deferred) BeginDeferredWrites(area);
  std::mt19937 rng(7);
  for (uint32_t n = 1; n <= 6000; ++n) {
    std::string key = "NAME" + std::to_string(rng() % 5000);
    uint32_t data = n;
    InsertKey(key, area, data, status);
    EXPECT_TRUE(status == 0 || status == 2);
    if (n % 3 == 0) {
      DeleteKey("NAME" + std::to_string(rng() % 5000), area, data, status);
      EXPECT_TRUE(status == 0 || status == 1);
    }
  }
  if (deferred) {
    EndDeferredWrites(area, status);
    EXPECT_EQ(status, 0);
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  CloseIndex(area, status);
  EXPECT_EQ(status, 0);
  (void)t;
  return bytes;
}

TEST_F(DeferredTest, SameFileAsWriteThrough) {
  const auto reference = Build(*this, dos_, path_, false, size_t{16} << 20);
  ASSERT_GT(reference.size(), 100000u);
  struct Case {
    bool deferred;
    size_t cache;
  } cases[] = {{true, size_t{16} << 20}, {true, 20000}, {false, 20000}, {true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cache);
    EXPECT_EQ(Build(*this, dos_, path_, c.deferred, c.cache), reference);
  }
  key_len_ = 34;
  order_ = 20;
  EXPECT_TRUE(Check().ok);
}

TEST_F(DeferredTest, NothingReachesTheFileUntilTheModeEnds) {
  Open(4, 20);
  const auto empty = FileBytes();
  BeginDeferredWrites(area_);
  for (uint32_t k = 1; k <= 100; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
  uint32_t data = 0;
  int status = -9;
  FindKey(Num(50), area_, data, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FileBytes(), empty);
  EndDeferredWrites(area_, status);
  EXPECT_EQ(status, 0);
  const IndexCheck check = Check();
  ASSERT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.keys, 100u);
}

TEST_F(DeferredTest, CloseWritesWhatIsPending) {
  Open(4, 20);
  BeginDeferredWrites(area_);
  for (uint32_t k = 1; k <= 100; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
  Reopen();
  EXPECT_EQ(Check().keys, 100u);
}

TEST_F(DeferredTest, NeighbouringNodesGoOutInOneWrite) {
  // Ascending keys fill nodes that lie side by side in the file; ending the
  // mode writes them as one run, then the header: two writes, so a failure
  // of the third write is never met.
  Open(4, 20);
  BeginDeferredWrites(area_);
  for (uint32_t k = 1; k <= 300; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
  dos_.InjectFault({host::FaultOp::kWrite, 3, host::FaultKind::kIoError, false});
  int status = -9;
  EndDeferredWrites(area_, status);
  dos_.ClearFaults();
  EXPECT_EQ(status, 0);
  const IndexCheck check = Check();
  ASSERT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.keys, 300u);
}

TEST_F(DeferredTest, FailedWriteAtTheEndGivesSix) {
  Open(4, 20);
  BeginDeferredWrites(area_);
  for (uint32_t k = 1; k <= 100; ++k) ASSERT_EQ(Insert(Num(k), k), 0);
  dos_.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false});
  int status = -9;
  EndDeferredWrites(area_, status);
  EXPECT_EQ(status, 6);
  dos_.ClearFaults();
}

}  // namespace
}  // namespace zant::index::testing

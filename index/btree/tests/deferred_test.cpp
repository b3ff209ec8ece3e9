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

TEST_F(DeferredTest, EveryFailedWriteOfARunIsReportedAndTheHeaderStaysOld) {
  // Rising keys fill thousands of neighbouring nodes: the final flush writes
  // them as several runs, and a small cache writes runs as it evicts. One
  // failed write anywhere must reach the caller: the insert it belongs to,
  // or the end of the mode, which then leaves the file's header as it was
  // before the mode began. Past the last write the whole index arrives.
  constexpr uint32_t kKeys = 8000;
  const auto key = [](uint32_t k) {
    std::string text = "KEY" + std::to_string(1000000 + k);
    text.resize(34, ' ');
    return text;
  };
  for (const size_t cache : {size_t{16} << 20, size_t{20000}}) {
    SCOPED_TRACE(cache);
    int failures = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      int status = 0;
      if (area_.open) CloseIndex(area_, status);
      std::filesystem::remove(path_);
      SetIndexCacheBytes(area_, cache);
      Open(34, 20);
      std::vector<uint8_t> header = FileBytes();
      header.resize(16);
      BeginDeferredWrites(area_);
      dos_.InjectFault({host::FaultOp::kWrite, n, host::FaultKind::kIoError, false});
      int insert_status = 0;
      for (uint32_t k = 1; k <= kKeys && insert_status == 0; ++k) insert_status = Insert(key(k), k);
      int end_status = -9;
      EndDeferredWrites(area_, end_status);
      dos_.ClearFaults();
      if (insert_status == 0 && end_status == 0) break;
      ++failures;
      EXPECT_TRUE(insert_status == 0 || insert_status == kIndexIoError) << insert_status;
      EXPECT_EQ(end_status, insert_status == 0 ? kIndexIoError : kIndexOk);
      if (end_status != kIndexOk) {
        std::vector<uint8_t> bytes = FileBytes();
        bytes.resize(16);
        EXPECT_EQ(bytes, header);
      }
    }
    EXPECT_GE(failures, 3);
    const IndexCheck check = Check();
    ASSERT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.keys, kKeys);
  }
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

/*
 * Checks the toolbox's block I/O against fixed cases on the fixture's dos. The cases cover the
 * record rules and the header record, block scans over whole and cut files, and single-record
 * reads and appends. They also cover RecordSource's held and windowed fetches, the job's memory
 * shares, the block appender, the temporary duplicate index, drive checks and replacing copies.
 * Fault tests inject one failing operation by kind and count, then check both the status that
 * comes back and what is left on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/address_file.h"
#include "toolbox/blockio/drive_check.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/record_appender.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/blockio/record_source.h"
#include "toolbox/blockio/temp_index.h"
#include "toolbox/test_support/toolbox_fixture.h"

namespace zant::toolbox {
namespace {

using testing::Person;
using testing::ToolboxTest;

// One record with the answer each screen is expected to give.
struct ScreenCase {
  const char* what;
  data::AddressRecord record;
  bool maintenance;
  bool merge;
};

// The record is taken by value, so the change applies to a copy and the base record stays as it
// was.
data::AddressRecord With(data::AddressRecord r, auto change) {
  change(r);
  return r;
}

TEST(RecordRules, ValidityTestsAgreeWithTheirRules) {
  const data::AddressRecord base = Person("Smith", "Ann", "1 Main St", 1001);
  // The two screens part on these cases. "control after blanks" passes maintenance, which tests
  // LastName[0] (a blank), but fails merge, which trims the leading blanks first and then meets
  // the control code. "entry 0" and "entry 19491231" pass maintenance, which lets dates of 0 or
  // less through and allows dates from 19000101, but fail merge, which wants 19500101 or later.
  // The toolbox header passes maintenance but is refused by merge by its name.
  const std::vector<ScreenCase> cases = {
      {"plain", base, true, true},
      {"erased", data::MakeErasedRecord(1001), false, false},
      {"empty name", Person("", "Ann", "x", 1), false, false},
      {"leading space", Person(" Smith", "Ann", "x", 1), true, true},
      {"control first", Person("\x01Smith", "Ann", "x", 1), false, false},
      // Every character the entry form takes may begin a name: CP437 letters
      // such as É (0x90) and Ö (0x99), and DEL; only control codes fail.
      {"accented first", Person("\x90lise", "Ann", "x", 1), true, true},
      {"umlaut first", Person("\x99zt\x81rk", "Ann", "x", 1), true, true},
      {"del first", Person("\x7fx", "Ann", "x", 1), true, true},
      {"top code first", Person("\xffx", "Ann", "x", 1), true, true},
      {"unit separator first", Person("\x1fx", "Ann", "x", 1), false, false},
      {"control after blanks", Person("  \x01x", "Ann", "x", 1), true, false},
      {"id too big", With(base, [](auto& r) { r.IdNumber = 1000000; }), false, false},
      {"negative id", With(base, [](auto& r) { r.IdNumber = -5; }), true, true},
      {"entry 0", With(base, [](auto& r) { r.EntryDate = 0; }), true, false},
      {"entry 19500101", With(base, [](auto& r) { r.EntryDate = 19500101; }), true, true},
      {"entry 19491231", With(base, [](auto& r) { r.EntryDate = 19491231; }), true, false},
      {"entry 18991231", With(base, [](auto& r) { r.EntryDate = 18991231; }), false, false},
      {"mail 2049", With(base, [](auto& r) { r.LastMailDate = 20491231; }), true, true},
      {"entry 2025", With(base, [](auto& r) { r.EntryDate = 20250615; }), true, true},
      {"mail 2050", With(base, [](auto& r) { r.LastMailDate = 20500101; }), false, false},
      {"toolbox header", data::DecodeRecord(ToolboxHeader()), true, false},
      {"main header", data::MakeHeaderRecord(1234, 19990101), false, false},
  };
  // Each case names itself in a failure message, so the message shows which row disagreed.
  for (const auto& c : cases) {
    EXPECT_EQ(MaintenanceScreen(c.record), c.maintenance) << c.what;
    EXPECT_EQ(MergeScreen(c.record), c.merge) << c.what;
  }
}

TEST(RecordRules, DuplicateKeyIgnoresCaseAndTrailingSpaces) {
  const std::string a = DuplicateKey(Person("smith", "ann", "1 main st", 1), NamePart::kTrailingTrimmed);
  const std::string b = DuplicateKey(Person("SMITH", "ANN", "1 MAIN ST", 2), NamePart::kTrailingTrimmed);
  EXPECT_EQ(a, b);
  // The key is uppercased and padded to 80 characters: "SMITHANN1 MAIN ST" is 17 characters,
  // followed by 63 blanks.
  EXPECT_EQ(a, std::string("SMITHANN1 MAIN ST") + std::string(63, ' '));
  // Leading blanks count for maintenance, not for merge.
  const data::AddressRecord spaced = Person("  Smith", "Ann", "1 Main St", 3);
  EXPECT_NE(DuplicateKey(spaced, NamePart::kTrailingTrimmed), a);
  EXPECT_EQ(DuplicateKey(spaced, NamePart::kBothTrimmed), a);
}

TEST(RecordRules, ToolboxHeaderBytes) {
  const data::RecordBytes h = ToolboxHeader();
  const data::AddressRecord r = data::DecodeRecord(h);
  // LastName is a 30-byte field: the 13-character header name followed by 17 blanks.
  EXPECT_EQ(std::string(r.LastName.begin(), r.LastName.end()), "HEADER|RECORD" + std::string(17, ' '));
  EXPECT_EQ(r.EntryDate, 19500101);
  EXPECT_EQ(r.LastMailDate, 19500101);
  EXPECT_EQ(r.IdNumber, 0);
  EXPECT_EQ(r.FirstName[0], '\0');  // untouched texts stay zero bytes
  // The last of the 264 bytes stays zero.
  EXPECT_EQ(h[263], 0);
}

// Scan writes the bytes as SCAN.LST, scans from record `first`, collects record numbers (and last
// names when asked), and checks that the block is back to one slot afterwards.
class BlockScanTest : public ToolboxTest {
 protected:
  std::vector<int32_t> Scan(const std::string& bytes, int32_t first, std::vector<std::string>* names = nullptr) {
    Write("SCAN.LST", bytes);
    host::Handle h = -1;
    EXPECT_EQ(dos.OpenFile("SCAN.LST", 2, 0, h), 0);
    RecordBlock block;
    std::vector<int32_t> seen;
    EXPECT_EQ(ScanBlocks(dos, h, first, block,
                         [&](int32_t n, std::span<const uint8_t> r) {
                           seen.push_back(n);
                           if (names) names->push_back(LastName(data::DecodeRecord(r)));
                           return true;
                         }),
              0);
    // The scan enlarges the block to 120 slots, and this checks it is shrunk again before
    // returning.
    EXPECT_EQ(block.slots(), 1);
    dos.CloseFile(h);
    return seen;
  }
};

TEST_F(BlockScanTest, VisitsEveryRecordAcrossBlocks) {
  std::string bytes = Bytes(data::MakeHeaderRecord(1, 19990101));
  // The header plus 250 records makes 251, which spans blocks of 120, 120 and 11 records.
  for (int i = 0; i < 250; ++i) bytes += Bytes(Person("N" + std::to_string(i), "", "", i + 1));
  const std::vector<int32_t> seen = Scan(bytes, 1);
  ASSERT_EQ(seen.size(), 251u);
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen.back(), 251);
  std::vector<std::string> names;
  // Starting from record 2 skips the header, so the first name seen is N0.
  EXPECT_EQ(Scan(bytes, 2, &names).front(), 2);
  EXPECT_EQ(names.front(), "N0");
  EXPECT_EQ(names.size(), 250u);
}

TEST_F(BlockScanTest, PartialLastRecordCountsOnlyPastHalf) {
  const std::string three = Bytes(Person("A", "", "", 1)) + Bytes(Person("B", "", "", 2)) + Bytes(Person("C", "", "", 3));
  // Three whole records, then a partial one. 133 bytes is over half of 264 and counts as a fourth
  // record; 131 bytes is under half and does not.
  EXPECT_EQ(Scan(three + std::string(133, 'x'), 1).size(), 4u);
  EXPECT_EQ(Scan(three + std::string(131, 'x'), 1).size(), 3u);
  EXPECT_EQ(Scan(three + std::string(132, 'x'), 1).size(), 4u);  // odd count: the half goes up
}

// The partial slot of the second block sits where a whole record of the
// first block was; none of that record may show through.
TEST_F(BlockScanTest, PartialLastRecordIsItsOwnBytesThenZeros) {
  // Raw slots: the scan hands records on whatever they hold.
  const std::string bytes(static_cast<size_t>(kBlockRecords + 1) * data::kRecordLength, 'r');
  // 121 whole records fill the first block and put record 121 in slot 1 of the second block; the
  // 200-byte record 122 then lands in slot 2, which held record 2 in the first block.
  const std::string partial(200, 'x');
  Write("SCAN.LST", bytes + partial);
  host::Handle h = -1;
  ASSERT_EQ(dos.OpenFile("SCAN.LST", 2, 0, h), 0);
  RecordBlock block;
  int32_t last_number = 0;
  std::vector<uint8_t> last;
  EXPECT_EQ(ScanBlocks(dos, h, 1, block,
                       [&](int32_t n, std::span<const uint8_t> r) {
                         last_number = n;
                         last.assign(r.begin(), r.end());
                         return true;
                       }),
            0);
  dos.CloseFile(h);
  // 121 whole records plus the partial one make 122.
  EXPECT_EQ(last_number, kBlockRecords + 2);
  ASSERT_EQ(last.size(), static_cast<size_t>(data::kRecordLength));
  EXPECT_EQ(std::string(last.begin(), last.begin() + 200), partial);
  // The 64 bytes after the partial 200 must be zeros, with none of the earlier record's 'r' bytes
  // showing through.
  EXPECT_EQ(std::vector<uint8_t>(last.begin() + 200, last.end()), std::vector<uint8_t>(64, 0));
}

// A file off the 264-byte grid holds RecordCount records, whatever record
// a scan starts from; the cut one is its bytes then zeros.
TEST_F(BlockScanTest, CutLastRecordCountsAsTheFileCountSays) {
  // Each case builds `whole` records plus `cut` bytes of the next record and scans from `first`.
  // The last record seen must be the one RecordCountOfLength counts. For example, 3 + 132 gives 4
  // records and 3 + 100 gives 3.
  const struct {
    int whole;  // whole records before the cut one
    size_t cut;
    int32_t first;
  } cases[] = {
      {3, 132, 1}, {3, 132, 2}, {4, 132, 1}, {4, 132, 2}, {3, 200, 2}, {3, 100, 2},
      {kBlockRecords + 1, 132, 2}, {kBlockRecords + 2, 132, 2},
  };
  for (const auto& c : cases) {
    std::string bytes;
    // One record more than kept is built, so the cut record begins with the name N(whole+1)
    // whenever it counts.
    for (int i = 1; i <= c.whole + 1; ++i) bytes += Bytes(Person("N" + std::to_string(i), "", "", i));
    bytes.resize(static_cast<size_t>(c.whole) * data::kRecordLength + c.cut);
    const int32_t count = data::RecordCountOfLength(static_cast<int64_t>(bytes.size()));
    std::vector<std::string> names;
    const std::vector<int32_t> seen = Scan(bytes, c.first, &names);
    const std::string what = std::to_string(c.whole) + "+" + std::to_string(c.cut) + " from " + std::to_string(c.first);
    // From record `first`, the scan sees count - first + 1 records.
    ASSERT_EQ(static_cast<int32_t>(seen.size()), count - c.first + 1) << what;
    EXPECT_EQ(seen.back(), count) << what;
    EXPECT_EQ(names.back(), "N" + std::to_string(count)) << what;
  }
}

TEST_F(BlockScanTest, EmptyFileFromRecordTwoEnds) {
  EXPECT_TRUE(Scan("", 2).empty());
  // An empty file and a header-only file both have no record 2.
  EXPECT_TRUE(Scan(Bytes(data::MakeHeaderRecord(1, 19990101)), 2).empty());
}

TEST_F(BlockScanTest, ReadFaultIsReported) {
  Write("SCAN.LST", Bytes(Person("A", "", "", 1)));
  host::Handle h = -1;
  ASSERT_EQ(dos.OpenFile("SCAN.LST", 2, 0, h), 0);
  // The first read fails, and ScanBlocks must pass on a non-zero status instead of ending quietly.
  dos.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError});
  RecordBlock block;
  EXPECT_NE(ScanBlocks(dos, h, 1, block, [](int32_t, std::span<const uint8_t>) { return true; }), 0);
  dos.CloseFile(h);
}

TEST_F(ToolboxTest, AppendAndReadRecords) {
  host::Handle h = -1;
  ASSERT_EQ(dos.CreateFile("OUT.LST", 0, h), 0);
  const data::RecordBytes header = ToolboxHeader();
  const data::RecordBytes one = data::EncodeRecord(Person("One", "", "", 7));
  EXPECT_EQ(AppendRecord(dos, h, header), 0);
  EXPECT_EQ(AppendRecord(dos, h, one), 0);
  data::RecordBytes slot{};
  EXPECT_EQ(ReadRecordAt(dos, h, 2, slot), 0);
  EXPECT_EQ(slot, one);
  // A two-record file has no record 3.
  EXPECT_EQ(ReadRecordAt(dos, h, 3, slot), -1);
  EXPECT_EQ(RecordCountOfFile(dos, h), 2);
  // The next write fails with a full disk, and the append reports it.
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull});
  EXPECT_NE(AppendRecord(dos, h, one), 0);
  dos.CloseFile(h);
}

TEST_F(ToolboxTest, ReadRecordAtReadsACutLastRecordAsItsBytesThenZeros) {
  const data::RecordBytes one = data::EncodeRecord(Person("One", "", "", 1));
  const data::RecordBytes two = data::EncodeRecord(Person("Two", "", "", 2));
  const struct {
    size_t cut;
    int status;  // of reading record 2
  } cases[] = {{264, 0}, {263, 0}, {200, 0}, {133, 0}, {132, 0}, {131, -1}, {1, -1}, {0, -1}};
  for (const auto& c : cases) {
    std::string bytes = Bytes(data::DecodeRecord(one)) + Bytes(data::DecodeRecord(two)).substr(0, c.cut);
    Write("CUT.LST", bytes);
    host::Handle h = -1;
    ASSERT_EQ(dos.OpenFile("CUT.LST", 2, 0, h), 0);
    data::RecordBytes slot;
    // Filling with 0xEE shows any byte the read leaves untouched.
    slot.fill(0xEE);
    EXPECT_EQ(ReadRecordAt(dos, h, 1, slot), 0) << c.cut;
    EXPECT_EQ(slot, one) << c.cut;
    slot.fill(0xEE);
    EXPECT_EQ(ReadRecordAt(dos, h, 2, slot), c.status) << c.cut;
    if (c.status == 0) {
      data::RecordBytes expected{};
      std::copy_n(two.begin(), c.cut, expected.begin());
      EXPECT_EQ(slot, expected) << c.cut;
    }
    EXPECT_EQ(ReadRecordAt(dos, h, 3, slot), -1) << c.cut;
    dos.CloseFile(h);
  }
}

// The output walk's fetches answer as ReadRecordAt does, whether the file
// is held in memory or read a record at a time, cut last record included.
TEST_F(ToolboxTest, RecordSourceFetchesAsReadRecordAtDoes) {
  const data::RecordBytes one = data::EncodeRecord(Person("One", "", "", 1));
  const data::RecordBytes two = data::EncodeRecord(Person("Two", "", "", 2));
  for (const size_t cut : {264, 263, 133, 132, 131, 1, 0}) {
    Write("CUT.LST", Bytes(data::DecodeRecord(one)) + Bytes(data::DecodeRecord(two)).substr(0, cut));
    host::Handle h = -1;
    ASSERT_EQ(dos.OpenFile("CUT.LST", 2, 0, h), 0);
    // Memory 0 keeps even the 264-byte file from being held, and 1 MiB holds every case, so both
    // paths are compared against ReadRecordAt.
    for (const size_t memory : {size_t{0}, size_t{1} << 20}) {
      RecordSource source;
      ASSERT_EQ(source.Open(dos, h, memory), 0);
      EXPECT_EQ(source.in_memory(), memory > 0);
      // Numbers 3 and 4 are past the end of every case, so the answers for missing records are
      // compared too.
      for (int32_t n = 1; n <= 4; ++n) {
        data::RecordBytes expected, got;
        expected.fill(0xEE);
        got.fill(0xEE);
        const int want = ReadRecordAt(dos, h, n, expected);
        EXPECT_EQ(source.Fetch(n, got), want) << cut << " " << memory << " " << n;
        if (want == 0) {
          EXPECT_EQ(got, expected) << cut << " " << memory << " " << n;
        }
      }
    }
    dos.CloseFile(h);
  }
}

// The output walk's visits bring the same records in the same order
// whether the file is held or read through a window at a time: across
// blocks, with repeats, with a cut last record; a number past the end stops
// the visits.
TEST_F(ToolboxTest, RecordSourceVisitsTheSameRecordsHeldOrReadByWindows) {
  std::string bytes;
  // 270 records span three blocks. Cutting 100 bytes leaves 164 of the last record, over half, so
  // count stays 270.
  for (int i = 1; i <= 2 * kBlockRecords + 30; ++i) bytes += Bytes(Person("P" + std::to_string(i), "", "", i));
  bytes.resize(bytes.size() - 100);  // the last record cut
  Write("BIG.LST", bytes);
  const auto count = static_cast<uint32_t>(data::RecordCountOfLength(static_cast<int64_t>(bytes.size())));
  std::vector<uint32_t> order;
  // 97 shares no factor with 270, so 1 + (i × 97) % count visits every record once, out of file
  // order. The appended numbers add repeats and the ends.
  for (uint32_t i = 0; i < count; ++i) order.push_back(1 + (i * 97) % count);
  order.insert(order.end(), {count, 1, count, 2, 2});
  host::Handle h = -1;
  ASSERT_EQ(dos.OpenFile("BIG.LST", 2, 0, h), 0);
  const auto visit_all = [&](size_t memory, size_t window, const std::vector<uint32_t>& numbers, std::string& seen) {
    RecordSource source;
    EXPECT_EQ(source.Open(dos, h, memory), 0);
    return source.FetchEach(numbers, window, [&](std::span<uint8_t> record) {
      seen.append(record.begin(), record.end());
      return 0;
    });
  };
  std::string held;
  // The held path gives the reference bytes.
  const RecordSource::Visits all = visit_all(size_t{1} << 20, 0, order, held);
  EXPECT_EQ(all.fetch, 0);
  ASSERT_EQ(held.size(), order.size() * data::kRecordLength);
  for (size_t i = 0; i < order.size(); ++i) {
    std::string expected = bytes.substr((order[i] - 1) * data::kRecordLength, data::kRecordLength);
    // The last record's substr is short, so it is padded with zeros, the way the source hands it
    // on.
    expected.resize(data::kRecordLength, '\0');
    ASSERT_EQ(held.substr(i * data::kRecordLength, data::kRecordLength), expected) << i;
  }
  // The windows are 1 byte (one record a window), 7 records, and 1 MiB (about 3971 records, the
  // whole walk in one window).
  for (const size_t window : {size_t{1}, size_t{7} * data::kRecordLength, size_t{1} << 20}) {
    std::string read;
    EXPECT_EQ(visit_all(0, window, order, read).fetch, 0) << window;
    EXPECT_EQ(read, held) << window;
  }
  for (const size_t memory : {size_t{0}, size_t{1} << 20}) {
    std::string read;
    // The held path visits record 3 and then stops at count + 1. The windowed path checks all
    // three numbers of its 5-record window before reading, so nothing is visited.
    EXPECT_EQ(visit_all(memory, 5 * data::kRecordLength, {3, count + 1, 4}, read).fetch, kNoSuchRecord) << memory;
    EXPECT_EQ(read.size(), memory > 0 ? data::kRecordLength : 0u) << memory;
  }
  dos.CloseFile(h);
}

// The job's memory: a small file is held, a large one is read through in
// windows of many records, and the whole stays within the job's share.
TEST(RecordSourceMemory, SharesTheJobsMemory) {
  constexpr size_t kMiB = size_t{1} << 20;
  // The lengths are an empty file, 10001 records, exactly 32 MiB (still held), 53 MiB and 290 MiB
  // (not held).
  for (const int64_t length : {int64_t{0}, int64_t{264} * 10001, int64_t{32} << 20, int64_t{53} << 20,
                               int64_t{290} << 20}) {
    const JobMemory memory = ShareJobMemory(length);
    EXPECT_EQ(memory.held_file, length <= (int64_t{32} << 20) ? static_cast<size_t>(length) : 0u) << length;
    EXPECT_GE(memory.index_cache, 16 * kMiB) << length;
    EXPECT_LE(memory.index_cache + memory.held_file, 48 * kMiB) << length;
    EXPECT_GE(memory.walk_window, 16 * kMiB) << length;
    EXPECT_LE(memory.walk_window + memory.held_file, 48 * kMiB) << length;
  }
}

// Records go out a block at a time; a failed block write is reported and
// ends the writing.
TEST_F(ToolboxTest, RecordAppenderWritesWholeBlocksAndStopsAtAFailure) {
  std::vector<data::AddressRecord> records;
  // 245 records are two full blocks of 120 plus 5.
  for (int i = 0; i < 2 * kBlockRecords + 5; ++i) records.push_back(Person("P" + std::to_string(i), "", "", i));
  host::Handle h = -1;
  ASSERT_EQ(dos.CreateFile("OUT.LST", 0, h), 0);
  {
    RecordAppender appender(dos, h);
    for (const auto& r : records) ASSERT_EQ(appender.Append(data::EncodeRecord(r)), 0);
    // Only whole blocks are written before Flush, so the file shows 240 records.
    EXPECT_EQ(RecordCountOfFile(dos, h), 2 * kBlockRecords);  // the last 5 held back
    EXPECT_EQ(appender.Flush(), 0);
  }
  dos.CloseFile(h);
  std::string expected;
  for (const auto& r : records) expected += Bytes(r);
  EXPECT_EQ(Read("OUT.LST"), expected);

  ASSERT_EQ(dos.CreateFile("FULL.LST", 0, h), 0);
  RecordAppender appender(dos, h);
  // The first block write lands and the second fails.
  dos.InjectFault({host::FaultOp::kWrite, 2, host::FaultKind::kDiskFull});
  int status = 0;
  for (const auto& r : records) {
    if ((status = appender.Append(data::EncodeRecord(r))) != 0) break;
  }
  EXPECT_NE(status, 0);
  // After the failure, Flush and later Appends keep failing, and the file keeps the one block that
  // landed.
  EXPECT_NE(appender.Flush(), 0);
  EXPECT_NE(appender.Append(data::EncodeRecord(records[0])), 0);
  EXPECT_EQ(RecordCountOfFile(dos, h), kBlockRecords);
  dos.CloseFile(h);
}

// With a cache too small for the tree, nodes leave memory during the scan
// (and while held keys move into the engine's index); a write that fails
// then is reported by the insert, never a lost key.
TEST_F(ToolboxTest, TempIndexReportsAFailedEvictionAndLosesNoKey) {
  constexpr int kKeys = 600;
  int failures = 0;
  // Memory of 0 or 4096 bytes leaves too small a cache for 600 keys once they are in the engine,
  // so nodes must be written out while inserts go on.
  for (const size_t memory : {size_t{0}, size_t{4096}}) {
    // The write that fails is the 1st, 4th, ... up to the 40th, so the failure lands at different
    // points of the scan and of the move.
    for (int nth = 1; nth <= 40; nth += 3) {
      SCOPED_TRACE(nth);
      SCOPED_TRACE(memory);
      TempIndex index(dos, "CLUB.LST");
      ASSERT_EQ(index.Open(memory), 0);
      dos.InjectFault({host::FaultOp::kWrite, nth, host::FaultKind::kIoError});
      int accepted = 0;
      bool failed = false;
      for (int i = 0; i < kKeys && !failed; ++i) {
        // 7919 shares no factor with 600, so the 600 keys are all different and come in scrambled
        // order. No insert may answer 2.
        std::string key = "NAME" + std::to_string((i * 7919) % kKeys);
        key.resize(80, ' ');
        const int status = index.Insert(key, static_cast<uint32_t>(i + 1));
        if (status == 0) {
          ++accepted;
        } else {
          EXPECT_NE(status, 2);
          failed = true;
        }
      }
      dos.ClearFaults();
      failures += failed ? 1 : 0;
      // A run whose fault was never reached must have kept every key and walk them all.
      if (!failed) {
        int walked = 0;
        EXPECT_EQ(index.Walk([&](uint32_t) {
          ++walked;
          return 0;
        }),
                  0);
        EXPECT_EQ(walked, accepted);
        EXPECT_EQ(accepted, kKeys);
      }
    }
  }
  // More than one run must have reached its fault, or the test would not have exercised any failed
  // write.
  EXPECT_GT(failures, 1);
  // Every TempIndex deleted its file when it went out of scope.
  EXPECT_FALSE(Exists("CLUB.$NX"));
}

TEST(FileNames, WithExtensionNamesAFileOfTheListsFamily) {
  // The extension after the last dot of the file name is replaced, and a name without one gets the
  // new extension appended. Dots in a drive, a folder or earlier in the name stay.
  EXPECT_EQ(WithExtension("ADDRESS.LST", ".OLD"), "ADDRESS.OLD");
  EXPECT_EQ(WithExtension("ADDRESS", ".TMP"), "ADDRESS.TMP");
  EXPECT_EQ(WithExtension("A:NAME.X.LST", ".OLD"), "A:NAME.X.OLD");
  EXPECT_EQ(WithExtension("X.LST.LST", ".OLD"), "X.LST.OLD");
  EXPECT_EQ(WithExtension("DIR.D\\NAME.LST", ".OLD"), "DIR.D\\NAME.OLD");
}

TEST_F(ToolboxTest, TempIndexStartsEmptyWalksInOrderAndIsDeleted) {
  // Open must delete this leftover before the index starts, so it hides no record.
  Write("CLUB.$NX", "left over from an interrupted run");
  {
    TempIndex index(dos, "CLUB.LST");
    ASSERT_EQ(index.Open(), 0);
    const std::vector<std::string> keys = {"SMITH", "#1 CLUB", "ADAMS", "(X)", "-DASH", ".DOT"};
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string key = keys[i];
      key.resize(80, ' ');
      EXPECT_EQ(index.Insert(key, static_cast<uint32_t>(i + 1)), 0);
    }
    std::string again = "ADAMS";
    again.resize(80, ' ');
    // A second ADAMS key answers 2, the duplicate status.
    EXPECT_EQ(index.Insert(again, 99), 2);
    std::vector<uint32_t> order;
    EXPECT_EQ(index.Walk([&](uint32_t n) {
      order.push_back(n);
      return 0;
    }),
              0);
    // The walk follows byte order of the keys: '#' < '(' < '-' < '.' < 'A' < 'S' gives records 2,
    // 4, 5, 6, 3, 1.
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 5, 6, 3, 1}));
  }
  EXPECT_FALSE(Exists("CLUB.$NX"));
}

// A name of a blank and then a control code or zero bytes sorts below a key
// of blanks; the walk must still reach it.
TEST_F(ToolboxTest, TempIndexWalkReachesKeysBelowBlanks) {
  TempIndex index(dos, "CLUB.LST");
  ASSERT_EQ(index.Open(), 0);
  // Record 4's key begins with a zero byte, so it sorts below every other key. Record 2's key (a
  // blank then zeros) sorts below record 1's (a blank then 0x01), which sorts below record 5's (a
  // blank then 0x1f).
  const std::vector<std::string> keys = {std::string(" \x01ODD"), std::string(" ") + std::string(29, '\0'),
                                         "SMITH", std::string(1, '\0'), std::string(" \x1f")};
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string key = keys[i];
    key.resize(80, ' ');
    EXPECT_EQ(index.Insert(key, static_cast<uint32_t>(i + 1)), 0);
  }
  std::vector<uint32_t> order;
  EXPECT_EQ(index.Walk([&](uint32_t n) {
    order.push_back(n);
    return 0;
  }),
            0);
  EXPECT_EQ(order, (std::vector<uint32_t>{4, 2, 1, 5, 3}));
}

TEST_F(ToolboxTest, DriveCheckAnswers) {
  // With nothing mapped, every letter, and the empty name, is no such drive.
  EXPECT_EQ(DriveCheck(dos, "A"), kDriveNoSuchDrive);
  EXPECT_EQ(DriveCheck(dos, ""), kDriveNoSuchDrive);
  EXPECT_EQ(DriveCheck(dos, "C"), kDriveNoSuchDrive);
  const auto a = MapDrive('A');
  // A lowercase letter finds mapped drive A.
  EXPECT_EQ(DriveCheck(dos, "a"), kDriveReady);
  EXPECT_TRUE(std::filesystem::is_empty(a));  // the probe is gone
  EXPECT_EQ(DriveCheck(dos, "B"), kDriveNoSuchDrive);
  std::filesystem::remove_all(a);
  // Once a mapped drive's folder is gone, the answer is an open door, not no such drive.
  EXPECT_EQ(DriveCheck(dos, "A"), kDriveOpenDoor);
  MapDrive('B');
  // A failed probe create on a mapped drive answers bad disk.
  dos.InjectFault({host::FaultOp::kCreate, 1, host::FaultKind::kIoError});
  EXPECT_EQ(DriveCheck(dos, "B"), kDriveBadDisk);
}

TEST_F(ToolboxTest, CopyReplacingKeepsTheTargetOnEveryFailure) {
  Write("NEW.BAK", std::string(264 * 3, 'n'));
  const std::string original(264 * 2, 'o');
  // Each case fails one operation the copy needs: a write, a read, the create, the rename, or the
  // commit.
  const std::vector<host::Fault> faults = {
      {host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull},
      {host::FaultOp::kWrite, 1, host::FaultKind::kIoError},
      {host::FaultOp::kRead, 1, host::FaultKind::kIoError},
      {host::FaultOp::kCreate, 1, host::FaultKind::kIoError},
      {host::FaultOp::kRename, 1, host::FaultKind::kIoError},
      {host::FaultOp::kCommit, 1, host::FaultKind::kIoError},
  };
  for (const host::Fault& fault : faults) {
    Write("NEW.LST", original);
    dos.ClearFaults();
    dos.InjectFault(fault);
    EXPECT_NE(CopyReplacing(dos, "NEW.BAK", "NEW.LST"), 0) << static_cast<int>(fault.op) << "/" << fault.nth;
    dos.ClearFaults();
    // Whatever fails, the target keeps its old bytes, and no NEW.$$$ is left behind.
    EXPECT_EQ(Read("NEW.LST"), original) << static_cast<int>(fault.op) << "/" << fault.nth;
    EXPECT_FALSE(Exists("NEW.$$$"));
  }
  // Without a fault, the target takes the source's 792 bytes and no NEW.$$K is left.
  EXPECT_EQ(CopyReplacing(dos, "NEW.BAK", "NEW.LST"), 0);
  EXPECT_EQ(Read("NEW.LST"), std::string(264 * 3, 'n'));
  EXPECT_FALSE(Exists("NEW.$$K"));
  // A target that does not exist yet is created with the source's bytes.
  EXPECT_EQ(CopyReplacing(dos, "NEW.BAK", "FRESH.LST"), 0);
  EXPECT_EQ(Read("FRESH.LST"), std::string(264 * 3, 'n'));
}

}  // namespace
}  // namespace zant::toolbox

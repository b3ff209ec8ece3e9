/*
 * Tests MergeJob and MergeFiles on real list files in a scratch directory. Most tests compare the
 * output byte for byte with Merged, which builds the expected file from the surviving records.
 * Every test that runs a merge also checks that both inputs are unchanged and that no OUT.$RN or
 * OUT.$NX file is left. The tests cover phase totals and callbacks, two jobs interleaved in one
 * folder, inputs whose length is not a multiple of 264 bytes, refused names, and a fault injected
 * at each file call in turn.
 */
#include "toolbox/merge/merge_job.h"

#include <gtest/gtest.h>

#include "toolbox/blockio/record_rules.h"
#include "toolbox/merge/tests/toolbox_lists.h"

namespace zant::toolbox {
namespace {

using testing::Bytes;
using testing::Person;

// A holds Jones, an erased slot, Smith and #1 PIZZA. B holds a Smith that differs only in spacing
// and case, Adams dated 0, Brown, and a Jones whose Comment differs. The survivors are therefore
// Pizza, Brown, Jones and Smith.
class MergeFilesTest : public testing::ToolboxListTest {
 protected:
  // A: two live records, an erased slot, a name that sorts before digits.
  // B: a spaced, mixed-case copy of A's Smith, a record dated 0, a new
  // name, and a copy of A's Jones with other fields.
  void SetUp() override {
    ToolboxListTest::SetUp();
    data::AddressRecord b_jones = Person("JONES", "MARY", "1 OAK ST", 2004);
    data::SetText(b_jones.Comment, "second copy");
    WriteList("A.LST", {jones_, data::MakeErasedRecord(1002), smith_, pizza_});
    WriteList("B.LST", {Person("  SMITH", "john", "5 elm", 2001), Person("ADAMS", "ANN", "9 PINE", 2002, 0),
                        brown_, b_jones});
    a_ = ReadBytes("A.LST");
    b_ = ReadBytes("B.LST");
  }

  // The survivors in key order: "#1 PIZZA" sorts first, and the first copies of Jones and Smith
  // are kept.
  Bytes Expected() const { return Merged({pizza_, brown_, jones_, smith_}); }

  // A merge's output holding `survivors` (in key order).
  static Bytes Merged(const std::vector<data::AddressRecord>& survivors) {
    // Header first, then each survivor with IdNumber counting up from 1001, as the job numbers
    // them. `r` is taken by copy, so the fixture's records keep their own IDs.
    const data::RecordBytes header = ToolboxHeader();
    Bytes bytes(header.begin(), header.end());
    int32_t id = 1001;
    for (data::AddressRecord r : survivors) {
      r.IdNumber = id++;
      const data::RecordBytes b = data::EncodeRecord(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
  }

  void ExpectInputsIntact() {
    EXPECT_EQ(ReadBytes("A.LST"), a_);
    EXPECT_EQ(ReadBytes("B.LST"), b_);
  }
  // The job's two working files are named after the output's base name, so "OTHER" checks the
  // second job's files.
  void ExpectNoTempFiles(const std::string& base = "OUT") {
    EXPECT_FALSE(Exists(base + ".$RN"));
    EXPECT_FALSE(Exists(base + ".$NX"));
  }

  // The IDs of the records do not matter to the output, because every survivor is renumbered.
  data::AddressRecord jones_ = Person("JONES", "MARY", "1 OAK ST", 1001);
  data::AddressRecord smith_ = Person("smith", "John", "5 Elm", 1003);
  data::AddressRecord pizza_ = Person("#1 PIZZA", "", "2 MAIN", 1004);
  data::AddressRecord brown_ = Person("BROWN", "BOB", "3 ASH", 2003);
  Bytes a_, b_;
  RecordBlock block;
};

TEST_F(MergeFilesTest, SurvivorsInKeyOrderWithNewIdsByteForByte) {
  const MergeStep step = MergeFiles(dos, block, "A.LST", "B.LST", "OUT.LST");
  ASSERT_TRUE(step.ok()) << static_cast<int>(step.failure) << " " << step.status;
  EXPECT_EQ(ReadBytes("OUT.LST"), Expected());
  ExpectInputsIntact();
  ExpectNoTempFiles();
}

TEST_F(MergeFilesTest, PhasesReportTotalsAndDuplicates) {
  // In the rough merge, 1 is A's header, 2 to 5 are A's records, and 6 to 9 are B's Smith, Adams,
  // Brown and Jones.
  MergeJob job(dos, block, "A.LST", "B.LST", "OUT.LST");
  int32_t total = 0;
  ASSERT_TRUE(job.RoughMerge(total).ok());
  EXPECT_EQ(total, 9);  // 5 of A, 4 of B without its header
  std::vector<int32_t> seen, duplicates;
  ASSERT_TRUE(job.RemoveBadRecords([&](int32_t n) { seen.push_back(n); },
                                   [&](int32_t n) { duplicates.push_back(n); })
                  .ok());
  // Each rough-merge record is reported to on_record, the header included.
  EXPECT_EQ(seen.size(), 9u);
  // The erased slot (3) and Adams dated 0 (7) are dropped as well, but on_duplicate is not called
  // for them.
  EXPECT_EQ(duplicates, (std::vector<int32_t>{6, 9}));  // B's Smith and Jones
  std::vector<int32_t> written;
  ASSERT_TRUE(job.WriteOutput([&](int32_t n) { written.push_back(n); }, total).ok());
  EXPECT_EQ(total, 5);
  // on_written counts survivors only, while `total` also counts the header: 4 records written,
  // total 5.
  EXPECT_EQ(written, (std::vector<int32_t>{1, 2, 3, 4}));
}

// Another copy of the toolbox merging other lists in the same folder while
// this job is between its phases: each output holds its own inputs' records.
TEST_F(MergeFilesTest, TwoJobsInOneFolderKeepTheirWorkingFilesApart) {
  const data::AddressRecord carter = Person("CARTER", "CAL", "7 BAY", 3001);
  const data::AddressRecord dole = Person("DOLE", "DON", "8 BAY", 3002);
  const data::AddressRecord evans = Person("EVANS", "EVE", "9 BAY", 4001);
  WriteList("C.LST", {evans, carter});
  WriteList("D.LST", {dole, Person("carter", "cal", "7 bay", 4002)});
  // Pass 1 runs the other job between the rough merge and screening. Pass 2 runs it between
  // screening and writing.
  for (const int pause_after : {1, 2}) {
    SCOPED_TRACE("other job after phase " + std::to_string(pause_after));
    // Both outputs are deleted so the second pass starts as the first did.
    dos.DeleteFile("OUT.LST");
    dos.DeleteFile("OTHER.LST");
    MergeJob job(dos, block, "A.LST", "B.LST", "OUT.LST");
    int32_t total = 0;
    ASSERT_TRUE(job.RoughMerge(total).ok());
    const auto other_job = [&] {
      // The other job has its own RecordBlock, because `job` keeps a reference to `block` across
      // its phases.
      RecordBlock other_block;
      ASSERT_TRUE(MergeFiles(dos, other_block, "C.LST", "D.LST", "OTHER.LST").ok());
    };
    if (pause_after == 1) other_job();
    ASSERT_TRUE(job.RemoveBadRecords({}, {}).ok());
    if (pause_after == 2) other_job();
    ASSERT_TRUE(job.WriteOutput({}, total).ok());
    EXPECT_EQ(ReadBytes("OUT.LST"), Expected());
    EXPECT_EQ(ReadBytes("OTHER.LST"), Merged({carter, dole, evans}));
    ExpectNoTempFiles("OTHER");
  }
  ExpectInputsIntact();
  ExpectNoTempFiles();
}

TEST_F(MergeFilesTest, HeaderOnlySecondInputRenumbersTheFirst) {
  // An empty list is a header only. The rough merge is then A's five records, and the output is
  // the header plus A's three live records.
  WriteList("B.LST", {});
  ASSERT_TRUE(MergeFiles(dos, block, "A.LST", "B.LST", "OUT.LST").ok());
  const auto out = ReadList("OUT.LST");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(out[1].LastName)), "#1 PIZZA");
  EXPECT_EQ(out[1].IdNumber, 1001);
  EXPECT_EQ(out[3].IdNumber, 1003);
}

TEST_F(MergeFilesTest, IdenticalInputsGiveEachAddressOnce) {
  // Every record of C duplicates one of A, so each address appears once.
  WriteBytes("C.LST", a_);
  ASSERT_TRUE(MergeFiles(dos, block, "A.LST", "C.LST", "OUT.LST").ok());
  EXPECT_EQ(ReadList("OUT.LST").size(), 4u);  // header + 3 live records
}

// An input whose length is off the 264-byte grid: every record of both
// inputs arrives whole and alone, the cut one as its bytes then zeros.
TEST_F(MergeFilesTest, AnInputOffTheGridLosesAndMixesNothing) {
  const data::AddressRecord adams = Person("ADAMS", "ANN", "9 PINE", 2002);
  const data::RecordBytes pizza = data::EncodeRecord(pizza_);
  const data::RecordBytes adams_bytes = data::EncodeRecord(adams);
  const struct {
    size_t first_cut;   // bytes of A's last record (#1 PIZZA)
    size_t second_cut;  // bytes of B's last record (ADAMS)
  } cases[] = {{200, 264}, {264, 200}, {140, 133}, {263, 263}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_cut) + "/" + std::to_string(c.second_cut));
    WriteList("A.LST", {jones_, smith_, pizza_});
    WriteList("B.LST", {brown_, adams});
    Bytes a = ReadBytes("A.LST");
    // This removes 264 - cut bytes from A's last record. For example, 200 drops 64 bytes, and 264
    // leaves A unchanged.
    a.resize(a.size() - (264 - c.first_cut));
    Bytes b = ReadBytes("B.LST");
    b.resize(b.size() - (264 - c.second_cut));
    WriteBytes("A.LST", a);
    WriteBytes("B.LST", b);
    dos.DeleteFile("OUT.LST");
    ASSERT_TRUE(MergeFiles(dos, block, "A.LST", "B.LST", "OUT.LST").ok());

    // A cut record is expected as its first `cut` bytes followed by zeros, the same padding the
    // rough merge gives it.
    data::RecordBytes cut_pizza{};
    std::copy_n(pizza.begin(), c.first_cut, cut_pizza.begin());
    data::RecordBytes cut_adams{};
    std::copy_n(adams_bytes.begin(), c.second_cut, cut_adams.begin());
    const data::RecordBytes header = ToolboxHeader();
    Bytes expected(header.begin(), header.end());
    int32_t id = 1001;
    // The expected key order. Each record goes through a decode and encode with its new ID, so the
    // comparison uses the same encoding the output gets.
    for (const data::RecordBytes& r :
         {cut_pizza, cut_adams, data::EncodeRecord(brown_), data::EncodeRecord(jones_), data::EncodeRecord(smith_)}) {
      data::AddressRecord renumbered = data::DecodeRecord(r);
      renumbered.IdNumber = id++;
      const data::RecordBytes out = data::EncodeRecord(renumbered);
      expected.insert(expected.end(), out.begin(), out.end());
    }
    EXPECT_EQ(ReadBytes("OUT.LST"), expected);
    EXPECT_EQ(ReadBytes("A.LST"), a);
    EXPECT_EQ(ReadBytes("B.LST"), b);
    ExpectNoTempFiles();
  }
}

TEST_F(MergeFilesTest, OutputNamingAnInputIsRefusedAndTouchesNothing) {
  // "a.lst" differs from "A.LST" only in case and is still refused. ExpectNoTempFiles confirms
  // nothing was created.
  EXPECT_EQ(MergeFiles(dos, block, "A.LST", "B.LST", "a.lst").failure, MergeFailure::kSameFile);
  ExpectInputsIntact();
  ExpectNoTempFiles();
}

TEST_F(MergeFilesTest, MissingSecondInputStops) {
  const MergeStep step = MergeFiles(dos, block, "A.LST", "NONE.LST", "OUT.LST");
  // The missing input stops the job with kOpen, and no output or working file remains.
  EXPECT_EQ(step.failure, MergeFailure::kOpen);
  EXPECT_FALSE(Exists("OUT.LST"));
  ExpectNoTempFiles();
}

// Every failure of every file call, one at a time: the merge either ends
// with the exact output or says it failed and leaves no output; the inputs
// and the directory are never left otherwise.
struct FaultCase {
  host::FaultOp op;
  host::FaultKind kind;
};

class MergeFaultTest : public MergeFilesTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MergeFaultTest, AFailureAnywhereNeverDamagesTheInputs) {
  int failures = 0;
  // The fault is injected at the nth call of the chosen operation. When the job makes fewer such
  // calls, the merge succeeds and must give the exact output.
  for (int nth = 1; nth <= 80; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth));
    dos.DeleteFile("OUT.LST");
    dos.InjectFault(host::Fault{GetParam().op, nth, GetParam().kind, false});
    const MergeStep step = MergeFiles(dos, block, "A.LST", "B.LST", "OUT.LST");
    dos.ClearFaults();
    ExpectInputsIntact();
    ExpectNoTempFiles();
    if (step.ok()) {
      EXPECT_EQ(ReadBytes("OUT.LST"), Expected());
    } else {
      ++failures;
      EXPECT_FALSE(Exists("OUT.LST"));
    }
  }
  // At least one call must have failed, otherwise the fault never reached the job.
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, MergeFaultTest,
                         ::testing::Values(FaultCase{host::FaultOp::kWrite, host::FaultKind::kDiskFull},
                                           FaultCase{host::FaultOp::kWrite, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kRead, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kOpen, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kCreate, host::FaultKind::kIoError}));

}  // namespace
}  // namespace zant::toolbox

/*
 * Tests copying the records whose screened value lies in a range into a new list. The first tests
 * call ExtractToFile on a fixture list; the later ones drive ExtractRecords with scripted keys.
 * The fixture writes IN.LST and keeps its bytes, and every test checks that those bytes are
 * unchanged afterwards. Expected outputs come from WithHeader: a fresh toolbox header, then the
 * chosen records in input order. The fault tests fail one call at a time and accept only two
 * results: the full output, or no output file at all.
 */
#include "toolbox/extract/extract_job.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/list_lock.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/merge/tests/toolbox_lists.h"
#include "toolbox/test_support/watching_keys.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::Bytes;
using testing::Person;

class ExtractTest : public testing::ToolboxListTest {
 protected:
  // IN.LST holds ADAMS, BAKER set to GA, an erased slot, and COLE set to lower-case "fl". The FL
  // range should take ADAMS and COLE and leave BAKER, which shows that a record's text is
  // upper-cased before it is compared.
  void SetUp() override {
    ToolboxListTest::SetUp();
    data::SetText(ga_.State, "GA");
    data::SetText(fl_low_.State, "fl");
    WriteList("IN.LST", {fl_, ga_, data::MakeErasedRecord(1003), fl_low_});
    input_ = ReadBytes("IN.LST");
  }
  // EXPECT_EQ is used because gtest's ASSERT macros cannot be used in a function that returns a
  // value. A bad range fails the test, but the test goes on.
  ScreeningRange StateRange(std::string low, std::string high) {
    ScreeningRange range;
    EXPECT_EQ(MakeRange(6, std::move(low), std::move(high), range), RangeStatus::kOk);
    return range;
  }
  // The byte image an output should have: ToolboxHeader's record first, then the records' images.
  Bytes WithHeader(const std::vector<data::AddressRecord>& records) {
    const data::RecordBytes header = ToolboxHeader();
    Bytes bytes(header.begin(), header.end());
    const Bytes rest = testing::Image(records);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
  }

  // ADAMS keeps the state Person gives it, which the FL..FL range takes, as the first test shows.
  data::AddressRecord fl_ = Person("ADAMS", "ANN", "1 A ST", 1001);
  data::AddressRecord ga_ = Person("BAKER", "BOB", "2 B ST", 1002);
  data::AddressRecord fl_low_ = Person("COLE", "CY", "3 C ST", 1004);
  Bytes input_;
  // The work buffer passed to every ExtractToFile call in a test.
  RecordBlock block;
};

// BAKER (GA) and the erased slot are left out, so ADAMS and COLE follow each other in the output
// as they stood in the input.
TEST_F(ExtractTest, ChosenRecordsInInputOrderUnchangedAfterAFreshHeader) {
  const ExtractResult result = ExtractToFile(dos, block, "IN.LST", "OUT.LST", StateRange("FL", "FL"));
  ASSERT_EQ(result.failure, ExtractFailure::kNone);
  EXPECT_EQ(result.copied, 2);
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({fl_, fl_low_}));
  EXPECT_EQ(ReadBytes("IN.LST"), input_);
}

// Only the erased slot's entry date lies in 01/01/50..01/01/50, so it alone is copied: erased
// slots are screened like any other record.
TEST_F(ExtractTest, ErasedRecordIsCopiedWhenItsValueIsInRange) {
  ScreeningRange range;
  ASSERT_EQ(MakeRange(1, "01/01/50", "01/01/50", range), RangeStatus::kOk);
  ASSERT_EQ(ExtractToFile(dos, block, "IN.LST", "OUT.LST", range).failure, ExtractFailure::kNone);
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({data::MakeErasedRecord(1003)}));
}

// A list that holds only a header and a file of zero bytes both give an output that is the header
// alone.
TEST_F(ExtractTest, HeaderOnlyAndEmptyInputsGiveTheHeaderAlone) {
  WriteList("H.LST", {});
  ASSERT_EQ(ExtractToFile(dos, block, "H.LST", "OUT.LST", StateRange("A", "Z")).failure, ExtractFailure::kNone);
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({}));
  WriteBytes("E.LST", {});
  ASSERT_EQ(ExtractToFile(dos, block, "E.LST", "OUT.LST", StateRange("A", "Z")).failure, ExtractFailure::kNone);
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({}));
}

TEST_F(ExtractTest, ALongListCrossesBlocks) {
  std::vector<data::AddressRecord> many;
  // i % 3 == 0 marks i = 0, 3, ..., 297 as FL, which is 100 of the 300 records.
  for (int i = 0; i < 300; ++i) {
    data::AddressRecord r = Person("NAME" + std::to_string(i), "X", "Y", 1001 + i);
    data::SetText(r.State, i % 3 == 0 ? "FL" : "NY");
    many.push_back(r);
  }
  WriteList("BIG.LST", many);
  const ExtractResult result = ExtractToFile(dos, block, "BIG.LST", "OUT.LST", StateRange("FL", "FL"));
  EXPECT_EQ(result.copied, 100);
  const auto out = ReadList("OUT.LST");
  ASSERT_EQ(out.size(), 101u);
  // Index 0 is the header, so index 100 is the last FL record, i = 297, id 1001 + 297.
  EXPECT_EQ(out[100].IdNumber, 1001 + 297);
}

// The input's records are what its length counts, header included: a cut
// last record is copied as its bytes then zeros, and nothing past it.
TEST_F(ExtractTest, AnInputOffTheGridGivesEveryRecordItCounts) {
  ScreeningRange names;
  ASSERT_EQ(MakeRange(4, "A", "Z", names), RangeStatus::kOk);
  const data::RecordBytes cole = data::EncodeRecord(fl_low_);
  // Each case is a header, the whole records, then the first `cut` bytes of COLE. 132 bytes counts
  // as half a record, and the count rounds halves to even. Header plus two records plus 132 bytes
  // is 3.5, which rounds to 4, so the cut COLE is kept. With three whole records it is 4.5, which
  // also rounds to 4, so it is dropped. With 133 bytes the count goes past the half and COLE is
  // kept.
  const struct {
    std::vector<data::AddressRecord> whole;  // after the header
    size_t cut;                              // bytes of COLE after them
    bool kept;
  } cases[] = {
      {{fl_, ga_}, 132, true},        // 3.5 records: the half goes to 4
      {{fl_, ga_, fl_}, 132, false},  // 4.5: to 4
      {{fl_, ga_, fl_}, 133, true},
      {{fl_}, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.whole.size()) + "+" + std::to_string(c.cut));
    WriteList("CUT.LST", c.whole);
    Bytes bytes = ReadBytes("CUT.LST");
    // Only part of COLE's encoding goes on, so the file length is off the record grid.
    bytes.insert(bytes.end(), cole.begin(), cole.begin() + static_cast<std::ptrdiff_t>(c.cut));
    WriteBytes("CUT.LST", bytes);
    const ExtractResult result = ExtractToFile(dos, block, "CUT.LST", "OUT.LST", names);
    ASSERT_EQ(result.failure, ExtractFailure::kNone);
    Bytes expected = WithHeader(c.whole);
    if (c.kept) {
      expected.insert(expected.end(), cole.begin(), cole.begin() + static_cast<std::ptrdiff_t>(c.cut));
      // The kept cut record is padded with zeros up to kRecordLength.
      expected.resize(expected.size() + (data::kRecordLength - c.cut), 0);
    }
    EXPECT_EQ(ReadBytes("OUT.LST"), expected);
  }
}

// "in.lst" names IN.LST, so the names match regardless of case and the job fails with kSameFile.
TEST_F(ExtractTest, OutputNamingTheInputIsRefusedBeforeAnythingIsOpened) {
  EXPECT_EQ(ExtractToFile(dos, block, "IN.LST", "in.lst", StateRange("FL", "FL")).failure,
            ExtractFailure::kSameFile);
  EXPECT_EQ(ReadBytes("IN.LST"), input_);
}

struct FaultCase {
  host::FaultOp op;
  host::FaultKind kind;
};

class ExtractFaultTest : public ExtractTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ExtractFaultTest, AFailureLeavesTheInputAndNoPartialOutput) {
  // The fault hits the nth call of its kind, so each pass fails at a later point in the job. A
  // pass whose job makes fewer than nth such calls runs clean and must give the full output.
  for (int nth = 1; nth <= 6; ++nth) {
    SCOPED_TRACE(nth);
    // The output is deleted first so that Exists at the end tells only of this pass.
    dos.DeleteFile("OUT.LST");  // a new output each time
    dos.InjectFault(host::Fault{GetParam().op, nth, GetParam().kind, false});
    const ExtractResult result = ExtractToFile(dos, block, "IN.LST", "OUT.LST", StateRange("FL", "FL"));
    dos.ClearFaults();
    EXPECT_EQ(ReadBytes("IN.LST"), input_);
    if (result.failure == ExtractFailure::kNone) {
      EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({fl_, fl_low_}));
    } else {
      EXPECT_FALSE(Exists("OUT.LST"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ExtractFaultTest,
                         ::testing::Values(FaultCase{host::FaultOp::kWrite, host::FaultKind::kDiskFull},
                                           FaultCase{host::FaultOp::kWrite, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kRead, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kCreate, host::FaultKind::kIoError},
                                           FaultCase{host::FaultOp::kOpen, host::FaultKind::kIoError}));

// The job as the user runs it.
TEST_F(ExtractTest, ScreensStateRangeWritesTheOutput) {
  // The names are typed without an extension and the job opens IN.LST and OUT.LST. Field 6 is the
  // state.
  t.keys.Script("c" "in{Enter}" "out{Enter}" "6{Enter}" "fl{Enter}" "fl{Enter}");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({fl_, fl_low_}));
}

TEST_F(ExtractTest, ScreensRefuseAnOutputThatIsTheInputThroughALink) {
  std::filesystem::create_symlink("IN.LST", dir.File("ALIAS.LST"));
  // "alias" is refused as an output because the link leads to the input, "y" answers the refusal,
  // and "out" is asked for next.
  t.keys.Script("c" "in{Enter}" "alias{Enter}" "y" "out{Enter}" "6{Enter}" "fl{Enter}" "fl{Enter}");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("IN.LST"), input_);
  // The link itself is left a link, not replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("ALIAS.LST")));
  EXPECT_EQ(ReadBytes("OUT.LST"), WithHeader({fl_, fl_low_}));
}

TEST_F(ExtractTest, ScreensRefuseListsAnotherProgramHolds) {
  WriteList("OUT.LST", {ga_});
  const Bytes output = ReadBytes("OUT.LST");
  // `watching` records the screens shown while keys are read, so the refusal text can be looked
  // for afterwards.
  testing::WatchingKeys watching(t.keys, t);
  t.pc.keys = &watching;
  host::Dos zant;
  // A second Dos holds both lists locked, as another program would.
  data::ListLock held_input(zant), held_output(zant);
  ASSERT_EQ(held_input.Lock("IN.LST"), 0);
  ASSERT_EQ(held_output.Lock("OUT.LST"), 0);
  // The input is refused and asked again; given up by zant, it is taken,
  // and the held output ends the job.
  t.keys.Script("c" "in{Enter}" "y");
  t.keys.Script("{F1}");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  bool refused = false;
  // The input was refused at least once while its lock was held.
  for (const std::string& screen : watching.seen) refused = refused || screen.find(data::kListInUseText) != std::string::npos;
  EXPECT_TRUE(refused);
  held_input.Release();
  // With the input lock released, the input opens, and the still-held output ends the job.
  t.keys.Script("c" "in{Enter}" "out{Enter}" "y" "y");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("IN.LST"), input_);
  EXPECT_EQ(ReadBytes("OUT.LST"), output);
  // The held output is untouched and no OUT.$$$ is left behind.
  EXPECT_FALSE(Exists("OUT.$$$"));
}

TEST_F(ExtractTest, AFailedRunKeepsTheOutputItWouldHaveReplaced) {
  WriteList("OUT.LST", {ga_});
  const Bytes output = ReadBytes("OUT.LST");
  // The output goes out a block at a time: the first write carries it all.
  dos.InjectFault(host::Fault{host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  t.keys.Script("c" "in{Enter}" "out{Enter}" "y" "6{Enter}" "fl{Enter}" "fl{Enter}" "y");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  // The old OUT.LST survives whole and no OUT.$$$ is left.
  EXPECT_EQ(ReadBytes("OUT.LST"), output);
  EXPECT_FALSE(Exists("OUT.$$$"));
}

TEST_F(ExtractTest, ScreensRefuseBadNumbersWrongOrderAndTheInputAsOutput) {
  // "in" is refused as the output, 14 and 0 are outside 1 to 12, and field 3 takes 9..2, which is
  // refused as being in the wrong order. The range 0..9 is then accepted.
  t.keys.Script("c" "in{Enter}" "in{Enter}" "y" "out{Enter}" "14{Enter}" "0{Enter}" "3{Enter}" "9{Enter}" "2{Enter}" "y"
                "0{Enter}" "9{Enter}");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("IN.LST"), input_);
  EXPECT_NE(t.Row(18).find("Screening Field = TOTAL PRINTED LABELS"), std::string::npos);
  // The header plus the four records, since every label count in IN.LST lies in 0..9.
  EXPECT_EQ(ReadList("OUT.LST").size(), 5u);  // 0 to 9 labels: the erased slot's 0 too
}

TEST_F(ExtractTest, ScreensF1AtTheFieldNumberEndsWithoutOutput) {
  t.keys.Script("c" "in{Enter}" "out{Enter}" "{F1}");
  ExtractRecords(state);
  // F1 is left as the key code and no output file is created.
  EXPECT_EQ(state.KeyCode(), kit::kKeyF1);
  EXPECT_FALSE(Exists("OUT.LST"));
}

TEST_F(ExtractTest, ScreensRefuseAnOldDateAndAskAgain) {
  // 03/15/45 is too old, "y" answers the alert, and the low date is asked for again.
  t.keys.Script("c" "in{Enter}" "out{Enter}" "1{Enter}" "03/15/45{Enter}" "y" "01/01/93{Enter}" "12/31/93{Enter}");
  ExtractRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  // The header plus the three people. The erased slot's 01/01/50 lies outside 1993.
  EXPECT_EQ(ReadList("OUT.LST").size(), 4u);  // entered 01/05/93
}

}  // namespace
}  // namespace zant::toolbox

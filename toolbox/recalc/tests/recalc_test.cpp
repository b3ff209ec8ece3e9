/*
 * Tests the reset at two levels: ApplyResetValues on one encoded record, checked down to the
 * bytes, and RecalcFile on a four-slot list (header, ANN, an erased slot, BOB) under a partial
 * last slot, injected read and write faults and a missing file. The expected file is always built
 * by running ApplyResetValues over the original bytes slot by slot, so RecalcFile is judged
 * against the same codec. The screen tests drive RecalculateRecords with scripted keys and compare
 * the resulting bytes the same way.
 */
#include "toolbox/recalc/recalc_job.h"

#include <gtest/gtest.h>

#include "data/list_lock.h"
#include "toolbox/merge/tests/toolbox_lists.h"
#include "toolbox/test_support/watching_keys.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::Bytes;
using testing::Person;

class RecalcTest : public testing::ToolboxListTest {
 protected:
  void SetUp() override {
    ToolboxListTest::SetUp();
    WriteList("L.LST", {Person("ADAMS", "ANN", "1 A ST", 1001, 19930105, 19940101), data::MakeErasedRecord(1002),
                        Person("BAKER", "BOB", "2 B ST", 1003, 19920101, 19930303)});
    // The untouched image serves both as the input to Reset and as the proof that a failed or
    // abandoned job left the file unchanged.
    before_ = ReadBytes("L.LST");
  }
  // What the file must hold after a reset to `values`.
  Bytes Reset(Bytes bytes, const ResetValues& values) {
    // Only whole 264-byte slots are visited, so a caller with a partial last slot pads it first,
    // as the partial-slot test does.
    for (size_t at = 0; at < bytes.size(); at += data::kRecordLength) {
      ApplyResetValues(std::span<uint8_t>(bytes).subspan(at, data::kRecordLength), values);
    }
    return bytes;
  }
  Bytes before_;
};

TEST(ResetValues, OnlyTheThreeFieldsChange) {
  data::AddressRecord record = Person("ADAMS", "ANN", "1 A ST", 1001, 19930105, 19940101);
  data::RecordBytes bytes = data::EncodeRecord(record);
  ApplyResetValues(bytes, ResetValues{19950607, 19960708, 999});
  record.EntryDate = 19950607;
  record.LastMailDate = 19960708;
  record.LabelCount = 999;
  EXPECT_EQ(bytes, data::EncodeRecord(record));
  EXPECT_EQ(bytes[4], 0x0F);  // 19950607 = 0x0130690F, little-endian
  // 999 is 0x03E7, stored little-endian at offsets 260 and 261, the label count's place in the
  // record.
  EXPECT_EQ(bytes[260], 0xE7);
  EXPECT_EQ(bytes[261], 0x03);
}

TEST_F(RecalcTest, EverySlotHeaderAndErasedIncluded) {
  const ResetValues values{19950607, 19960708, 3};
  const RecalcResult result = RecalcFile(dos, "L.LST", values);
  ASSERT_EQ(result.failure, RecalcFailure::kNone);
  // The header counts as a slot, so three records make four.
  EXPECT_EQ(result.slots, 4);
  EXPECT_EQ(result.rewritten, 4);
  EXPECT_EQ(ReadBytes("L.LST"), Reset(before_, values));
  const auto records = ReadList("L.LST");
  EXPECT_EQ(records[0].LastMailDate, 19960708);  // the header's highest ID is gone until ZANT rebuilds
  // The erased record stays erased; only its three fields change.
  EXPECT_TRUE(data::IsErasedRecord(records[2]));
}

TEST_F(RecalcTest, APartialLastSlotIsWrittenBackWhole) {
  Bytes cut = before_;
  cut.resize(3 * 264 + 140);  // counts 4 slots: 140 > 132
  WriteBytes("L.LST", cut);
  const ResetValues values;
  ASSERT_EQ(RecalcFile(dos, "L.LST", values).failure, RecalcFailure::kNone);
  Bytes expected = cut;
  // The expected file is the cut image zero-padded to 4 × 264 = 1056 bytes, then reset.
  expected.resize(4 * 264, 0);
  EXPECT_EQ(ReadBytes("L.LST"), Reset(expected, values));
}

TEST_F(RecalcTest, AFailedReadNeverPutsAnEmptyRecordOverARealOne) {
  // The third read fails, after two slots have gone to the successor, so rewritten is 2. The list
  // must still match before_, and L.$$$ must be gone.
  dos.InjectFault(host::Fault{host::FaultOp::kRead, 3, host::FaultKind::kIoError, false});
  const ResetValues values{19950607, 19960708, 3};
  const RecalcResult result = RecalcFile(dos, "L.LST", values);
  EXPECT_EQ(result.failure, RecalcFailure::kRead);
  EXPECT_EQ(result.rewritten, 2);
  EXPECT_EQ(ReadBytes("L.LST"), before_);
  EXPECT_FALSE(Exists("L.$$$"));
}

TEST_F(RecalcTest, AFailedWriteStopsWithTheListUnchanged) {
  // Both a full disk and an I/O error on the second write must leave the list whole. The list is
  // rewritten at the top of each pass, and the faults are cleared before the checks so the checks'
  // own reads work.
  for (const host::FaultKind kind : {host::FaultKind::kDiskFull, host::FaultKind::kIoError}) {
    WriteBytes("L.LST", before_);
    dos.InjectFault(host::Fault{host::FaultOp::kWrite, 2, kind, false});
    const ResetValues values{19950607, 19960708, 3};
    const RecalcResult result = RecalcFile(dos, "L.LST", values);
    dos.ClearFaults();
    EXPECT_EQ(result.failure, RecalcFailure::kWrite);
    EXPECT_EQ(result.rewritten, 1);
    EXPECT_EQ(ReadBytes("L.LST"), before_);
    EXPECT_FALSE(Exists("L.$$$"));
  }
}

TEST_F(RecalcTest, MissingFileIsReported) {
  EXPECT_EQ(RecalcFile(dos, "NONE.LST", ResetValues{}).failure, RecalcFailure::kOpen);
}

// The job as the user runs it.
TEST_F(RecalcTest, ScreensEnterAtEveryPromptClearsDatesAndCounts) {
  // The keys are c to go on past the explanation, L as the name, then Enter at both dates and at
  // the count.
  t.keys.Script("c" "l{Enter}" "{Enter}" "{Enter}" "{Enter}");
  RecalculateRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("L.LST"), Reset(before_, ResetValues{19500101, 19500101, 0}));
}

TEST_F(RecalcTest, ScreensRefuseOldDatesAndTakeTypedValues) {
  // nofile is not found and a y answers its alert. 12/31/49 is refused, and after its y, Home and
  // Ctrl-End clear the field so 060795 can be typed, giving 19950607.
  t.keys.Script("c" "nofile{Enter}" "y" "l.lst{Enter}" "12/31/49{Enter}" "y" "{Home}{CtrlEnd}060795{Enter}" "07/08/96{Enter}"
                "999{Enter}");
  RecalculateRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("L.LST"), Reset(before_, ResetValues{19950607, 19960708, 999}));
}

TEST_F(RecalcTest, ScreensRefuseAListZantHoldsOpen) {
  // A second Dos takes the list's lock the way another program would, so the job's own lock
  // attempt is refused.
  host::Dos zant;
  data::ListLock held(zant);
  ASSERT_EQ(held.Lock("L.LST"), 0);
  // The in-use message goes away once a key is read, so only the screens WatchingKeys records
  // while keys are awaited can show it was there.
  testing::WatchingKeys watching(t.keys, t);
  t.pc.keys = &watching;
  t.keys.Script("c" "l{Enter}" "y" "{F10}");  // refused, the alert answered, then leave
  RecalculateRecords(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("L.LST"), before_);
  bool refused = false;
  for (const std::string& screen : watching.seen) refused = refused || screen.find(data::kListInUseText) != std::string::npos;
  EXPECT_TRUE(refused);
  held.Release();
  // With the lock released, the same script now resets the list.
  t.keys.Script("c" "l{Enter}" "{Enter}" "{Enter}" "{Enter}");
  RecalculateRecords(state);
  EXPECT_EQ(ReadBytes("L.LST"), Reset(before_, ResetValues{19500101, 19500101, 0}));
}

TEST_F(RecalcTest, ScreensF10AtAPromptLeavesTheFileUntouched) {
  // F10 comes at the last-label-date prompt, so the job stops before RecalcFile runs and F10 stays
  // as the last key.
  t.keys.Script("c" "l{Enter}" "{Enter}" "{F10}");
  RecalculateRecords(state);
  EXPECT_EQ(state.KeyCode(), kit::kKeyF10);
  EXPECT_EQ(ReadBytes("L.LST"), before_);
}

}  // namespace
}  // namespace zant::toolbox

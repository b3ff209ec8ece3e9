#include <gtest/gtest.h>

#include "data/list_lock.h"
#include "toolbox/maintenance/clean_list.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::Person;
using testing::ToolboxScreenTest;
using testing::ToolboxTest;

std::vector<data::AddressRecord> Messy() {
  data::AddressRecord bad_id = Person("Big", "Id", "x", 1000000);
  data::AddressRecord bad_date = Person("Old", "Date", "x", 1003, 18991231);
  return {Person("Smith", "Ann", "1 Main St", 1001),
          data::MakeErasedRecord(1002),
          Person("adams", "bob", "2 Elm", 1004),
          bad_id,
          Person("\x01Ctl", "x", "x", 1006),
          bad_date,
          Person("ADAMS", "BOB", "2 ELM   ", 1007),  // duplicate of 1004
          Person("#1 Club", "", "", 1008)};
}

class CleanListTest : public ToolboxTest {};

TEST_F(CleanListTest, RemovesErasedDamagedAndDuplicatesSortedWithFreshHeader) {
  WriteList("ADDRESS.LST", Messy());
  const std::string before = Read("ADDRESS.LST");
  RecordBlock block;
  const CleanResult result = CleanAddressFile(dos, block, "ADDRESS.LST", {});
  ASSERT_EQ(result.outcome, CleanOutcome::kDone);
  EXPECT_EQ(result.total, 9);
  EXPECT_EQ(result.passed, 4);  // the main program's header fails the date test
  const auto out = ReadList("ADDRESS.LST");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(data::EncodeRecord(out[0]), ToolboxHeader());
  EXPECT_EQ(out[1].IdNumber, 1008);
  EXPECT_EQ(out[2].IdNumber, 1004);  // the earlier of the two duplicates
  EXPECT_EQ(out[3].IdNumber, 1001);
  EXPECT_EQ(Read("ADDRESS.OLD"), before);
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
  EXPECT_FALSE(Exists("TEMP.NDX"));
}

TEST_F(CleanListTest, HeaderOnlyListComesBackWithOnlyANewHeader) {
  WriteList("EMPTY.LST", {});
  RecordBlock block;
  ASSERT_EQ(CleanAddressFile(dos, block, "EMPTY.LST", {}).outcome, CleanOutcome::kDone);
  EXPECT_EQ(Read("EMPTY.LST"), std::string(reinterpret_cast<const char*>(ToolboxHeader().data()), 264));
}

TEST_F(CleanListTest, AFailureNeverLosesTheList) {
  struct Case {
    host::Fault fault;
    CleanOutcome outcome;
  };
  const std::vector<Case> cases = {
      {{host::FaultOp::kOpen, 1, host::FaultKind::kIoError}, CleanOutcome::kCannotOpen},
      {{host::FaultOp::kRead, 1, host::FaultKind::kIoError}, CleanOutcome::kReadFailed},
      {{host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true}, CleanOutcome::kIndexFailed},
      {{host::FaultOp::kCommit, 1, host::FaultKind::kIoError, true}, CleanOutcome::kWriteFailed},
      {{host::FaultOp::kRename, 1, host::FaultKind::kIoError}, CleanOutcome::kRenameFailed},
  };
  for (const Case& c : cases) {
    WriteList("ADDRESS.LST", Messy());
    const std::string before = Read("ADDRESS.LST");
    std::filesystem::remove("ADDRESS.OLD");
    dos.ClearFaults();
    dos.InjectFault(c.fault);
    RecordBlock block;
    const CleanResult result = CleanAddressFile(dos, block, "ADDRESS.LST", {});
    dos.ClearFaults();
    const std::string what = std::to_string(static_cast<int>(c.fault.op)) + "/" + std::to_string(c.fault.nth);
    EXPECT_NE(result.outcome, CleanOutcome::kDone) << what;
    EXPECT_EQ(Read("ADDRESS.LST"), before) << what;
    EXPECT_FALSE(Exists("ADDRESS.TMP")) << what;
    EXPECT_FALSE(Exists("ADDRESS.OLD")) << what;
  }
}

TEST_F(CleanListTest, WhereTheDiskHasNoSecondNamesTheOldListIsACopy) {
  WriteList("ADDRESS.LST", Messy());
  const std::string before = Read("ADDRESS.LST");
  dos.InjectFault({host::FaultOp::kLink, 1, host::FaultKind::kIoError, true});
  RecordBlock block;
  EXPECT_EQ(CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome, CleanOutcome::kDone);
  EXPECT_EQ(Read("ADDRESS.OLD"), before);
  EXPECT_NE(Read("ADDRESS.LST"), before);
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
}

TEST_F(CleanListTest, AListAnotherProgramHoldsIsLeftAlone) {
  WriteList("ADDRESS.LST", Messy());
  const std::string before = Read("ADDRESS.LST");
  host::Dos zant;
  data::ListLock held(zant);
  ASSERT_EQ(held.Lock("ADDRESS.LST"), 0);
  RecordBlock block;
  EXPECT_EQ(CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome, CleanOutcome::kInUse);
  EXPECT_EQ(Read("ADDRESS.LST"), before);
  EXPECT_FALSE(Exists("ADDRESS.OLD"));
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
}

TEST_F(CleanListTest, ATmpLinkedToTheListIsNotWrittenThrough) {
  WriteList("ADDRESS.LST", Messy());
  std::filesystem::create_symlink("ADDRESS.LST", "ADDRESS.TMP");
  RecordBlock block;
  ASSERT_EQ(CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome, CleanOutcome::kDone);
  EXPECT_EQ(ReadList("ADDRESS.OLD").size(), Messy().size() + 1);
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
}

TEST_F(CleanListTest, DiskFullWhileWritingTheCleanedCopy) {
  WriteList("ADDRESS.LST", Messy());
  const std::string before = Read("ADDRESS.LST");
  RecordBlock block;
  CleanProgress progress;
  // From the sorting step on, every write fails: only the copy is hit.
  progress.sorting = [&](int32_t) {
    dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  };
  EXPECT_EQ(CleanAddressFile(dos, block, "ADDRESS.LST", progress).outcome, CleanOutcome::kWriteFailed);
  dos.ClearFaults();
  EXPECT_EQ(Read("ADDRESS.LST"), before);
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
}

class MaintenanceScreenTest : public ToolboxScreenTest {};

TEST_F(MaintenanceScreenTest, RunsFromTheExplanationToComplete) {
  WriteList("ADDRESS.LST", Messy());
  t.keys.Script("c");           // continue
  t.keys.Script("nosuch{Enter}");  // not found
  t.keys.Script("y");           // the alert's answer
  t.keys.Script("address{Enter}");
  t.keys.Script("x");           // after complete
  FileMaintenance(state);
  EXPECT_TRUE(ScreenHas("FILE MAINTENANCE COMPLETE"));
  EXPECT_TRUE(ScreenHas("Remaining Records In Input File = 4"));
  EXPECT_EQ(ReadList("ADDRESS.LST").size(), 4u);
  EXPECT_TRUE(Exists("ADDRESS.OLD"));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MaintenanceScreenTest, ExistingOldFileRefusedLeavesAllAlone) {
  WriteList("ADDRESS.LST", Messy());
  Write("ADDRESS.OLD", "keep");
  const std::string before = Read("ADDRESS.LST");
  t.keys.Script("caddress{Enter}n");
  FileMaintenance(state);
  EXPECT_EQ(Read("ADDRESS.OLD"), "keep");
  EXPECT_EQ(Read("ADDRESS.LST"), before);
  EXPECT_GE(ErrorBeeps(), 1);
}

TEST_F(MaintenanceScreenTest, AListZantHoldsOpenIsRefusedAndLeftAlone) {
  WriteList("ADDRESS.LST", Messy());
  Write("ADDRESS.OLD", "an older list");
  const std::string before = Read("ADDRESS.LST");
  host::Dos zant;
  data::ListLock held(zant);
  ASSERT_EQ(held.Lock("ADDRESS.LST"), 0);
  t.keys.Script("caddress{Enter}y");
  FileMaintenance(state);
  EXPECT_TRUE(ScreenShowed(data::kListInUseText));
  EXPECT_EQ(Read("ADDRESS.LST"), before);
  EXPECT_EQ(Read("ADDRESS.OLD"), "an older list");
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MaintenanceScreenTest, QuitAndFunctionKeysChangeNothing) {
  for (const char* script : {"q", "{F1}", "c{F10}", "c{F1}"}) {
    WriteList("ADDRESS.LST", Messy());
    t.keys.Script(script);
    FileMaintenance(state);
    EXPECT_FALSE(Exists("ADDRESS.OLD")) << script;
    EXPECT_EQ(t.keys.remaining(), 0u) << script;
  }
}

}  // namespace
}  // namespace zant::toolbox

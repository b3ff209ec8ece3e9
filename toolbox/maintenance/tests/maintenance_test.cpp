/*
 * Tests CleanAddressFile directly on lists the fixture writes, and FileMaintenance through
 * scripted keys. Job tests check the outcome, the cleaned file byte for byte (a fresh toolbox
 * header, then the kept records in key order), the counts by cause, and that .OLD holds the list
 * as it was while .TMP is gone. Fault cases make one kind of disk call fail and require the list
 * to come back unchanged with no .TMP or .OLD. Screen tests feed keys, run the whole job and read
 * back screen text, attributes and files.
 */
#include <gtest/gtest.h>

#include "data/list_lock.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::Person;
using testing::ToolboxScreenTest;
using testing::ToolboxTest;

// Eight records follow the header WriteList adds: the erased 1002, three that fail the record
// checks, and 1007, which repeats 1004; only 1001, 1004 and 1008 reach the cleaned list.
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
  // The total of 9 is the eight records plus the header; passed counts 1007, which clears the
  // checks and is dropped only at the duplicate index.
  EXPECT_EQ(result.total, 9);
  EXPECT_EQ(result.passed, 4);  // the main program's header fails the date test
  const auto out = ReadList("ADDRESS.LST");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(data::EncodeRecord(out[0]), ToolboxHeader());
  // Key order puts "#1 Club" before "adams" before "Smith", so the ids run 1008, 1004, 1001.
  EXPECT_EQ(out[1].IdNumber, 1008);
  EXPECT_EQ(out[2].IdNumber, 1004);  // the earlier of the two duplicates
  EXPECT_EQ(out[3].IdNumber, 1001);
  EXPECT_EQ(Read("ADDRESS.OLD"), before);
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
  // No file with the .$NX extension may be left behind either.
  EXPECT_FALSE(Exists("ADDRESS.$NX"));
}

TEST_F(CleanListTest, HeaderOnlyListComesBackWithOnlyANewHeader) {
  WriteList("EMPTY.LST", {});
  RecordBlock block;
  ASSERT_EQ(CleanAddressFile(dos, block, "EMPTY.LST", {}).outcome, CleanOutcome::kDone);
  // A list with only its header comes back as one 264-byte toolbox header, the length of one
  // record here.
  EXPECT_EQ(Read("EMPTY.LST"), std::string(reinterpret_cast<const char*>(ToolboxHeader().data()), 264));
}

// Each case fails the first call of one kind; .OLD is removed beforehand, so any .OLD afterward
// would come from the failed job.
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
    // `what` tags each expectation with the fault's op and count, so a failure says which case it
    // was.
    const std::string what = std::to_string(static_cast<int>(c.fault.op)) + "/" + std::to_string(c.fault.nth);
    EXPECT_NE(result.outcome, CleanOutcome::kDone) << what;
    EXPECT_EQ(Read("ADDRESS.LST"), before) << what;
    EXPECT_FALSE(Exists("ADDRESS.TMP")) << what;
    EXPECT_FALSE(Exists("ADDRESS.OLD")) << what;
  }
}

// With the link call failing, the job still finishes, and .OLD holds the old contents as a
// separate copy.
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
  // The lock is taken through a second Dos object, so the job meets it as another program's and
  // must stop with kInUse before writing anything.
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
  // NAME.TMP already exists as a link to the list; if the job wrote through it, .OLD would no
  // longer hold all the records.
  std::filesystem::create_symlink("ADDRESS.LST", "ADDRESS.TMP");
  RecordBlock block;
  ASSERT_EQ(CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome, CleanOutcome::kDone);
  // The extra one is the header WriteList writes ahead of the eight records.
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

// The cleaned list must be exactly these records, byte for byte, after a
// fresh header.
std::string CleanedList(const std::vector<std::string>& records) {
  const data::RecordBytes header = ToolboxHeader();
  std::string bytes(header.begin(), header.end());
  for (const std::string& r : records) bytes += r;
  return bytes;
}

data::AddressRecord WithRawName(data::AddressRecord r, std::string_view name) {
  // The whole field is zeroed first, so a name shorter than the field is followed by zero bytes
  // rather than by what Person stored.
  r.LastName.fill('\0');
  std::copy(name.begin(), name.end(), r.LastName.begin());
  return r;
}

TEST_F(CleanListTest, KeepsEveryNameAUserCanTypeAndCountsWhatItRemoves) {
  // Both blank names begin with a space and are kept; blank_zeros sorts first, then blank_control,
  // and the two accented names sort after Smith.
  const data::AddressRecord blank_control = WithRawName(Person("", "Odd", "1 Lane", 1010), " \x01Odd");
  const data::AddressRecord blank_zeros = WithRawName(Person("", "Zero", "2 Lane", 1011), " ");
  const data::AddressRecord ozturk = Person("\x99zt\x81rk", "Ay\x87" "a", "3 Yol", 1012);  // Öztürk, Ayça
  const data::AddressRecord elise = Person("\x90lise", "Marie", "4 Rue", 1013);            // Élise
  const data::AddressRecord smith = Person("Smith", "Ann", "1 Main St", 1001);
  WriteList("ADDRESS.LST", {smith, blank_control, ozturk, data::MakeErasedRecord(1002), elise,
                            Person("\x01Ctl", "x", "x", 1006), blank_zeros, Person("SMITH", "ANN", "1 MAIN ST", 1007),
                            Person("Big", "Id", "x", 1000000)});
  RecordBlock block;
  const CleanResult result = CleanAddressFile(dos, block, "ADDRESS.LST", {});
  ASSERT_EQ(result.outcome, CleanOutcome::kDone);
  EXPECT_EQ(Read("ADDRESS.LST"),
            CleanedList({Bytes(blank_zeros), Bytes(blank_control), Bytes(smith), Bytes(elise), Bytes(ozturk)}));
  // Five kept, one erased, two damaged (the control-character name and the id of 1000000) and one
  // duplicate (SMITH with 1007).
  EXPECT_EQ(result.written, 5);
  EXPECT_EQ(result.erased, 1);
  EXPECT_EQ(result.damaged, 2);  // the main program's header is not counted
  EXPECT_EQ(result.duplicates, 1);
}

// Header, five whole records and part of a sixth: the repair keeps all six
// when the cut one is long enough to count as a record of the list.
TEST_F(CleanListTest, RepairsAListWithACutLastRecord) {
  const std::vector<data::AddressRecord> whole = {Person("Evans", "E", "5 St", 1005), Person("Adams", "A", "1 St", 1001),
                                                  Person("Dunn", "D", "4 St", 1004), Person("Baker", "B", "2 St", 1002),
                                                  Person("Frost", "F", "6 St", 1006)};
  const data::AddressRecord cut_one = Person("Cole", "C", "3 St", 1003);
  const struct {
    size_t cut;
    bool kept;
  } cases[] = {{263, true}, {200, true}, {133, true}, {132, false}, {100, false}};
  for (const auto& c : cases) {
    WriteList("ADDRESS.LST", whole);
    std::string bytes = Read("ADDRESS.LST") + Bytes(cut_one).substr(0, c.cut);
    Write("ADDRESS.LST", bytes);
    std::filesystem::remove("ADDRESS.OLD");
    RecordBlock block;
    const CleanResult result = CleanAddressFile(dos, block, "ADDRESS.LST", {});
    ASSERT_EQ(result.outcome, CleanOutcome::kDone) << c.cut;
    std::vector<std::string> expected = {Bytes(whole[1]), Bytes(whole[3])};
    // The kept part comes back zero-padded to 264 bytes and sorts as Cole, between Baker and Dunn,
    // before Dunn, Evans and Frost.
    if (c.kept) expected.push_back(Bytes(cut_one).substr(0, c.cut) + std::string(264 - c.cut, '\0'));
    for (const int i : {2, 0, 4}) expected.push_back(Bytes(whole[static_cast<size_t>(i)]));
    EXPECT_EQ(Read("ADDRESS.LST"), CleanedList(expected)) << c.cut;
    // .OLD keeps the cut file exactly as it was, part-record included.
    EXPECT_EQ(Read("ADDRESS.OLD"), bytes) << c.cut;
  }
}

class MaintenanceScreenTest : public ToolboxScreenTest {};

TEST_F(MaintenanceScreenTest, RunsFromTheExplanationToComplete) {
  WriteList("ADDRESS.LST", Messy());
  // The keys are consumed in order: continue, a name that is not found, the alert's answer, the
  // real name, then a key after completion.
  t.keys.Script("c");           // continue
  t.keys.Script("nosuch{Enter}");  // not found
  t.keys.Script("y");           // the alert's answer
  t.keys.Script("address{Enter}");
  t.keys.Script("x");           // after complete
  FileMaintenance(state);
  EXPECT_TRUE(ScreenHas("FILE MAINTENANCE COMPLETE"));
  // The 4 is the passed count shown by the sorting callback: the four records that cleared the
  // checks, the later duplicate included.
  EXPECT_TRUE(ScreenHas("Remaining Records In Input File = 4"));
  EXPECT_EQ(ReadList("ADDRESS.LST").size(), 4u);
  // "=" lines up with the remaining count's.
  EXPECT_EQ(t.Text(9, 28, 30), "   Erased Records Removed = 1 ");
  EXPECT_EQ(t.Text(10, 28, 30), "  Damaged Records Removed = 3 ");
  EXPECT_EQ(t.Text(11, 28, 30), "Duplicate Records Removed = 1 ");
  EXPECT_EQ(t.Attrs(10)[29], kit::kAttrYellow);
  EXPECT_EQ(t.Attrs(10)[55], kit::kAttrWhite);
  EXPECT_TRUE(Exists("ADDRESS.OLD"));
  // Every scripted key must be used, so no prompt was skipped or added along the way.
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MaintenanceScreenTest, RepairsACutListToComplete) {
  WriteList("ADDRESS.LST", {Person("Smith", "Ann", "1 Main St", 1001), Person("Cole", "Cy", "3 Elm", 1002)});
  // Keeps the header, Smith and the first 200 bytes of Cole; 200 is above the 132-byte limit, so
  // Cole survives as a padded record.
  const std::string cut = Read("ADDRESS.LST").substr(0, 2 * data::kRecordLength + 200);
  Write("ADDRESS.LST", cut);
  t.keys.Script("caddress{Enter}x");
  FileMaintenance(state);
  EXPECT_TRUE(ScreenHas("FILE MAINTENANCE COMPLETE"));
  EXPECT_FALSE(ScreenHas("ERROR"));
  const auto out = ReadList("ADDRESS.LST");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(LastName(out[1]), "Cole");
  EXPECT_EQ(LastName(out[2]), "Smith");
  EXPECT_EQ(Read("ADDRESS.OLD"), cut);
}

TEST_F(MaintenanceScreenTest, ExistingOldFileRefusedLeavesAllAlone) {
  WriteList("ADDRESS.LST", Messy());
  Write("ADDRESS.OLD", "keep");
  const std::string before = Read("ADDRESS.LST");
  // The N answer at the .OLD alert ends the job before any file is touched.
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
  // The held list is refused at the name screen, so the job never starts and the older .OLD must
  // survive.
  t.keys.Script("caddress{Enter}y{F10}");  // refused, the alert answered, then leave
  FileMaintenance(state);
  EXPECT_TRUE(ScreenShowed(data::kListInUseText));
  EXPECT_EQ(Read("ADDRESS.LST"), before);
  EXPECT_EQ(Read("ADDRESS.OLD"), "an older list");
  EXPECT_FALSE(Exists("ADDRESS.TMP"));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MaintenanceScreenTest, QuitAndFunctionKeysChangeNothing) {
  // Q and F1 at the explanation, and F10 or F1 at the name prompt, each end the job with no .OLD
  // made.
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

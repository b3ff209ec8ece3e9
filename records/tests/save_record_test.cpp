// Saving: the slot, the keys and the header; a refused write changes
// nothing.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "host/testing/every_change.h"
#include "records/edit_delete.h"
#include "records/new_records.h"
#include "records/tests/records_fixture.h"
#include "records/tests/stopped_save_fixture.h"
#include "state/in_use_stamp.h"

namespace zant::records {
namespace {

using SaveRecordTest = testing::RecordsTest;

// A run killed right after a save or an erasure must leave the index files
// stamped unlike the address file, so that the next opening rebuilds them.
TEST_F(SaveRecordTest, SavingAndErasingLeaveTheIndexesMarkedInUse) {
  app.BaseName = Base();
  const auto year_of = [&](const std::string& name) {
    int month = 0, day = 0, year = 0;
    dos.FileDate(name, month, day, year);
    return year;
  };
  const int32_t slot = AddPerson("Smith", "John");
  EXPECT_EQ(year_of(NamesFile()), 1980);
  EXPECT_EQ(year_of(NumbersFile()), 1980);
  EXPECT_NE(year_of(Base() + ".LST"), 1980);

  int month = 6;
  dos.SetFileDateTime(NamesFile(), month, 1, 2020, 0, 0, 0);
  app.CurrentTask = std::string(state::kTaskBrowse);
  data::RecordToTexts(app.list, slot);
  app.list.RecordNumber = slot;
  t.keys.Script("Y{Enter}");
  DeleteRecords(app);
  EXPECT_TRUE(data::IsErasedRecord(Stored(slot)));
  EXPECT_EQ(year_of(NamesFile()), 1980);
}

TEST_F(SaveRecordTest, TheFirstRecordBecomesRecordTwo) {
  EXPECT_EQ(AddPerson("Smith", "John"), 2);
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(r.IdNumber, 1);
  const auto names = NameKeys();
  ASSERT_EQ(names.count(index::NameKey(r, 2)), 1u);
  EXPECT_EQ(names.at(index::NameKey(r, 2)), 2u);
  EXPECT_EQ(NumberKeys().at(index::NumberKey(1)), 2u);
  const data::AddressRecord header = Stored(1);
  EXPECT_EQ(header.LastMailDate, 1);
  EXPECT_EQ(header.EntryDate, 0);
  EXPECT_TRUE(data::IsHeaderRecord(header));
  EXPECT_TRUE(file_errors.empty());
}

TEST_F(SaveRecordTest, AnErasedSlotIsReusedWithANewId) {
  for (const char* name : {"Adams", "Baker", "Clark", "Davis", "Evans"}) AddPerson(name);
  // Record 5 holds Davis, ID 4: erase it from browse's path.
  app.CurrentTask = std::string(state::kTaskBrowse);
  data::RecordToTexts(app.list, 5);
  app.list.RecordNumber = 5;
  t.keys.Script("Y{Enter}");
  DeleteRecords(app);
  ASSERT_EQ(NameKeys().count(ErasedSlotKey(5)), 1u);

  EXPECT_EQ(AddPerson("Foster"), 5);
  const data::AddressRecord r = Stored(5);
  EXPECT_EQ(r.IdNumber, 6);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.LastName)), "Foster");
  const auto names = NameKeys();
  EXPECT_EQ(names.count(ErasedSlotKey(5)), 0u);
  EXPECT_EQ(names.at(index::NameKey(r, 5)), 5u);
  const auto numbers = NumberKeys();
  EXPECT_EQ(numbers.count(index::NumberKey(4)), 0u);
  EXPECT_EQ(numbers.at(index::NumberKey(6)), 5u);
  EXPECT_EQ(data::RecordCount(app.list), 6);
  EXPECT_EQ(Stored(1).LastMailDate, 6);
}

TEST_F(SaveRecordTest, AnEditKeepsSlotKeysAndTheNameBytes) {
  // A name typed with a leading blank: the texts of the record lose it, the
  // stored name (and so its key) must not.
  AddPerson(" Leading", "Lou");
  const auto names_before = NameKeys();
  app.CurrentTask = std::string(state::kTaskEdit);
  data::RecordToTexts(app.list, 2);
  app.list.RecordNumber = 2;
  app.list.FieldText[7] = "9 Oak Ave";
  EXPECT_EQ(SaveRecord(app), SaveOutcome::kSaved);
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.LastName)), " Leading");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Street)), "9 Oak Ave");
  EXPECT_EQ(r.IdNumber, 1);
  EXPECT_EQ(NameKeys(), names_before);
  EXPECT_EQ(data::RecordCount(app.list), 2);
}

// Edit cannot change the dates or the label count: texts read before a
// label was counted must not take the count back.
TEST_F(SaveRecordTest, AnEditKeepsTheStoredDatesAndLabelCount) {
  AddPerson("Vance", "Al");
  app.CurrentTask = std::string(state::kTaskEdit);
  data::RecordToTexts(app.list, 2);
  data::AddressRecord counted = Stored(2);
  counted.LastMailDate = 20260314;
  counted.LabelCount = 3;
  app.list.Record = counted;
  data::WriteRecord(app.list, 2);
  app.list.RecordNumber = 2;
  app.list.FieldText[7] = "9 Oak Ave";
  EXPECT_EQ(SaveRecord(app), SaveOutcome::kSaved);
  data::AddressRecord expected = counted;
  data::SetText(expected.Street, "9 Oak Ave");
  EXPECT_EQ(Stored(2), expected);
}

TEST_F(SaveRecordTest, DiskFullOnAppendKeepsTheTextsAndAddsNoKeys) {
  AddPerson("Adams");
  const auto names_before = NameKeys();
  const auto numbers_before = NumberKeys();
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  bool alert_seen = false;
  testing::SnoopingKeys snoop(t.keys, [&] { alert_seen |= t.Row(10).find(data::kNoDiskSpaceMessage) != std::string::npos; });
  t.pc.keys = &snoop;
  // Name, fields 5 to 18, Y; the alert takes Enter; back at the name, F1.
  t.keys.Script("Full{Enter}Fay{Enter}" + std::string("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}") +
                "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{Enter}{F1}");
  app.CurrentTask = std::string(state::kTaskNewRecord);
  ReadHighestId();
  NewRecords(app);
  dos.ClearFaults();

  EXPECT_TRUE(alert_seen);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(data::RecordCount(app.list), 2);
  EXPECT_EQ(app.HighestId, 1);
  EXPECT_EQ(Stored(1).LastMailDate, 1);
  EXPECT_EQ(NameKeys(), names_before);
  EXPECT_EQ(NumberKeys(), numbers_before);
  // Back on the form with what was typed.
  EXPECT_EQ(app.list.FieldText[4], "Full");
  EXPECT_EQ(app.list.FieldText[5], "Fay");
  EXPECT_EQ(Field(6, 40, 30), "Full");
  EXPECT_EQ(Field(4, 8, 6), "2");
  EXPECT_TRUE(file_errors.empty());
}

TEST_F(SaveRecordTest, AFailedWriteIntoAnErasedSlotKeepsTheSlotFree) {
  AddPerson("Adams");
  AddPerson("Baker");
  app.CurrentTask = std::string(state::kTaskBrowse);
  data::RecordToTexts(app.list, 3);
  app.list.RecordNumber = 3;
  t.keys.Script("Y{Enter}");
  DeleteRecords(app);
  const auto names_before = NameKeys();

  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false});
  t.keys.Script("{Enter}");  // the alert
  app.CurrentTask = std::string(state::kTaskNewRecord);
  index::ClearFieldTexts(app.list);
  app.list.FieldText[1] = "3";
  app.list.FieldText[4] = "Cole";
  app.list.FieldText[13] = "555-0123";
  EXPECT_EQ(SaveRecord(app), SaveOutcome::kNotSaved);
  EXPECT_EQ(app.list.FieldText[13], "555-0123");
  EXPECT_EQ(NameKeys(), names_before);
  EXPECT_EQ(app.HighestId, 2);

  EXPECT_EQ(AddPerson("Cole"), 3);
  EXPECT_EQ(NameKeys().count(ErasedSlotKey(3)), 0u);
}

TEST_F(SaveRecordTest, AnIndexFailureGoesToTheFileErrorScreen) {
  AddPerson("Adams");
  // Closing the name index under the save makes its insert fail.
  int status = 0;
  index::CloseIndex(app.indexes.names, status);
  app.CurrentTask = std::string(state::kTaskNewRecord);
  index::ClearFieldTexts(app.list);
  app.list.FieldText[1] = "2";
  app.list.FieldText[4] = "Baker";
  EXPECT_EQ(SaveRecord(app), SaveOutcome::kFatal);
  ASSERT_EQ(file_errors.size(), 1u);
  EXPECT_EQ(file_errors[0].first, kTagSaveName);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
}

using StoppedSaveTest = testing::StoppedSaveTest;

TEST_F(StoppedSaveTest, AnAppendStoppedAnywhereLeavesAConsistentList) {
  StopAtEveryChange(false, [this] { SaveNew("Zed"); });
}

TEST_F(StoppedSaveTest, ASaveIntoAnErasedSlotStoppedAnywhereLeavesAConsistentList) {
  StopAtEveryChange(true, [this] { SaveNew("Zed"); });
}

TEST_F(StoppedSaveTest, AnErasureStoppedAnywhereLeavesAConsistentList) {
  StopAtEveryChange(false, [this] { Erase(2); });
}

// A header that cannot be written takes the record back: the user is told
// it is not saved, and the file and the indexes are as they were.
TEST_F(SaveRecordTest, AFailedHeaderWriteIsReportedAndTakesTheRecordBack) {
  for (bool into_slot : {false, true}) {
    CloseList();
    for (const char* ext : {".LST", ".NAM", ".NUM"}) dos.DeleteFile(Base() + ext);
    OpenList();
    AddPerson("Adams");
    AddPerson("Baker");
    if (into_slot) {
      app.CurrentTask = std::string(state::kTaskBrowse);
      data::RecordToTexts(app.list, 3);
      app.list.RecordNumber = 3;
      t.keys.Script("Y{Enter}");
      DeleteRecords(app);
    }
    const std::string list_before = host::testing::ReadFileBytes(Base() + ".LST");
    const auto names_before = NameKeys();
    const auto numbers_before = NumberKeys();

    dos.InjectFault({host::FaultOp::kWrite, 2, host::FaultKind::kIoError, false});  // the header's
    bool alert_seen = false;
    testing::SnoopingKeys snoop(t.keys, [&] { alert_seen |= t.Row(10).find(kWriteFailedMessage) != std::string::npos; });
    t.pc.keys = &snoop;
    t.keys.Script("{Enter}");
    app.CurrentTask = std::string(state::kTaskNewRecord);
    index::ClearFieldTexts(app.list);
    app.list.FieldText[1] = "3";
    app.list.FieldText[4] = "Cole";
    EXPECT_EQ(SaveRecord(app), SaveOutcome::kNotSaved) << into_slot;
    dos.ClearFaults();
    t.pc.keys = &t.keys;
    EXPECT_TRUE(alert_seen) << into_slot;
    EXPECT_EQ(app.list.FieldText[4], "Cole") << into_slot;
    EXPECT_EQ(app.HighestId, 2) << into_slot;
    EXPECT_EQ(host::testing::ReadFileBytes(Base() + ".LST"), list_before) << into_slot;
    EXPECT_EQ(NameKeys(), names_before) << into_slot;
    EXPECT_EQ(NumberKeys(), numbers_before) << into_slot;
    EXPECT_EQ(Stored(AddPerson("Cole")).IdNumber, 3) << into_slot;
  }
}

// A commit that fails after the record reached the file: the record is
// saved and keyed, and the user is told the disk did not confirm it, not
// that it was lost. The record and the header share one commit: a failure
// at the second commit from now does not touch the save.
TEST_F(SaveRecordTest, AFailedCommitSavesTheRecordAndSaysItIsUnconfirmed) {
  AddPerson("Adams");
  for (int nth : {1, 2}) {
    dos.InjectFault({host::FaultOp::kCommit, nth, host::FaultKind::kIoError, false});
    const bool one_commit_fails = nth == 1;
    bool alert_seen = false;
    testing::SnoopingKeys snoop(t.keys, [&] {
      alert_seen |= t.Row(10).find(kNotConfirmedMessage) != std::string::npos;
      EXPECT_EQ(t.Row(10).find("NOT SAVED"), std::string::npos);
    });
    t.pc.keys = &snoop;
    t.keys.Script("{Enter}");
    const std::string last = "Baker" + std::to_string(nth);
    const int32_t slot = AddPerson(last);
    if (!one_commit_fails) {
      // The fault still waits for its commit.
      app.list.Record = Stored(1);
      EXPECT_EQ(data::WriteRecord(app.list, 1), data::kStatusNotCommitted);
    }
    dos.ClearFaults();
    t.pc.keys = &t.keys;
    EXPECT_EQ(alert_seen, one_commit_fails) << nth;
    // The Enter meant for the alert is left when no alert came.
    EXPECT_EQ(t.keys.remaining(), one_commit_fails ? 0u : 1u) << nth;
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
    const data::AddressRecord r = Stored(slot);
    EXPECT_EQ(data::FieldBytes(r.LastName).substr(0, last.size()), last) << nth;
    EXPECT_EQ(r.IdNumber, 1 + nth) << nth;
    EXPECT_EQ(Stored(1).LastMailDate, 1 + nth) << nth;
    EXPECT_EQ(NameKeys().at(index::NameKey(r, slot)), static_cast<uint32_t>(slot)) << nth;
    EXPECT_EQ(NumberKeys().at(index::NumberKey(r.IdNumber)), static_cast<uint32_t>(slot)) << nth;
  }
}

// With the highest ID at the last one the number index holds, or a header
// claiming more, a new record is refused and nothing is written.
TEST_F(SaveRecordTest, AFullListRefusesANewRecord) {
  AddPerson("Adams");
  for (int32_t highest : {999999, 1000000, 2147483647}) {
    data::AddressList& list = app.list;
    list.Record = data::MakeHeaderRecord(highest, 0);
    ASSERT_EQ(data::WriteRecord(list, 1), 0);
    ReadHighestId();
    const std::string list_before = host::testing::ReadFileBytes(Base() + ".LST");
    const auto names_before = NameKeys();

    bool alert_seen = false;
    testing::SnoopingKeys snoop(t.keys, [&] { alert_seen |= t.Row(10).find(kListFullMessage) != std::string::npos; });
    t.pc.keys = &snoop;
    t.keys.Script("{Enter}");
    app.CurrentTask = std::string(state::kTaskNewRecord);
    index::ClearFieldTexts(app.list);
    app.list.FieldText[1] = std::to_string(int64_t{highest} + 1);
    app.list.FieldText[4] = "Baker";
    EXPECT_EQ(SaveRecord(app), SaveOutcome::kNotSaved) << highest;
    t.pc.keys = &t.keys;
    EXPECT_TRUE(alert_seen) << highest;
    EXPECT_EQ(app.HighestId, highest) << highest;
    EXPECT_EQ(host::testing::ReadFileBytes(Base() + ".LST"), list_before) << highest;
    EXPECT_EQ(NameKeys(), names_before) << highest;

    // The form is not even offered.
    bool notice_seen = false;
    testing::SnoopingKeys look(t.keys, [&] { notice_seen |= t.Row(10).find(kListFullNotice) != std::string::npos; });
    t.pc.keys = &look;
    t.keys.Script("{Enter}");
    NewRecords(app);
    t.pc.keys = &t.keys;
    EXPECT_TRUE(notice_seen) << highest;
    EXPECT_EQ(t.keys.remaining(), 0u) << highest;
    EXPECT_EQ(host::testing::ReadFileBytes(Base() + ".LST"), list_before) << highest;
  }
  // One below the limit the last indexable ID is still issued.
  data::AddressList& list = app.list;
  list.Record = data::MakeHeaderRecord(999998, 0);
  ASSERT_EQ(data::WriteRecord(list, 1), 0);
  ReadHighestId();
  EXPECT_EQ(Stored(AddPerson("Last")).IdNumber, 999999);
  Rebuild();
  index::FindNumber(app.list, app.indexes, index::NumberKey(999999));
  EXPECT_EQ(app.list.Status, 0);
}

}  // namespace
}  // namespace zant::records

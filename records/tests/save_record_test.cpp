// Saving: the slot, the keys and the header; a refused write changes
// nothing.
#include <string>

#include "records/edit_delete.h"
#include "records/new_records.h"
#include "records/tests/records_fixture.h"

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
  app.CurrentTask = std::string(shell::kTaskBrowse);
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
  app.CurrentTask = std::string(shell::kTaskBrowse);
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
  app.CurrentTask = std::string(shell::kTaskEdit);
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
  app.CurrentTask = std::string(shell::kTaskEdit);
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
  app.CurrentTask = std::string(shell::kTaskNewRecord);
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
  app.CurrentTask = std::string(shell::kTaskBrowse);
  data::RecordToTexts(app.list, 3);
  app.list.RecordNumber = 3;
  t.keys.Script("Y{Enter}");
  DeleteRecords(app);
  const auto names_before = NameKeys();

  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false});
  t.keys.Script("{Enter}");  // the alert
  app.CurrentTask = std::string(shell::kTaskNewRecord);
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
  app.CurrentTask = std::string(shell::kTaskNewRecord);
  index::ClearFieldTexts(app.list);
  app.list.FieldText[1] = "2";
  app.list.FieldText[4] = "Baker";
  EXPECT_EQ(SaveRecord(app), SaveOutcome::kFatal);
  ASSERT_EQ(file_errors.size(), 1u);
  EXPECT_EQ(file_errors[0].first, kTagSaveName);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
}

}  // namespace
}  // namespace zant::records

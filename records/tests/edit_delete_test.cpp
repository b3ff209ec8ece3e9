// Edit and erase from the records menu's letters E and D.
#include <string>
#include <vector>

#include "records/edit_delete.h"
#include "records/tests/records_fixture.h"

namespace zant::records {
namespace {

class EditDeleteTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (const char* name : {"Smith", "Adams", "Smithers"}) AddPerson(name);
  }
  // Names on the form each time " CORRECT RECORD? (Y/N): " is asked.
  std::vector<std::string> Run(void (*task)(state::App&), std::string_view current_task, const std::string& script) {
    std::vector<std::string> offered;
    testing::SnoopingKeys snoop(t.keys, [&] {
      if (t.Row(20).find("CORRECT RECORD?") != std::string::npos) offered.push_back(Field(6, 40, 30));
    });
    t.pc.keys = &snoop;
    t.keys.Script(script);
    app.CurrentTask = std::string(current_task);
    task(app);
    t.pc.keys = &t.keys;
    EXPECT_EQ(t.keys.remaining(), 0u);
    return offered;
  }
  static std::string Enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{Enter}";
    return keys;
  }
};

using Names = std::vector<std::string>;

TEST_F(EditDeleteTest, EditByPartOfTheNameInAnyCase) {
  // No number; 'smi' offers Smith, then (N) Smithers, which is edited; then
  // the next record is asked for, and F1 leaves.
  const Names offered = Run(EditRecords, state::kTaskEdit, "{Enter}smi{Enter}NY{Down}Main St" + Enters(12) + "Y{F1}");
  EXPECT_EQ(offered, (Names{"Smith", "Smithers"}));
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(4).Street)), "Main St");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(2).Street)), "");
}

TEST_F(EditDeleteTest, EditByNumberAndUnknownNumbers) {
  const Names offered = Run(EditRecords, state::kTaskEdit, "77{Enter}{Enter}2{Enter}Y{Down}{Down}Oslo" + Enters(11) + "Y{F1}");
  EXPECT_EQ(offered, (Names{"Adams"}));
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(3).City)), "Oslo");
}

TEST_F(EditDeleteTest, APrefixWithNoNameGivesTheNoMatchNotice) {
  bool notice = false;
  testing::SnoopingKeys snoop(t.keys, [&] { notice |= t.Row(20).find("END OF FILE - NO MATCH FOUND") != std::string::npos; });
  t.pc.keys = &snoop;
  t.keys.Script("{Enter}zed{Enter}{Enter}{F1}");
  app.CurrentTask = std::string(state::kTaskEdit);
  EditRecords(app);
  EXPECT_TRUE(notice);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(EditDeleteTest, DeleteRemovesBothKeysAndLeavesAnErasedSlot) {
  const data::AddressRecord adams = Stored(3);
  const Names offered = Run(DeleteRecords, state::kTaskDelete, "2{Enter}YY{Enter}");
  EXPECT_EQ(offered, (Names{"Adams"}));
  const data::AddressRecord erased = Stored(3);
  EXPECT_TRUE(data::IsErasedRecord(erased));
  EXPECT_EQ(erased.IdNumber, -2);
  EXPECT_EQ(erased.EntryDate, data::kNoDateNumber);
  EXPECT_EQ(erased, data::MakeErasedRecord(2));
  const auto names = NameKeys();
  EXPECT_EQ(names.count(index::NameKey(adams, 3)), 0u);
  EXPECT_EQ(names.at(ErasedSlotKey(3)), 3u);
  EXPECT_EQ(NumberKeys().count(index::NumberKey(2)), 0u);
  index::FindNumber(app.list, app.indexes, index::NumberKey(2));
  EXPECT_EQ(app.list.Status, 1);
}

TEST_F(EditDeleteTest, DeleteAsksAgainForAnEmptyOrUnknownNumberAndNKeepsTheRecord) {
  // Empty: the alert (Enter); 9: no match (a key); 1: Smith, N; then F1.
  const Names offered = Run(DeleteRecords, state::kTaskDelete, "{Enter}{Enter}9{Enter}{Enter}1{Enter}N{F1}");
  EXPECT_EQ(offered, (Names{"Smith"}));
  EXPECT_TRUE(data::IsLiveRecord(Stored(2)));
  // Y to the record, N to erasing it: back to the number.
  Run(DeleteRecords, state::kTaskDelete, "1{Enter}YN{F1}");
  EXPECT_TRUE(data::IsLiveRecord(Stored(2)));
  EXPECT_EQ(NumberKeys().at(index::NumberKey(1)), 2u);
}

TEST_F(EditDeleteTest, AnIndexFailureWhileErasingGoesToTheFileErrorScreen) {
  int status = 0;
  index::CloseIndex(app.indexes.names, status);
  app.CurrentTask = std::string(state::kTaskBrowse);
  data::RecordToTexts(app.list, 3);
  app.list.RecordNumber = 3;
  t.keys.Script("Y");
  DeleteRecords(app);
  ASSERT_EQ(file_errors.size(), 1u);
  EXPECT_EQ(file_errors[0].first, kTagEraseName);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
  // The erased record was written first; the error screen's rebuild of the
  // indexes then agrees with the file.
  EXPECT_TRUE(data::IsErasedRecord(Stored(3)));
}

TEST_F(EditDeleteTest, AFailedWriteErasesNothingAndSaysSo) {
  const data::AddressRecord adams = Stored(3);
  const auto names_before = NameKeys();
  const auto numbers_before = NumberKeys();
  bool refused = false;
  bool deleted = false;
  testing::SnoopingKeys snoop(t.keys, [&] {
    refused |= t.Row(data::kNoDiskSpaceRow).find(kEraseFailedMessage) != std::string::npos;
    deleted |= t.Row(20).find("RECORD HAS BEEN DELETED") != std::string::npos;
  });
  t.pc.keys = &snoop;
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, true});
  app.CurrentTask = std::string(state::kTaskBrowse);
  data::RecordToTexts(app.list, 3);
  app.list.RecordNumber = 3;
  t.keys.Script("Y{Enter}");  // erase it; the alert
  DeleteRecords(app);
  dos.ClearFaults();
  t.pc.keys = &t.keys;

  EXPECT_TRUE(refused);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(Stored(3), adams);
  EXPECT_EQ(NameKeys(), names_before);
  EXPECT_EQ(NumberKeys(), numbers_before);
  EXPECT_TRUE(file_errors.empty());
}

TEST_F(EditDeleteTest, NoAtTheEditQuestionFromTheMenuAsksForARecordAgain) {
  // Smith by number, Enter through the form, N: the number again; F1.
  const Names offered = Run(EditRecords, state::kTaskEdit, "1{Enter}Y{Enter}Oslo" + Enters(12) + "N{F1}");
  EXPECT_EQ(offered, (Names{"Smith"}));
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(2).Street)), "");
  EXPECT_NE(t.Row(20).find("EDIT: Type Address Number"), std::string::npos);
}

// Numbers wider than their fields once shown as texts (an eight-digit
// telephone with its dash, or numbers from a list made elsewhere) are
// neither cut by an edit that passes over them nor hidden from one that
// changes them.
TEST_F(EditDeleteTest, AnEditKeepsNumbersWiderThanTheirFields) {
  data::AddressRecord smith = Stored(2);
  smith.AreaCode1 = 1234;
  smith.Phone1 = 12345678;
  smith.AreaCode2 = 302;
  smith.Phone2 = 123456789;
  app.list.Record = smith;
  ASSERT_EQ(data::WriteRecord(app.list, 2), 0);

  std::string on_form;
  testing::SnoopingKeys snoop(t.keys, [&] {
    if (t.Row(20).find("Telephone") != std::string::npos && on_form.empty()) on_form = t.Text(13, 16, 8);
  });
  t.pc.keys = &snoop;
  t.keys.Script("1{Enter}Y" + Enters(13) + "Y{F1}");
  app.CurrentTask = std::string(state::kTaskEdit);
  EditRecords(app);
  EXPECT_EQ(on_form, "12345678");
  EXPECT_EQ(Stored(2), smith);

  // The last digit of telephone 1 changed: all eight are there to edit.
  t.keys.Script("1{Enter}Y" + Enters(7) + "{Backspace}9" + Enters(6) + "Y{F1}");
  EditRecords(app);
  t.pc.keys = &t.keys;
  EXPECT_EQ(t.keys.remaining(), 0u);
  smith.Phone1 = 12345679;
  EXPECT_EQ(Stored(2), smith);
  EXPECT_EQ(NumberKeys().at(index::NumberKey(1)), 2u);
}

}  // namespace
}  // namespace zant::records

// The records menu and the field constants menu.
#include <string>

#include "records/records_menu.h"
#include "records/tests/records_fixture.h"

namespace zant::records {
namespace {

using RecordsMenuTest = testing::RecordsTest;

TEST_F(RecordsMenuTest, BrowseEraseAndEditNeedRecords) {
  int boxes = 0;
  testing::SnoopingKeys snoop(t.keys, [&] {
    if (t.Row(11).find("NO RECORDS IN FILE - USE SELECTION 'A':") != std::string::npos) ++boxes;
  });
  t.pc.keys = &snoop;
  t.keys.Script("BYD{Enter}EY{F1}");
  RecordsMenu(app);
  EXPECT_EQ(boxes, 3);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF1);
  EXPECT_GE(t.pc.tones.size(), 3u);
}

TEST_F(RecordsMenuTest, TheMenuShowsTheFileAndItsAddressCount) {
  AddPerson("Adams");
  AddPerson("Baker");
  t.keys.Script("{F1}");
  RecordsMenu(app);
  EXPECT_NE(t.Row(5).find("MAIL.LST = 2 Records "), std::string::npos);
  EXPECT_EQ(t.Attr(5, 40), kit::kAttrBlackOnGrey);
}

TEST_F(RecordsMenuTest, NewRecordsFromTheMenuNumberOnFromTheHeader) {
  AddPerson("Adams");
  // A: one new record, F1 back to the menu, F1 leaves.
  std::string script = "ACole{Enter}";
  for (int i = 0; i < 14; ++i) script += "{Enter}";
  script += "Y{F1}{F1}";
  t.keys.Script(script);
  app.HighestId = 0;  // the menu reads it from the header
  RecordsMenu(app);
  EXPECT_EQ(Stored(3).IdNumber, 2);
  EXPECT_EQ(Stored(1).LastMailDate, 2);
}

TEST_F(RecordsMenuTest, F10InATaskEndsTheMenu) {
  t.keys.Script("A{F10}");
  RecordsMenu(app);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(RecordsMenuTest, ConstantsAreSetThenPreFillNewRecords) {
  // C, A: attention and city, Enter to the end, Y; then A: a record taking
  // the constants; F1 twice.
  std::string script = "CAAttn: Buyer{Enter}{Enter}Dover";
  for (int i = 0; i < 11; ++i) script += "{Enter}";
  script += "YAEast{Enter}";
  for (int i = 0; i < 14; ++i) script += "{Enter}";
  script += "Y{F1}{F1}";
  t.keys.Script(script);
  RecordsMenu(app);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(app.Constants[6], "Attn: Buyer");
  EXPECT_EQ(app.Constants[8], "Dover");
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Attention)), "Attn: Buyer");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.City)), "Dover");
}

TEST_F(RecordsMenuTest, LeavingTheConstantsMenuWithF1ClearsThem) {
  app.Constants[8] = "Dover";
  t.keys.Script("C{F1}{F1}");
  RecordsMenu(app);
  EXPECT_EQ(app.Constants[8], "");
}

TEST_F(RecordsMenuTest, NoAtTheConstantsQuestionKeepsTheTextsTyped) {
  std::string script = "CA{Enter}{Enter}Dover";
  for (int i = 0; i < 11; ++i) script += "{Enter}";
  script += "N";
  for (int i = 0; i < 13; ++i) script += "{Enter}";
  script += "Y{F1}";
  t.keys.Script(script);
  RecordsMenu(app);
  EXPECT_EQ(app.Constants[8], "Dover");
  EXPECT_EQ(t.keys.remaining(), 0u);
}

}  // namespace
}  // namespace zant::records

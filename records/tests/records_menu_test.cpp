// The records menu and the field constants menu.
#include <string>
#include <vector>

#include "kit/display_screen.h"
#include "records/constants_menu.h"
#include "forms/record_form.h"
#include "records/records_menu.h"
#include "forms/task_keys.h"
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

// The record form starts the title-bar clock; back at the records menu and
// at the constants menu it must not go on writing over them.
TEST_F(RecordsMenuTest, TheFormsClockStopsAtTheRecordsAndConstantsMenus) {
  std::vector<std::string> overwritten;
  testing::SnoopingKeys snoop(t.keys, [&] {
    const bool records_menu = t.Row(8).find("RECORDS MENU") != std::string::npos;
    const bool constants_menu = t.Row(2).find("CONSTANT MENU") != std::string::npos;
    if (!records_menu && !constants_menu) return;
    const std::string where = records_menu ? "records menu" : "constants menu";
    // Both menus keep the cells of row 2 right of the title as their
    // screen has them: blanks in the row's colours.
    if (t.Text(2, 72, 8) != std::string(8, ' ')) overwritten.push_back(where + ": " + t.Text(2, 72, 8));
    for (int col = 72; col <= 79; ++col) {
      if (t.Attr(2, col) != t.Attr(2, 80)) overwritten.push_back(where + " colour at " + std::to_string(col));
    }
  });
  t.pc.keys = &snoop;
  // A new record's form, F1; the menu waits; C, the constants menu waits;
  // A, the form again, F1; the menu waits; F1.
  t.keys.Script("A{F1}").Pause(3000).Script("C").Pause(3000).Script("A{F1}").Pause(3000).Script("{F1}");
  RecordsMenu(app);
  EXPECT_FALSE(t.con.clock_running);
  // The constants menu on its own, reached while the form's clock runs.
  kit::ShowDisplayScreen(t.con, kit::Screen::kRecordForm);
  ASSERT_TRUE(t.con.clock_running);
  t.keys.Pause(3000).Script("B");
  ConstantsMenu(app);
  EXPECT_FALSE(t.con.clock_running);
  t.pc.keys = &t.keys;
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_TRUE(overwritten.empty()) << overwritten.front();
}

}  // namespace
}  // namespace zant::records

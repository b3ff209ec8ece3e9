// New records through the entry form, typed with scripted keys.
#include <string>

#include "records/new_records.h"
#include "records/tests/records_fixture.h"

namespace zant::records {
namespace {

class EntryFormTest : public testing::RecordsTest {
 protected:
  void RunNewRecords(const std::string& script) {
    t.keys.Script(script);
    app.CurrentTask = std::string(state::kTaskNewRecord);
    ReadHighestId();
    NewRecords(app);
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
  static std::string Enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{Enter}";
    return keys;
  }
};

TEST_F(EntryFormTest, EnterThroughEveryFieldSavesTheConstants) {
  const std::pair<int, std::string> constants[] = {
      {6, "Attn: Sales"}, {7, "1 Main St"}, {8, "Springfield"}, {9, "IL"},      {10, "62701"},
      {11, "USA"},        {12, "217"},      {13, "555-0100"},   {14, "12"},     {15, "312"},
      {16, "5550199"},    {17, "9"},        {18, "Net 30"},
  };
  for (const auto& [index, text] : constants) app.Constants[static_cast<size_t>(index)] = text;
  // Name, fields 5 to 18, Y; then F1 at the next record's name.
  RunNewRecords("Jones{Enter}" + Enters(14) + "Y{F1}");

  ASSERT_EQ(data::RecordCount(app.list), 2);
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.LastName)), "Jones");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Attention)), "Attn: Sales");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Street)), "1 Main St");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.City)), "Springfield");
  EXPECT_EQ(data::FieldBytes(r.State), "IL");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.ZipCode)), "62701");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Country)), "USA");
  EXPECT_EQ(r.AreaCode1, 217);
  EXPECT_EQ(r.Phone1, 5550100);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Extension1)), "12");
  EXPECT_EQ(r.AreaCode2, 312);
  EXPECT_EQ(r.Phone2, 5550199);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Extension2)), "9");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Comment)), "Net 30");
  EXPECT_EQ(r.IdNumber, 1);
  EXPECT_EQ(r.EntryDate, 20260314);
  EXPECT_EQ(r.LastMailDate, data::kNoDateNumber);

  // The next record starts with the constants on the form, the area codes
  // waiting for their fields, and the next ID.
  EXPECT_EQ(Field(8, 40, 30), "Attn: Sales");
  EXPECT_EQ(Field(13, 16, 8), "555-0100");
  EXPECT_EQ(Field(13, 11, 3), "");
  EXPECT_EQ(Field(4, 8, 6), "2");
  EXPECT_EQ(t.Text(4, 26, 8), "03/14/26");
}

TEST_F(EntryFormTest, PgDnFromTheNameGoesToTheCommentAndUpBackToExtensionTwo) {
  RunNewRecords("Lee{PgDn}memo{Up}77{Enter}{Enter}Y{F1}");
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Comment)), "memo");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Extension2)), "77");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Street)), "");
}

TEST_F(EntryFormTest, TelephoneGetsItsDashWhenTheFieldIsLeft) {
  const std::pair<std::string, std::string> cases[] = {
      {"5550123", "555-0123"}, {"555-0123", "555-0123"}, {"12", "12"}};
  for (const auto& [typed, shown] : cases) {
    // Name, fields 5 to 12, the phone; F1 in extension 1.
    RunNewRecords("Park{Enter}" + Enters(8) + typed + "{Enter}{F1}");
    EXPECT_EQ(Field(13, 16, 8), shown) << typed;
    EXPECT_EQ(app.list.FieldText[13], shown) << typed;
  }
  RunNewRecords("Park{Enter}" + Enters(8) + "5550123" + Enters(6) + "Y{F1}");
  EXPECT_EQ(Stored(2).Phone1, 5550123);
}

// Each telephone is left, entered again from the next field and left
// again before the record is saved: no typed digit may be lost on the way.
TEST_F(EntryFormTest, EveryTypedTelephoneDigitIsKept) {
  struct Case {
    std::string area;
    std::string typed;
    std::string shown;  // on the form once the field is left
    int32_t stored;
  };
  const Case cases[] = {
      {"", "12345678", "12345678", 12345678}, {"302", "5550123", "555-0123", 5550123},
      {"", "555.0199", "555.0199", 5550199},  {"1", "555-0199", "555-0199", 5550199},
      {"", "555/0199", "555/0199", 5550199},  {"302", "12345", "123-45", 12345},
      {"", "123", "123", 123},                {"", "(5)55012", "(5)55012", 555012},
      {"", "1234567", "123-4567", 1234567},
  };
  int32_t slot = 1;
  for (const Case& c : cases) {
    const std::string phone = c.typed + "{Enter}{Up}{Enter}";
    RunNewRecords("Park{Enter}" + Enters(7) + c.area + "{Enter}" + phone + "{Enter}" + c.area + "{Enter}" + phone +
                  "{Enter}{Enter}Y{F1}");
    const data::AddressRecord r = Stored(++slot);
    EXPECT_EQ(r.Phone1, c.stored) << c.typed;
    EXPECT_EQ(r.Phone2, c.stored) << c.typed;
    EXPECT_EQ(r.AreaCode1, data::LeadingNumber(c.area)) << c.typed;
    EXPECT_EQ(r.AreaCode2, data::LeadingNumber(c.area)) << c.typed;
    // The form of the next record shows what the last one had once left.
    RunNewRecords("Park{Enter}" + Enters(8) + c.typed + "{Enter}{F1}");
    EXPECT_EQ(Field(13, 16, 8), c.shown) << c.typed;
    EXPECT_EQ(app.list.FieldText[13], c.shown) << c.typed;
  }
}

TEST_F(EntryFormTest, StateIsShownAndStoredInUpperCase) {
  // Name, fields 5 to 8, "fl" in 9, fields 10 and 11; F1 in area code 1.
  RunNewRecords("Ruiz{Enter}" + Enters(4) + "fl" + Enters(3) + "{F1}");
  EXPECT_EQ(t.Text(11, 40, 2), "FL");
  RunNewRecords("Ruiz{Enter}" + Enters(4) + "fl" + Enters(10) + "Y{F1}");
  EXPECT_EQ(data::FieldBytes(Stored(2).State), "FL");
}

TEST_F(EntryFormTest, NoAtTheQuestionKeepsEveryTextAndStartsAgainAtTheName) {
  RunNewRecords("Kim{Enter}Ann{Enter}Elm St" + Enters(13) + "N" + Enters(15) + "Y{F1}");
  ASSERT_EQ(data::RecordCount(app.list), 2);
  const data::AddressRecord r = Stored(2);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.LastName)), "Kim");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.FirstName)), "Ann");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Attention)), "Elm St");
  EXPECT_EQ(r.IdNumber, 1);
}

TEST_F(EntryFormTest, AnEmptyNameIsRefused) {
  // The alert waits for Enter; the name is then asked again.
  RunNewRecords("{Enter}{Enter}Ng{Enter}{F1}");
  EXPECT_EQ(data::RecordCount(app.list), 1);
  EXPECT_EQ(app.list.FieldText[4], "Ng");
}

TEST_F(EntryFormTest, UpInTheFirstNameGoesBackToTheLastName) {
  RunNewRecords("Ito{Enter}{Up}{Backspace}{Backspace}{Backspace}Oda{Enter}" + Enters(14) + "Y{F1}");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(2).LastName)), "Oda");
}

TEST_F(EntryFormTest, F5ShowsTheAbbreviationsThenCountsAsUp) {
  std::string during;
  testing::SnoopingKeys snoop(t.keys, [&] {
    if (during.empty() && t.Row(20).find("Field NOT Printed") == std::string::npos &&
        t.Text(6, 40, 3) != "Ito") {
      during = t.Dump();
    }
  });
  t.pc.keys = &snoop;
  // Field 6: F5, a key to close the list; back in field 5, "x"; F1.
  RunNewRecords("Ito{Enter}Al{Enter}{F5}{Enter}x{Enter}{F1}");
  EXPECT_FALSE(during.empty());  // something else stood on the screen while the list was up
  EXPECT_EQ(app.list.FieldText[5], "Alx");
  EXPECT_EQ(Field(6, 40, 30), "Ito");
  EXPECT_EQ(t.Text(17, 28, 25), "F5 = Common Abbreviations");
  EXPECT_EQ(t.Attr(17, 28), kit::kAttrGreyOnBlue);
}

}  // namespace
}  // namespace zant::records

/*
 * Checks card texts and card bytes: which fields fill which text slots, the ID in seven positions,
 * and the lines of Rolodex (13) and index (18) cards. Records come from the fixture's RecordOf, so
 * each test gives only the fields it needs. Centred rebuilds a centred line with CardCentreColumn
 * so whole lines can be compared.
 */
#include "reports/card_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "reports/layout_line.h"
#include "reports/tests/layout_fixture.h"

namespace zant::reports {
namespace {

using testing::Person;
using testing::RecordOf;
using testing::Visible;

data::FieldTexts CardTextsOf(const Person& p) { return CardTexts(data::TextsOfRecord(RecordOf(p))); }

// A text starting at column c has c - 1 blanks before it.
std::string Centred(const std::string& text) {
  return std::string(static_cast<size_t>(CardCentreColumn(static_cast<int>(text.size())) - 1), ' ') + text;
}

TEST(CardTexts, NameCityAndTelephones) {
  const data::FieldTexts t = CardTextsOf({"Lee", "Ann", "Sales", "1 Elm St", "Springfield", "IL", "62701", "USA", 212,
                                          5550123, "12", 0, 0, "", "Met at fair", 123});
  EXPECT_EQ(t[4], "Lee, Ann");
  EXPECT_EQ(t[6], "Sales");
  EXPECT_EQ(t[7], "1 Elm St");
  EXPECT_EQ(t[8], "Springfield, IL 62701");
  // Area code, number and extension make one telephone text; the second telephone, all zero, shows
  // as a placeholder ending in a blank.
  EXPECT_EQ(t[13], "(212) 555-0123 12");
  EXPECT_EQ(t[16], "(---) No Phone #2 ");
}

TEST(CardTexts, EmptyAttentionMovesStreetAndCityUp) {
  const data::FieldTexts t = CardTextsOf({"Lee", "", "", "1 Elm St", "Rome", "", "", "Italy"});
  EXPECT_EQ(t[4], "Lee");
  EXPECT_EQ(t[6], "1 Elm St");
  EXPECT_EQ(t[7], "Rome ");
  // With no attention, the street moves to slot 6 and the city line to 7, leaving 8 empty; the
  // city line keeps its trailing blank with no state or ZIP.
  EXPECT_EQ(t[8], "");
  const data::FieldTexts blank_city = CardTextsOf({"Lee", "", "Att", "1 Elm St", "", "", "", ""});
  EXPECT_EQ(blank_city[8], "");
}

TEST(CardTexts, LongNamesAreCutTo33) {
  const data::FieldTexts t = CardTextsOf({std::string(30, 'L'), "Firstname"});
  // 30 letters of last name plus ", " plus one letter make 33 characters, so the first name is cut
  // to its initial.
  EXPECT_EQ(t[4], std::string(30, 'L') + ", F");
}

TEST(CardId, SevenPositionsWithCommas) {
  const std::vector<std::pair<int64_t, std::string>> cases{
      {123, "    123"}, {1234, "  1,234"}, {123456, "123,456"}, {999999, "999,999"},
      {1000000, "%1,000,000"}, {0, "      0"}};
  for (const auto& [id, text] : cases) EXPECT_EQ(CardIdText(id), text) << id;
}

TEST(CardBytes, RolodexCardLineByLine) {
  const data::FieldTexts t = CardTextsOf({"Lee", "Ann", "Sales", "1 Elm St", "Springfield", "IL", "62701", "USA", 212,
                                          5550123, "12", 0, 0, "", "Met at fair", 1234});
  const std::vector<std::string> lines = SplitLines(CardBytes(t, kRolodex));
  ASSERT_EQ(lines.size(), 13u);
  // ESC P and DC2 take no column; the name and 23 blanks fill 31 columns, and "  1,234" takes
  // columns 32 to 38.
  EXPECT_EQ(Visible(lines[0]), Visible("\x1bP\x12Lee, Ann" + std::string(23, ' ') + "  1,234"));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], Centred("Sales"));
  EXPECT_EQ(lines[3], Centred("1 Elm St"));
  EXPECT_EQ(lines[4], Centred("Springfield, IL 62701"));
  EXPECT_EQ(lines[5], Centred("USA"));
  EXPECT_EQ(lines[6], Centred("(212) 555-0123 12"));
  EXPECT_EQ(lines[7], Centred("(---) No Phone #2 "));
  EXPECT_EQ(lines[8], "");
  // The comment line starts with the SI control byte instead of being centred.
  EXPECT_EQ(lines[9], "\x0fMet at fair");
  for (size_t i = 10; i < 13; ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST(CardBytes, IndexCardHas18LinesAndAnEmptyAttentionLeavesAnEmptyLineFive) {
  const data::FieldTexts t = CardTextsOf({"Lee", "", "", "1 Elm St", "Rome", "", "00100", "Italy"});
  const std::vector<std::string> lines = SplitLines(CardBytes(t, kIndexCard));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[2], Centred("1 Elm St"));
  EXPECT_EQ(lines[3], Centred("Rome 00100"));
  EXPECT_EQ(lines[4], std::string(19, ' '));  // an empty text centred at column 20
}

TEST(CardBytes, ANameReachingColumn33PutsTheIdOnANewLine) {
  // Name lines of 32 or 33 characters leave no room for the ID, which moves to a line of its own
  // after 32 blanks, so the card grows to 14 lines. A 31-character name (27 + ", AB") keeps 13.
  for (size_t length : {32u, 33u}) {
    const std::string last(length - 4, 'N');
    const data::FieldTexts t = CardTextsOf({last, "AB", "", "", "", "", "", "", 0, 0, "", 0, 0, "", "", 7});
    const std::vector<std::string> lines = SplitLines(CardBytes(t, kRolodex));
    ASSERT_EQ(lines.size(), 14u) << length;
    EXPECT_EQ(lines[0], "\x1bP\x12" + last + ", AB");
    EXPECT_EQ(lines[1], std::string(32, ' ') + "      7");
  }
  const data::FieldTexts fits = CardTextsOf({std::string(27, 'N'), "AB"});
  EXPECT_EQ(SplitLines(CardBytes(fits, kRolodex)).size(), 13u);
}

TEST(TestCards, TwoCardsOfXs) {
  // Each test card is ten lines of DC2 and 40 X's, then three empty lines; two index cards make 36
  // lines.
  const std::string x_line = "\x12" + std::string(40, 'X');
  std::string rolodex;
  for (int card = 0; card < 2; ++card) {
    for (int i = 0; i < 10; ++i) rolodex += x_line + "\r\n";
    rolodex += "\r\n\r\n\r\n";
  }
  EXPECT_EQ(Visible(TestCardBytes(kRolodex)), Visible(rolodex));
  EXPECT_EQ(SplitLines(TestCardBytes(kIndexCard)).size(), 36u);
}

}  // namespace
}  // namespace zant::reports

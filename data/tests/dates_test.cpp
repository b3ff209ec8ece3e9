/*
 * Checks the date helpers: turning MM/DD/YY texts into YYYYMMDD keys and back, checking and
 * widening dates, writing dates and times into texts of a given length, and the form's date-field
 * check with its screen callbacks.
 */
#include "data/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zant::data {
namespace {

// Years 50-99 fall in the 1900s and 00-49 in the 2000s. A blank text, or one of spaces, becomes
// the no-date key 19500101, and the text itself is rewritten to the key's digits.
TEST(DateKeyTest, CenturyRuleAndNoDate) {
  struct Case {
    std::string text, key;
    int32_t number;
  };
  const std::vector<Case> cases = {
      {"03/21/95", "19950321", 19950321}, {"03/21/05", "20050321", 20050321},
      {"", "19500101", 19500101},         {"   ", "19500101", 19500101},
      {"12/31/49", "20491231", 20491231}, {"01/01/50", "19500101", 19500101},
      {"03/21/95  ", "19950321", 19950321},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(DateKey(text), c.number) << c.text;
    EXPECT_EQ(text, c.key) << c.text;
  }
}

TEST(KeyToDateTest, Table) {
  EXPECT_EQ(KeyToDate(19500101), "01/01/50");
  // A key of 0 or below shows as 01/01/50, the same as the no-date key.
  EXPECT_EQ(KeyToDate(0), "01/01/50");
  EXPECT_EQ(KeyToDate(-5), "01/01/50");
  EXPECT_EQ(KeyToDate(19500102), "01/02/50");
  EXPECT_EQ(KeyToDate(20050321), "03/21/05");
  EXPECT_EQ(KeyToDate(19991231), "12/31/99");
}

TEST(CheckDateTest, ExistingAndImpossibleDates) {
  struct Case {
    int month, day, year;
    int bad;
    int widened;
  };
  // Years 0-99 are widened by the same century rule before checking. 1900 is not a leap year but
  // 2000 is, and years outside 1900-9999 are bad (-1).
  const std::vector<Case> cases = {
      {2, 29, 1996, 0, 1996},  {2, 29, 2000, 0, 2000},  {2, 29, 1900, -1, 1900}, {2, 29, 1995, -1, 1995},
      {2, 29, 96, 0, 1996},    {2, 29, 0, 0, 2000},     {2, 28, 1995, 0, 1995},  {4, 31, 1995, -1, 1995},
      {6, 30, 1995, 0, 1995},  {11, 31, 95, -1, 1995},  {12, 31, 49, 0, 2049},   {1, 1, 50, 0, 1950},
      {13, 1, 95, -1, 1995},   {0, 1, 95, -1, 1995},    {1, 0, 95, -1, 1995},    {1, 32, 95, -1, 1995},
      {1, 1, 1899, -1, 1899},  {1, 1, 10000, -1, 10000}, {1, 1, 9999, 0, 9999},
  };
  for (const auto& c : cases) {
    int month = c.month, day = c.day, year = c.year, bad = 99;
    CheckDate(month, day, year, bad);
    EXPECT_EQ(bad, c.bad) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(year, c.widened) << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(ParseDateTest, TwoAndFourDigitYears) {
  int m = 0, d = 0, y = 0;
  ParseDate(m, d, y, "03/21/95");
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 21);
  EXPECT_EQ(y, 1995);
  ParseDate(m, d, y, "03/21/2005");
  EXPECT_EQ(y, 2005);
  // Unlike CheckDate, ParseDate widens 00 to 1900, not 2000.
  ParseDate(m, d, y, "02/29/00");
  EXPECT_EQ(y, 1900);
  ParseDate(m, d, y, "1");  // short text: missing digits count as 0
  EXPECT_EQ(m, 10);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(y, 1900);
}

// The text's length picks the form. A length of 8 gives a two-digit year; 10 or more gives a
// four-digit year written over the first ten characters. A shorter text stays as it was, and a
// two-digit year such as 95 is widened to 1995.
TEST(FormatDateTest, EightAndTenCharacters) {
  std::string eight(8, ' ');
  FormatDate(3, 1, 1995, eight);
  EXPECT_EQ(eight, "03/01/95");
  std::string ten(10, ' ');
  FormatDate(3, 1, 95, ten);
  EXPECT_EQ(ten, "03/01/1995");
  std::string short_text = "abc";
  FormatDate(3, 1, 95, short_text);
  EXPECT_EQ(short_text, "abc");
  std::string longer = "xxxxxxxxxxxx";
  FormatDate(12, 25, 2004, longer);
  EXPECT_EQ(longer, "12/25/2004xx");
}

// Five or seven characters get HH:MM only, eight also get seconds, and a four-character text is
// left as it was.
TEST(FormatTimeTest, LengthsDecideSeconds) {
  std::string five(5, ' ');
  FormatTime(9, 5, 7, five);
  EXPECT_EQ(five, "09:05");
  std::string seven = "HH:MMxx";
  FormatTime(9, 5, 7, seven);
  EXPECT_EQ(seven, "09:05xx");
  std::string eight(8, ' ');
  FormatTime(23, 59, 58, eight);
  EXPECT_EQ(eight, "23:59:58");
  std::string four = "abcd";
  FormatTime(1, 2, 3, four);
  EXPECT_EQ(four, "abcd");
}

TEST(TodayTextTest, FromTheMachineClock) {
  host::DateTime now;
  now.year = 2004;
  now.month = 2;
  now.day = 9;
  EXPECT_EQ(TodayText(now), "02/09/04");
  now.year = 1999;
  now.month = 12;
  now.day = 31;
  EXPECT_EQ(TodayText(now), "12/31/99");
}

class CheckDateFieldTest : public ::testing::Test {
 protected:
  int Check(std::string& text) {
    shown.clear();
    rejected = 0;
    return CheckDateField(text, 9, 20, screen);
  }
  std::vector<std::string> shown;
  int rejected = 0;
  // The first callback records each redrawn text and checks that it goes to row 9, column 20; the
  // second counts rejections.
  DateFieldScreen screen{[this](std::string_view t, int row, int col) {
                           EXPECT_EQ(row, 9);
                           EXPECT_EQ(col, 20);
                           shown.emplace_back(t);
                         },
                         [this] { ++rejected; }};
};

TEST_F(CheckDateFieldTest, Table) {
  struct Case {
    std::string in;
    int status;
    std::string out;
    bool redrawn;
  };
  // Six digits, with or without separators, are accepted and redrawn as MM/DD/YY. Short texts such
  // as 3/1/95 are refused without a redraw. Impossible dates, and 02/29/00 unlike 02/29/96, are
  // redrawn, refused and cleared. 01/01/50 means no date and is left alone.
  const std::vector<Case> cases = {
      {"01/01/50", 0, "01/01/50", false},  // no date: untouched, nothing drawn
      {"03/21/95", 0, "03/21/95", true},   {"032195", 0, "03/21/95", true},
      {"03-21-95", 0, "03/21/95", true},   {"03.21 95", 0, "03/21/95", true},
      {"030195", 0, "03/01/95", true},     {"13/01/95", 1, "", true},
      {"3/1/95", 1, "", false},            {"3195", 1, "", false},
      {"02/29/00", 1, "", true},           {"02/29/96", 0, "02/29/96", true},
      {"04/31/95", 1, "", true},           {"0:/01/95", 1, "", true},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(Check(text), c.status) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_EQ(rejected, c.status) << c.in;
    EXPECT_EQ(!shown.empty(), c.redrawn) << c.in;
  }
}


TEST(DateEdgesTest, CenturyWideningAndFourDigitYears) {
  struct Case {
    int year, widened, bad;
  };
  // Only 0-99 are two-digit years; anything else is checked as it stands.
  const std::vector<Case> cases = {{-1, -1, -1}, {100, 100, -1}, {1900, 1900, 0}, {49, 2049, 0}, {50, 1950, 0}};
  for (const auto& c : cases) {
    int month = 1, day = 1, year = c.year, bad = 0;
    CheckDate(month, day, year, bad);
    EXPECT_EQ(year, c.widened) << c.year;
    EXPECT_EQ(bad, c.bad) << c.year;
  }

  std::string ten(10, ' ');
  FormatDate(1, 2, 100, ten);
  EXPECT_EQ(ten, "01/02/2000");  // 100 or less gets 1900 added
  FormatDate(1, 2, 101, ten);
  // From 101 up the year is written as it stands, zero-padded to four digits.
  EXPECT_EQ(ten, "01/02/0101");
  std::string eight(8, ' ');
  FormatDate(12, 31, 2049, eight);
  EXPECT_EQ(eight, "12/31/49");

  // A date made by FormatDate reads back through DateKey and KeyToDate.
  std::string key = eight;
  // 2049 is written as 49, and DateKey reads that back into the 2000s.
  EXPECT_EQ(DateKey(key), 20491231);
  EXPECT_EQ(KeyToDate(20491231), "12/31/49");
  EXPECT_EQ(KeyToDate(19500102), "01/02/50");
}

}  // namespace
}  // namespace zant::data

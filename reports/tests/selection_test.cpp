/*
 * Checks the pure rules behind label selection and report output, with no list or screen involved.
 * AcceptForLabel gives an accept, skip or stop verdict for a record against a category range.
 * LabelStartKey gives the starting key and LeadingSignedNumber parses a number. The print file
 * estimate, number text and overwrite question are checked too. Range builds a selection as a
 * typed range would be stored, and Person builds a record holding only the fields the categories
 * compare.
 */
#include "reports/record_selection.h"

#include <gtest/gtest.h>

#include "reports/destination.h"
#include "reports/print_codes.h"

namespace zant::reports {
namespace {

// Builds a selection that is not all records; HighPrefix is the high value with trailing blanks
// cut, so a high of "SMITH  " gives the prefix "SMITH".
LabelSelection Range(char category, std::string low, std::string high) {
  LabelSelection s;
  s.AllRecords = false;
  s.Category = category;
  s.LowValue = low;
  s.HighValue = high;
  s.HighPrefix = high;
  while (!s.HighPrefix.empty() && s.HighPrefix.back() == ' ') s.HighPrefix.pop_back();
  return s;
}

// Fields not set here keep the values of a default-constructed record, so a missing area code
// stays 0.
data::AddressRecord Person(std::string last, std::string city = "", std::string state = "",
                           std::string zip = "", int16_t area = 0) {
  data::AddressRecord r;
  data::SetText(r.LastName, last);
  data::SetText(r.City, city);
  data::SetText(r.State, state);
  data::SetText(r.ZipCode, zip);
  r.AreaCode1 = area;
  return r;
}

struct AcceptCase {
  const char* what;
  LabelSelection selection;
  data::AddressRecord record;
  LabelVerdict verdict;
};

TEST(LabelSelection, AcceptsSkipsAndStopsByCategory) {
  // The cases expect the high bound to match as a prefix, so Smithers and SMITHSON pass
  // SMITH..SMITH while Smit is below the low and only skipped. Stop appears only for last names
  // past the high prefix (Smiti, Tate); a city above its range is merely skipped. A record with no
  // area counts as 0, so it passes a low of "0" or an empty low.
  const auto A = LabelVerdict::kAccept, S = LabelVerdict::kSkip, X = LabelVerdict::kStop;
  const std::vector<AcceptCase> cases = {
      {"all", LabelSelection{}, Person("Anyone"), A},
      {"SMITH..SMITH Smith", Range('A', "SMITH", "SMITH"), Person("Smith"), A},
      {"SMITH..SMITH Smithers", Range('A', "SMITH", "SMITH"), Person("Smithers"), A},
      {"SMITH..SMITH SMITHSON", Range('A', "SMITH", "SMITH"), Person("SMITHSON"), A},
      {"SMITH..SMITH Smithy-Jones", Range('A', "SMITH", "SMITH"), Person("Smithy-Jones"), A},
      {"SMITH..SMITH Smit", Range('A', "SMITH", "SMITH"), Person("Smit"), S},
      {"SMITH..SMITH Smiti", Range('A', "SMITH", "SMITH"), Person("Smiti"), X},
      {"SMITH..SMITH Tate", Range('A', "SMITH", "SMITH"), Person("Tate"), X},
      {"A..C CZERNY", Range('A', "A", "C"), Person("CZERNY"), A},
      {"A..C Doe", Range('A', "A", "C"), Person("Doe"), X},
      {"empty range", Range('A', "", ""), Person("Zzyzx"), A},
      {"city in", Range('B', "BOSTON", "BOSTON"), Person("X", "Boston"), A},
      {"city out", Range('B', "BOSTON", "BOSTON"), Person("X", "Albany"), S},
      {"city above does not stop", Range('B', "A", "B"), Person("X", "Chicago"), S},
      {"state", Range('C', "NY", "NY"), Person("X", "", "ny"), A},
      {"zip 10150", Range('D', "10100", "10199"), Person("X", "", "", "10150"), A},
      {"zip 10150-1234", Range('D', "10100", "10199"), Person("X", "", "", "10150-1234"), A},
      {"zip 10199-0001", Range('D', "10100", "10199"), Person("X", "", "", "10199-0001"), S},
      {"zip above exact high", Range('D', "10150", "10150"), Person("X", "", "", "10150-1234"), S},
      {"area 212", Range('E', "212", "212"), Person("X", "", "", "", 212), A},
      {"area 213", Range('E', "212", "212"), Person("X", "", "", "", 213), S},
      {"no area", Range('E', "212", "212"), Person("X"), S},
      {"no area, low 0", Range('E', "0", "212"), Person("X"), A},
      {"no area, empty low", Range('E', "", "212"), Person("X"), A},
  };
  for (const auto& c : cases) EXPECT_EQ(AcceptForLabel(c.selection, c.record), c.verdict) << c.what;
}

TEST(LabelSelection, StartKeyIsTheLowNameOnlyForLastNames) {
  // Only a category A range starts at its low name, with trailing blanks dropped and NULs padding
  // it to 34 bytes; every other selection starts from 34 blanks.
  EXPECT_EQ(LabelStartKey(LabelSelection{}), std::string(34, ' '));
  EXPECT_EQ(LabelStartKey(Range('B', "BOSTON", "BOSTON")), std::string(34, ' '));
  EXPECT_EQ(LabelStartKey(Range('A', "SMITH", "T")), "SMITH" + std::string(29, '\0'));
  EXPECT_EQ(LabelStartKey(Range('A', "SMITH   ", "T")), "SMITH" + std::string(29, '\0'));
}

TEST(LabelSelection, LeadingSignedNumber) {
  // The cases expect leading blanks to be skipped and a sign honoured. Parsing stops at the first
  // non-digit, gives 0 when no digit leads, and gives LONG_MAX when the digits overflow.
  const std::vector<std::pair<std::string, long>> cases = {
      {"", 0}, {"212", 212}, {" 212", 212}, {"-5", -5}, {"+7x", 7}, {"12ab3", 12}, {"ab", 0},
      {"99999999999999999999999", LONG_MAX}};
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingSignedNumber(text), value) << text;
}

TEST(ReportOutputRules, PrintFileEstimateRoundsHalvesToEven) {
  struct Case {
    int32_t bytes;
    int k;
    int32_t estimate;
  };
  // The cases fit bytes times k over ten, with halves going to even: 35*3 is 105, giving 10.5 and
  // then 10, and 45*3 is 135, giving 13.5 and then 14. INT32_MAX*6/10 is 1288490188.2, so the
  // product must not be held in 32 bits.
  for (const Case& c : std::vector<Case>{{26400, 3, 7920}, {26400, 6, 15840}, {26400, 2, 5280},
                                         {35, 3, 10}, {45, 3, 14}, {0, 6, 0}, {INT32_MAX, 6, 1288490188}})
    EXPECT_EQ(PrintFileEstimate(c.bytes, c.k), c.estimate) << c.bytes << " k=" << c.k;
}

TEST(ReportOutputRules, NumberTextAndQuestion) {
  // Zero and positive numbers take a blank where the sign would go, so 1 and -3 both come out two
  // characters wide.
  EXPECT_EQ(NumberText(1), " 1");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(OverwriteQuestion("PHONE.PRN"), "Output File 'PHONE.PRN' Already Exists! Overwrite? (Y/N):");
}

}  // namespace
}  // namespace zant::reports

/*
 * Checks the telephone list's header and entry bytes against lines built by hand, comparing
 * through Visible so that control codes can be read in a failure message. Each entry comes from a
 * Person turned into a record. The table covers blank, partial and overlong fields. The last test
 * checks the number text on its own, and the dashes an entry writes into blank extensions.
 */
#include "reports/phone_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "reports/layout_line.h"
#include "reports/tests/layout_fixture.h"

namespace zant::reports {
namespace {

using testing::Person;
using testing::RecordOf;
using testing::Visible;

// A named record is needed because building the entry can write into it, as the last test shows;
// only the bytes are returned.
std::string EntryOf(const Person& p) {
  data::AddressRecord r = RecordOf(p);
  return PhoneEntryBytes(r);
}

TEST(PhoneHeader, ColumnsOfTitleDateAndPage) {
  const std::vector<std::string> lines = SplitLines(PhoneHeaderBytes(1, "03/14/26"));
  ASSERT_EQ(lines.size(), 3u);
  // "P" takes column 1, the title columns 2 to 15, the date from 32, the
  // page text ends in column 79.
  EXPECT_EQ(Visible(lines[0]), Visible("\x12\x1bPTELEPHONE LIST" + std::string(16, ' ') + "PRINTED: 03/14/26" +
                                       std::string(22, ' ') + "PAGE #: 1"));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], std::string(78, '='));
  // The line opens with two control bytes, so column 70 is index 2 + 69. The nine-character "PAGE
  // #: 1" starts at column 71 and "PAGE #: 12" starts at 70; both end at column 79.
  EXPECT_EQ(SplitLines(PhoneHeaderBytes(12, "03/14/26"))[0].substr(2 + 69), "PAGE #: 12");
}

TEST(PhoneEntry, Table) {
  // Dashes stand for a missing area, number and extension in each 21-column phone field.
  const std::string none = "(---) -------- ------";
  struct Case {
    const char* what;
    Person person;
    std::string line;
  };
  // The name takes 32 columns plus a separating space: 25 N, ", " and 5 F make 32.
  const std::vector<Case> cases{
      {"no telephone data", {"Lee", "Ann"}, "Lee, Ann" + std::string(25, ' ') + none + std::string(3, ' ') + none},
      {"area 0, number given", {"Lee", "", "", "", "", "", "", "", 0, 5550123},
       "Lee" + std::string(30, ' ') + "(---) 555-0123 ------" + std::string(3, ' ') + none},
      {"five digits overlap", {"Lee", "", "", "", "", "", "", "", 212, 12345, "12"},
       "Lee" + std::string(30, ' ') + "(212) 123-2345 12    " + std::string(3, ' ') + none},
      {"name cut to 32", {std::string(25, 'N'), std::string(15, 'F')},
       std::string(25, 'N') + ", " + std::string(5, 'F') + " " + none + std::string(3, ' ') + none},
      {"first name field kept whole", {"Lee", "Ann", "", "", "", "", "", "", 0, 0, "", 415, 5551234, "9"},
       "Lee, Ann" + std::string(25, ' ') + none + std::string(3, ' ') + "(415) 555-1234 9     "},
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(EntryOf(c.person)), Visible(c.line + "\r\n")) << c.what;
}

TEST(PhoneEntry, NegativeNumbersPrintNothingAndBlankExtensionsAreDashedInTheRecord) {
  EXPECT_EQ(PhoneAreaText(-1), "");
  EXPECT_EQ(PhoneNumberText(-5), "");
  // The expected texts take the first three digits and the last four, so short numbers overlap:
  // 123 gives 123-123 and 12345 gives 123-2345.
  EXPECT_EQ(PhoneNumberText(123), "123-123");
  data::AddressRecord r = RecordOf({"Lee"});
  PhoneEntryBytes(r);
  EXPECT_EQ(data::FieldBytes(r.Extension1), "------");
  EXPECT_EQ(data::FieldBytes(r.Extension2), "------");
}

}  // namespace
}  // namespace zant::reports

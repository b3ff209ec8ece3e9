/*
 * Table tests of the listing helpers. PickLine builds a line of drive, 8.3 name, size and date, or
 * returns nothing for a name it cannot show. PickedName reads the name back from such a line, and
 * PatternWords and PatternDrive split the pattern text.
 */
#include "files/picker/pick_list.h"

#include <gtest/gtest.h>

namespace zant::files {
namespace {

struct LineCase {
  std::string drive, name;
  uint32_t size;
  std::optional<std::string> line;
};

class PickLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(PickLineTable, BuildsTheFixedLine) {
  const LineCase& c = GetParam();
  // The line is 34 columns: drive 2, name 8, dot, extension 3, size right-aligned in 7, three
  // blanks, date 8 and two blanks; 3, 7 and 1995 print as 03/07/95.
  EXPECT_EQ(PickLine(c.drive, c.name, c.size, 3, 7, 1995), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickLineTable,
    ::testing::Values(
        LineCase{"  ", "NAME.LST", 264, "  NAME    .LST    264   03/07/95  "},
        LineCase{"A:", "B.LS", 0, "A:B       .LS       0   03/07/95  "},
        LineCase{"  ", "README", 5, "  README  .         5   03/07/95  "},
        LineCase{"  ", " PADDED.TXT ", 1, "  PADDED  .TXT      1   03/07/95  "},
        LineCase{"  ", "BIG.DAT", 9999999, "  BIG     .DAT9999999   03/07/95  "},
        // Eight digits push the date one column right; the line keeps 34.
        LineCase{"  ", "HUGE.DAT", 12345678, "  HUGE    .DAT12345678   03/07/95 "},
        // Names the 8.3 line cannot show are left out, not cut to another name.
        LineCase{"  ", "ADDRESSES.LST", 1, std::nullopt},
        LineCase{"  ", "LONGNAME1", 1, std::nullopt},
        LineCase{"  ", "MY.LIST.LST", 1, std::nullopt},
        LineCase{"  ", "A.LIST", 1, std::nullopt},
        LineCase{"  ", "MY FILE.LST", 1, std::nullopt}));

TEST(PickedName, DropsEveryBlankOfTheNameColumns) {
  EXPECT_EQ(PickedName("  NAME    .LST    264   03/07/95  "), "NAME.LST");
  EXPECT_EQ(PickedName("C:NAME    .LST    264   03/07/95  "), "C:NAME.LST");
  // The blanks of an empty extension go too, but the dot stays.
  EXPECT_EQ(PickedName("  README  .         5   03/07/95  "), "README.");
}

TEST(PatternWords, SplitsAtRunsOfBlanks) {
  EXPECT_EQ(PatternWords(""), std::vector<std::string>{"*.*"});
  EXPECT_EQ(PatternWords("*.LST"), std::vector<std::string>{"*.LST"});
  EXPECT_EQ(PatternWords("A:*.LST  C:*.LST"), (std::vector<std::string>{"A:*.LST", "C:*.LST"}));
  // A trailing blank leaves an empty last word, and an empty text gives "*.*".
  EXPECT_EQ(PatternWords("*.LST "), (std::vector<std::string>{"*.LST", ""}));
}

TEST(PatternDrive, TakesTheTwoCharactersEndingAtTheColon) {
  EXPECT_EQ(PatternDrive("A:*.LST"), "A:");
  EXPECT_EQ(PatternDrive("c:\\DATA\\*.LST"), "c:");
  EXPECT_EQ(PatternDrive("*.LST"), "  ");
  // A colon in the first place has no character before it, so the drive stays two blanks.
  EXPECT_EQ(PatternDrive(":*.LST"), "  ");
}

}  // namespace
}  // namespace zant::files

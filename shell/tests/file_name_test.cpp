/*
 * Checks how a typed name becomes a list name: upper-cased, its last component's extension
 * replaced by .LST, and split into file and base names; it also checks how a drive letter is taken
 * from a name.
 */
#include <gtest/gtest.h>

#include "shell/workfile/file_name.h"

namespace zant::shell {
namespace {

struct NameCase {
  const char* typed;
  const char* file_name;
  const char* base_name;
};

class CompleteFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CompleteFileNameTest, CompletesToAnAddressFile) {
  const CompletedName name = CompleteFileName(GetParam().typed);
  EXPECT_EQ(name.file_name, GetParam().file_name);
  EXPECT_EQ(name.base_name, GetParam().base_name);
}

// Empty input gives the default ADDRESS list. A full stop in a folder name, or earlier in the last
// component, stays part of the name.
INSTANTIATE_TEST_SUITE_P(Names, CompleteFileNameTest,
                         ::testing::Values(NameCase{"", "ADDRESS.LST", "ADDRESS"},
                                           NameCase{"mylist", "MYLIST.LST", "MYLIST"},
                                           NameCase{"b:mylist.txt", "B:MYLIST.LST", "B:MYLIST"},
                                           NameCase{"LIST.", "LIST.LST", "LIST"},
                                           NameCase{"list.lst", "LIST.LST", "LIST"},
                                           // Only the last component's own extension counts.
                                           NameCase{"a.lst.old", "A.LST.LST", "A.LST"},
                                           NameCase{"x.lst.lst", "X.LST.LST", "X.LST"},
                                           NameCase{"mail.dir\\x.txt", "MAIL.DIR\\X.LST", "MAIL.DIR\\X"},
                                           NameCase{"my.lists/club", "MY.LISTS/CLUB.LST", "MY.LISTS/CLUB"},
                                           NameCase{"\x84rger", "\x84RGER.LST", "\x84RGER"}));

TEST(DriveOfTest, TakesTheLetterBeforeAColonElseTheCurrentDrive) {
  EXPECT_EQ(DriveOf("B:MYLIST.LST", "C"), "B");
  EXPECT_EQ(DriveOf("MYLIST.LST", "C"), "C");
  // A name with no colon falls back to the current drive, even when it is a single letter.
  EXPECT_EQ(DriveOf("X", "C"), "C");
}

}  // namespace
}  // namespace zant::shell

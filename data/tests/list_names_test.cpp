/*
 * Tests how a typed list name becomes the list's file names. ListBaseName drops one extension, and
 * only from the last path component. ListFileName puts ".LST" on that base, and ListFamilyFile
 * puts any family extension on a base. ListFileOfMember maps a family file back to its list's
 * file, or to an empty string when the extension is not known. Each parameterised case runs the
 * same typed name through both ListBaseName and ListFileName. The last test takes every pair of
 * typed names and checks that two different bases never produce a common file name, for every
 * family extension listed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/list_names.h"

namespace zant::data {
namespace {

// One typed name and the base it must give; the expected list file is that base with ".LST" added.
struct BaseCase {
  const char* name;
  const char* base;
};

class ListBaseNameTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(ListBaseNameTest, LooksAtTheLastComponentOnly) {
  EXPECT_EQ(ListBaseName(GetParam().name), GetParam().base);
  // The ".LST" added is upper case whatever case was typed, so "mylist.lst" must give
  // "mylist.LST".
  EXPECT_EQ(ListFileName(GetParam().name), std::string(GetParam().base) + ".LST");
}

// "B:MYLIST.TXT" loses ".TXT" while "B:CLUB" stays whole, so a colon ends no component. "A.B.C"
// gives "A.B" because only the last extension goes, "LIST." loses its bare full stop, and "X.LSTX"
// shows that any extension is dropped, not just ".LST".
INSTANTIATE_TEST_SUITE_P(
    Names, ListBaseNameTest,
    ::testing::Values(BaseCase{"MYLIST", "MYLIST"}, BaseCase{"MYLIST.LST", "MYLIST"},
                      BaseCase{"mylist.lst", "mylist"}, BaseCase{"B:MYLIST.TXT", "B:MYLIST"},
                      BaseCase{"LIST.", "LIST"}, BaseCase{"A.B.C", "A.B"},
                      // A full stop in a folder is no extension.
                      BaseCase{"MY.LISTS/CLUB", "MY.LISTS/CLUB"}, BaseCase{"MAIL.DIR\\X.TXT", "MAIL.DIR\\X"},
                      BaseCase{"MAIL.DIR\\CLUB", "MAIL.DIR\\CLUB"}, BaseCase{"B:CLUB", "B:CLUB"},
                      // ".LST" inside a name is part of the name.
                      BaseCase{"X.LST.LST", "X.LST"}, BaseCase{"MY.LST.OLD", "MY.LST"},
                      BaseCase{"MY.LST.NAM", "MY.LST"}, BaseCase{"X.LSTX", "X"}, BaseCase{"XLST", "XLST"},
                      BaseCase{"DIR.LST\\CLUB", "DIR.LST\\CLUB"}, BaseCase{"", ""}));

// A family file is the base as given followed by the extension, so a base already ending in "LST"
// still gains one: "MY.LST" becomes "MY.LST.NUM".
TEST(ListFamilyTest, FamilyFilesAreTheBaseWithTheirExtension) {
  EXPECT_EQ(ListFamilyFile("B:MYLIST", kNameIndexExtension), "B:MYLIST.NAM");
  EXPECT_EQ(ListFamilyFile("MY.LST", kNumberIndexExtension), "MY.LST.NUM");
  EXPECT_EQ(ListFamilyFile("MY.LISTS/CLUB", kBackupExtension), "MY.LISTS/CLUB.BAK");
}

// The extension is recognised in either case ("club.bak", "c.$nx"). The result keeps the base's
// case with an upper-case ".LST", and "X.LST.NUM" leads to "X.LST.LST" because only the last
// extension is replaced. An unknown extension, or none, gives an empty string.
TEST(ListFamilyTest, AFamilyMemberLeadsBackToItsList) {
  const struct {
    const char* file;
    const char* list;
  } cases[] = {{"CLUB.NAM", "CLUB.LST"},     {"club.bak", "club.LST"},         {"CLUB.LST", "CLUB.LST"},
               {"X.LST.NUM", "X.LST.LST"},   {"A:\\D.DIR\\C.OLD", "A:\\D.DIR\\C.LST"}, {"C.TMP", "C.LST"},
               {"C.$$$", "C.LST"},           {"README.TXT", ""},               {"NOEXT", ""},
               {"MAIL.DIR\\NOEXT", ""},         {"C.$RN", "C.LST"},               {"c.$nx", "c.LST"},
               {"C.$NM", "C.LST"},           {"C.$NU", "C.LST"}};
  // The file name streamed after the check tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(ListFileOfMember(c.file), c.list) << c.file;
}

// The property everything else rests on: the files of two lists that
// differ in base name never coincide, whatever the user types.
TEST(ListFamilyTest, TwoListsNeverShareAFile) {
  // "MY" appears twice, and names such as "X", "X.LST" and "X.NAM" share the base "X"; the loop
  // skips pairs with equal bases, so only different bases are compared.
  const char* typed[] = {"X", "X.LST", "X.LST.LST", "X.NAM", "X.LST.OLD", "MY.LST.OLD", "MY", "MY.LST",
                         "X.", "MY.LISTS/CLUB", "MY", "A.B.C", "A.B", "A"};
  const std::string_view extensions[] = {kListExtension,   kNameIndexExtension,  kNumberIndexExtension,
                                         kBackupExtension, kOldListExtension,    kCleanedListExtension,
                                         kSuccessorExtension, kNameIndexSuccessorExtension,
                                         kNumberIndexSuccessorExtension, kRoughMergeExtension,
                                         kDuplicateIndexExtension};
  // Worked pair: "X" and "X.LST.OLD" give bases "X" and "X.LST", whose files are "X.LST", "X.NAM"
  // and so on against "X.LST.LST", "X.LST.NAM" and so on, and no two of these are equal.
  for (const char* a : typed) {
    for (const char* b : typed) {
      const std::string base_a = ListBaseName(a), base_b = ListBaseName(b);
      if (base_a == base_b) continue;
      std::set<std::string> files;
      for (std::string_view e : extensions) files.insert(ListFamilyFile(base_a, e));
      for (std::string_view e : extensions) EXPECT_EQ(files.count(ListFamilyFile(base_b, e)), 0u) << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace zant::data

/*
 * Checks how Dos turns DOS-style names into host paths and how it searches directories. Case
 * folding touches only the ASCII letters a-z, and wildcard patterns match name and extension as
 * DOS does. Each path component is matched against the host directory regardless of case, with
 * either separator, an optional drive prefix and a trailing dot meaning no extension. In these
 * tests, drives A and B are mapped to host directories through the ZANT_DRIVE_A and ZANT_DRIVE_B
 * environment variables. A search calls FindFirst, then FindNext until the status is nonzero, and
 * reads the current entry through the Found accessors in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/dos.h"
#include "host/dos/dos_wildcard.h"
#include "host/dos/tests/dos_test.h"

namespace zant::host {
namespace {

using PathTest = testing::DosTest;
using SearchTest = testing::DosTest;

// Only a-z change: CP437's letters (0x81 is "ü") and the locale's idea of
// case leave every other byte alone.
TEST(AsciiCase, OnlyTheLettersAToZChange) {
  // 0x81 passes through unchanged while the ASCII letters around it are upper-cased.
  EXPECT_EQ(AsciiUpperCase("m\x81ller-o'neil 12z"), "M\x81LLER-O'NEIL 12Z");
  EXPECT_EQ(AsciiUpperCase("\xe9\xe0\xff"), "\xe9\xe0\xff");
  EXPECT_TRUE(EqualIgnoringAsciiCase("Club.Lst", "CLUB.LST"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("\x81", "\x9a"));  // u-umlaut is not U-umlaut here
  EXPECT_FALSE(EqualIgnoringAsciiCase("CLUB", "CLUBS"));
}

TEST(DosPattern, Matches) {
  // In these cases "*" alone does not match a name with an extension while "*.*" matches one
  // without, "?" may match nothing at the end of the name part, and "MAIL.*" matches a bare MAIL.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.LST", "MAIL.LST", true},   {"*.LST", "mail.lst", true},     {"*.LST", "MAIL.BAK", false},
      {"*.LST", "LST", false},       {"*.*", "README", true},         {"*", "README", true},
      {"*", "MAIL.LST", false},      {"?AIL.LST", "MAIL.LST", true},  {"MAIL?.LST", "MAIL.LST", true},
      {"M?L.LST", "MAIL.LST", false}, {"MAIL.L*", "MAIL.LST", true},  {"*.LST", "a.long.name.lst", true},
      {"MAIL.LST", "MAIL.LSTX", false}, {"MAIL.*", "MAIL", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_detail::MatchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST_F(PathTest, ComponentsMatchRegardlessOfCaseAndSeparator) {
  std::filesystem::create_directories("Lists/Old");
  Write("Lists/Old/Mail.Lst", "m");
  for (const char* name : {"LISTS\\OLD\\MAIL.LST", "lists/old/mail.lst", "C:LISTS\\Old/MAIL.lst",
                           "Lists\\\\Old\\Mail.Lst"}) {
    // Every spelling reaches the same file: upper or lower case, backslash or slash, a doubled
    // separator, and a C: prefix with mixed separators.
    EXPECT_EQ(dos_.FileExists(name), -1) << name;
  }
  // An absolute host path after C: is resolved too, with the components below dir_ written in DOS
  // spelling.
  const std::string absolute = "C:" + (dir_ / "LISTS\\OLD\\MAIL.LST").string();
  EXPECT_EQ(dos_.FileExists(absolute), -1) << absolute;
}

TEST_F(PathTest, ExactMatchWinsOverOtherCase) {
  Write("data", "lower");
  Write("DATA", "upper");
  Handle h = -1;
  // With both data and DATA present, the exact spelling is chosen over a case-insensitive match.
  ASSERT_EQ(dos_.OpenFile("DATA", 0, 0, h), 0);
  char c[5] = {};
  uint32_t done = 0;
  int status = 0;
  dos_.ReadBlock(h, c, 5, done, status);
  dos_.CloseFile(h);
  EXPECT_EQ(std::string(c, 5), "upper");
}

TEST_F(PathTest, NewFileKeepsTheGivenLetters) {
  std::filesystem::create_directory("Lists");
  Handle h = -1;
  // The existing directory is found as Lists, while the new file keeps the letters it was given,
  // space included.
  ASSERT_EQ(dos_.CreateFile("LISTS\\New List.LST", 0, h), 0);
  dos_.CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists("Lists/New List.LST"));
  EXPECT_EQ(dos_.FileExists("lists\\new list.lst"), -1);
}

TEST_F(PathTest, TrailingDotMeansNoExtension) {
  Write("README", "text");
  EXPECT_EQ(dos_.FileExists("README."), -1);
  EXPECT_EQ(dos_.FileExists("readme."), -1);
  Handle h = -1;
  // The trailing dot is dropped on create, so the host file is named NOTES.
  ASSERT_EQ(dos_.CreateFile("NOTES.", 0, h), 0);
  dos_.CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists("NOTES"));
  EXPECT_EQ(dos_.DeleteFile("README."), 0);
  EXPECT_FALSE(std::filesystem::exists("README"));
}

// Host paths have the host's limits only: a name cut to fit a DOS buffer
// could be another file (a temporary name cut back to its target's).
TEST_F(PathTest, LongNamesAreNeverCut) {
  const std::string seventy_nine(79, 'N');
  Handle h = -1;
  // 79 N's plus .part is created in full; a cut name could become the 79-N name, which must not
  // exist.
  ASSERT_EQ(dos_.CreateFile(seventy_nine + ".part", 0, h), 0);
  dos_.CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists(seventy_nine + ".part"));
  EXPECT_FALSE(std::filesystem::exists(seventy_nine));
  EXPECT_EQ(dos_.FileExists(seventy_nine), 0);
  // HostPath keeps all 300 characters of a name in a directory that exists.
  EXPECT_EQ(dos_.HostPath(std::string(300, 'x'))->size(), 300u);
  // A component longer than the host allows is refused, never shortened.
  EXPECT_NE(dos_.CreateFile(std::string(300, 'x'), 0, h), 0);
  EXPECT_FALSE(std::filesystem::exists(std::string(255, 'x')));
}

TEST_F(PathTest, MappedDriveLetters) {
  std::filesystem::create_directories("stick/Backup");
  // setenv with overwrite 1 replaces any mapping already set; B is mapped to a directory that does
  // not exist.
  setenv("ZANT_DRIVE_A", (dir_ / "stick").c_str(), 1);
  setenv("ZANT_DRIVE_B", (dir_ / "no-such-dir").c_str(), 1);
  unsetenv("ZANT_DRIVE_Q");
  Handle h = -1;
  ASSERT_EQ(dos_.CreateFile("A:\\BACKUP\\MAIL.LST", 0, h), 0);
  dos_.CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists("stick/Backup/MAIL.LST"));
  EXPECT_EQ(dos_.FileExists("a:backup/mail.lst"), -1);
  // Unmapped Q gives kDosBadDrive, while B, mapped to a missing directory, gives kDosNotReady.
  EXPECT_EQ(dos_.OpenFile("Q:\\MAIL.LST", 0, 0, h), kDosBadDrive);
  EXPECT_EQ(dos_.OpenFile("B:\\MAIL.LST", 0, 0, h), kDosNotReady);
  // Renaming from drive A to drive C is refused with kDosNotSameDevice.
  EXPECT_EQ(dos_.RenameFile("A:\\BACKUP\\MAIL.LST", "C:MAIL.LST"), kDosNotSameDevice);
  EXPECT_FALSE(dos_.HostPath("Q:X").has_value());
  // The environment is process-wide, so the mappings are removed before the next test.
  unsetenv("ZANT_DRIVE_A");
  unsetenv("ZANT_DRIVE_B");
}

TEST_F(PathTest, HostPathNeedsTheDirectoryOnly) {
  std::filesystem::create_directory("Sub");
  // Only the directory has to exist: its host spelling Sub is used, and the file name that does
  // not exist yet is kept as given.
  EXPECT_EQ(dos_.HostPath("SUB\\NEW.TXT"), std::optional<std::string>("Sub/NEW.TXT"));
  EXPECT_FALSE(dos_.HostPath("NOPE\\NEW.TXT").has_value());
  EXPECT_FALSE(dos_.HostPath("").has_value());
}

std::vector<std::string> FindAll(Dos& dos, const std::string& pattern, int attributes) {
  std::vector<std::string> names;
  // Collects names until FindFirst or FindNext returns a nonzero status.
  for (int status = dos.FindFirst(pattern, attributes); status == 0; status = dos.FindNext()) {
    names.push_back(dos.FoundFullName());
  }
  return names;
}

TEST_F(SearchTest, FindsByPatternInNameOrder) {
  Write("b.lst", "12345");
  Write("A.LST", "1");
  Write("C.BAK", "1");
  Write("notes", "1");
  Write(".hidden.lst", "1");
  std::filesystem::create_directory("DIR.LST");
  // Results come sorted by name ignoring case. Without kAttrDirectory the directory DIR.LST is
  // left out, and without kAttrHidden the name starting with a dot is left out.
  EXPECT_EQ(FindAll(dos_, "*.LST", 0), (std::vector<std::string>{"A.LST", "b.lst"}));
  EXPECT_EQ(FindAll(dos_, "*.lst", kAttrDirectory), (std::vector<std::string>{"A.LST", "b.lst", "DIR.LST"}));
  EXPECT_EQ(FindAll(dos_, "*.*", 0), (std::vector<std::string>{"A.LST", "b.lst", "C.BAK", "notes"}));
  // With kAttrHidden the dot name is listed and sorts ahead of the letters.
  EXPECT_EQ(FindAll(dos_, "*.LST", kAttrHidden), (std::vector<std::string>{".hidden.lst", "A.LST", "b.lst"}));
  EXPECT_EQ(dos_.FindFirst("*.XYZ", 0), kDosNoMoreFiles);
  EXPECT_EQ(dos_.FindFirst("", 0), kDosPathNotFound);
  EXPECT_EQ(dos_.FindFirst("NODIR\\*.*", 0), kDosPathNotFound);
}

TEST_F(SearchTest, EntryDetails) {
  std::filesystem::create_directory("Sub");
  Write("Sub/MAIL.LST", std::string(5000, 'x'));
  int month = 12;
  // A successful SetFileDateTime leaves month at 12, which the ASSERT relies on.
  dos_.SetFileDateTime("SUB\\MAIL.LST", month, 31, 1999, 23, 59, 58);
  ASSERT_EQ(month, 12);
  ASSERT_EQ(dos_.FindFirst("C:SUB\\*.LST", 0), 0);
  EXPECT_EQ(dos_.FoundSize(), 5000u);
  EXPECT_EQ(dos_.FoundAttribute() & kAttrDirectory, 0);
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  dos_.FoundDate(month, day, year);
  dos_.FoundTime(hour, minute, second);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(year, 1999);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(minute, 59);
  EXPECT_EQ(second, 58);
  EXPECT_EQ(dos_.FindNext(), kDosNoMoreFiles);

  ASSERT_EQ(dos_.FindFirst("*.*", kAttrDirectory), 0);
  EXPECT_EQ(dos_.FoundFullName(), "Sub");
  EXPECT_EQ(dos_.FoundAttribute() & kAttrDirectory, kAttrDirectory);
}

TEST_F(SearchTest, SearchOnMappedDrive) {
  std::filesystem::create_directory("stick");
  Write("stick/COPY.LST", "x");
  setenv("ZANT_DRIVE_A", (dir_ / "stick").c_str(), 1);
  EXPECT_EQ(FindAll(dos_, "A:*.*", 0), std::vector<std::string>{"COPY.LST"});
  EXPECT_EQ(FindAll(dos_, "a:\\*.LST", 0), std::vector<std::string>{"COPY.LST"});
  unsetenv("ZANT_DRIVE_A");
  EXPECT_EQ(dos_.FindFirst("A:*.*", 0), kDosBadDrive);
}

TEST_F(SearchTest, FoundNameCopiesAtMostTwelveIntoLongEnoughText) {
  Write("MAILLIST.LST", "x");
  Write("a-very-long-list-name.lst", "x");
  Write("AB.LST", "x");
  // An 8-character text is too short, so FoundName changes neither the text nor the length.
  ASSERT_EQ(dos_.FindFirst("AB.LST", 0), 0);
  std::string short_text = "12345678";
  int length = -5;
  dos_.FoundName(short_text, length);
  EXPECT_EQ(short_text, "12345678");
  EXPECT_EQ(length, -5);
  std::string text(14, '.');
  // With room for 14 characters, the name is copied over the start and the remaining dots stay;
  // length is the number of characters copied.
  dos_.FoundName(text, length);
  EXPECT_EQ(text, "AB.LST........");
  EXPECT_EQ(length, 6);

  ASSERT_EQ(dos_.FindFirst("MAILLIST.LST", 0), 0);
  dos_.FoundName(text, length);
  EXPECT_EQ(text, "MAILLIST.LST..");
  EXPECT_EQ(length, 12);

  ASSERT_EQ(dos_.FindFirst("A-VERY*.LST", 0), 0);
  // A name longer than 12 characters is cut to its first 12, while FoundFullName still gives the
  // whole name.
  dos_.FoundName(text, length);
  EXPECT_EQ(text, "a-very-long-..");
  EXPECT_EQ(length, 12);
  EXPECT_EQ(dos_.FoundFullName(), "a-very-long-list-name.lst");
}

}  // namespace
}  // namespace zant::host

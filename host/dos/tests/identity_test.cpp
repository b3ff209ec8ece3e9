// Services for replacing files safely and telling one file from another:
// exclusive create, replacing rename, a second name, and file identity.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/dos.h"
#include "host/dos/tests/dos_test.h"

namespace zant::host {
namespace {

using IdentityTest = testing::DosTest;

// Every failing case must leave the handle at its 77 sentinel, unlike CreateFile, which writes its
// status there.
TEST_F(IdentityTest, CreateNewFileNeverTouchesAnExistingName) {
  Write("TAKEN.LST", "keep");
  // A dangling symbolic link counts as an existing name; the check on NOWHERE.LST shows that
  // CreateNewFile did not create the link's target through it.
  std::filesystem::create_symlink("NOWHERE.LST", "DANGLING.LST");
  struct Case {
    const char* name;
    int status;
  } cases[] = {{"TAKEN.LST", kDosFileExists},
               {"taken.lst", kDosFileExists},
               {"DANGLING.LST", kDosFileExists},
               {"", kDosPathNotFound},
               {"NODIR\\NEW.LST", kDosPathNotFound}};
  for (const Case& c : cases) {
    Handle h = 77;
    EXPECT_EQ(dos_.CreateNewFile(c.name, 0, h), c.status) << c.name;
    EXPECT_EQ(h, 77) << c.name;
  }
  EXPECT_EQ(Read("TAKEN.LST"), "keep");
  EXPECT_FALSE(Exists("NOWHERE.LST"));

  Handle h = -1;
  ASSERT_EQ(dos_.CreateNewFile("NEW.LST", 0, h), 0);
  uint32_t done = 0;
  int status = 0;
  dos_.WriteBlock(h, "ab", 2, done, status);
  dos_.CloseFile(h);
  EXPECT_EQ(Read("NEW.LST"), "ab");
}

TEST_F(IdentityTest, ReplaceFilePutsTheSuccessorInPlaceInOneStep) {
  Write("LIST.LST", "old");
  Write("LIST.$$$", "new");
  Handle before = -1;
  // before stays open on the old file, so the read further down can show it keeps its contents
  // after the rename over it.
  ASSERT_EQ(dos_.OpenFile("LIST.LST", 0, 0, before), 0);
  // The target is spelled in lower case, yet the result keeps the existing upper-case name
  // LIST.LST.
  ASSERT_EQ(dos_.ReplaceFile("LIST.$$$", "list.lst"), 0);
  EXPECT_EQ(Read("LIST.LST"), "new");
  EXPECT_FALSE(Exists("LIST.$$$"));
  // A handle on the replaced file still reads the old contents.
  char bytes[3] = {};
  uint32_t done = 0;
  int status = 0;
  dos_.ReadBlock(before, bytes, 3, done, status);
  EXPECT_EQ(std::string(bytes, done), "old");
  dos_.CloseFile(before);

  Write("FRESH.$$$", "x");
  EXPECT_EQ(dos_.ReplaceFile("FRESH.$$$", "FRESH.LST"), 0);  // no target yet
  EXPECT_EQ(Read("FRESH.LST"), "x");
  EXPECT_EQ(dos_.ReplaceFile("MISSING.$$$", "FRESH.LST"), kDosFileNotFound);
  EXPECT_EQ(dos_.ReplaceFile("", "FRESH.LST"), kDosPathNotFound);
  EXPECT_EQ(Read("FRESH.LST"), "x");
}

TEST_F(IdentityTest, ReplaceFileFailureLeavesBoth) {
  Write("LIST.LST", "old");
  Write("LIST.$$$", "new");
  // The first rename after this call fails with an I/O error, which ReplaceFile reports as
  // kDosNotReady.
  dos_.InjectFault(Fault{FaultOp::kRename, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.ReplaceFile("LIST.$$$", "LIST.LST"), kDosNotReady);
  EXPECT_EQ(Read("LIST.LST"), "old");
  EXPECT_EQ(Read("LIST.$$$"), "new");
}

TEST_F(IdentityTest, LinkFileGivesASecondNameAndNeverReplaces) {
  Write("LIST.LST", "data");
  Write("LIST.OLD", "older");
  EXPECT_EQ(dos_.LinkFile("LIST.LST", "LIST.OLD"), kDosFileExists);
  EXPECT_EQ(Read("LIST.OLD"), "older");
  EXPECT_EQ(dos_.LinkFile("MISSING.LST", "X.OLD"), kDosFileNotFound);
  ASSERT_EQ(dos_.LinkFile("list.lst", "SECOND.OLD"), 0);
  EXPECT_TRUE(dos_.SameFile("LIST.LST", "SECOND.OLD"));
  // The injected link fault is reported as kDosNotReady and must leave no THIRD.OLD behind.
  dos_.InjectFault(Fault{FaultOp::kLink, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.LinkFile("LIST.LST", "THIRD.OLD"), kDosNotReady);
  EXPECT_FALSE(Exists("THIRD.OLD"));
}

TEST_F(IdentityTest, SameFileSeesThroughLinksAndSpellings) {
  Write("INPUT.LST", "x");
  Write("OTHER.LST", "x");
  std::filesystem::create_directory("SUB");
  std::filesystem::create_symlink("INPUT.LST", "ALIAS.LST");
  std::filesystem::create_hard_link("INPUT.LST", "SUB/HARD.LST");
  std::filesystem::create_symlink("MISSING.LST", "DANGLING.LST");
  // Each case pairs two names with whether they must be the same file. The cases cover other case,
  // a dot-dot and backslash spelling, a symbolic link, a hard link in another directory and a
  // different file. Names that do not exist are never the same, even when compared with
  // themselves.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {{"INPUT.LST", "input.lst", true},       {"INPUT.LST", ".\\SUB\\..\\INPUT.LST", true},
               {"INPUT.LST", "ALIAS.LST", true},       {"INPUT.LST", "sub/hard.lst", true},
               {"INPUT.LST", "OTHER.LST", false},      {"MISSING.LST", "MISSING.LST", false},
               {"DANGLING.LST", "MISSING.LST", false}, {"", "", false}};
  for (const Case& c : cases) EXPECT_EQ(dos_.SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(IdentityTest, HandleIdentityMatchesTheNameItWasOpenedBy) {
  Write("LIST.LST", "x");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("LIST.LST", 0, 0, h), 0);
  FileId of_handle, of_name;
  ASSERT_EQ(dos_.HandleIdentity(h, of_handle), 0);
  ASSERT_EQ(dos_.FileIdentity("LIST.LST", of_name), 0);
  // A handle and the name it was opened by give the same FileId.
  EXPECT_EQ(of_handle, of_name);
  Write("LIST.$$$", "y");
  ASSERT_EQ(dos_.ReplaceFile("LIST.$$$", "LIST.LST"), 0);
  ASSERT_EQ(dos_.FileIdentity("LIST.LST", of_name), 0);
  // After ReplaceFile the name leads to a new file, while the still-open handle keeps the old
  // identity.
  EXPECT_FALSE(of_handle == of_name);
  dos_.CloseFile(h);
  EXPECT_EQ(dos_.HandleIdentity(-1, of_handle), kDosBadHandle);
  EXPECT_EQ(dos_.FileIdentity("GONE.LST", of_name), kDosFileNotFound);
}

}  // namespace
}  // namespace zant::host

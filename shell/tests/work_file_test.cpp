// Choosing the working file: completion, drives, creating, confirming,
// deleting lists without addresses, names that cannot be used, and a list
// another running copy holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "shell/loop/program.h"
#include "shell/tests/shell_fixture.h"
#include "shell/workfile/choose_work_file.h"

namespace zant::shell::testing {
namespace {

// Each test loads the real screens first, so the prompts and messages are drawn into the frames
// that Showed searches.
class WorkFileTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }
};

TEST_F(WorkFileTest, DriveLetterNamesTheMappedDirectory) {
  // Drive B is mapped to this directory through ZANT_DRIVE_B and unmapped right after the call, so
  // no other test sees the mapping.
  std::filesystem::create_directories(dir_ / "stick");
  ::setenv("ZANT_DRIVE_B", (dir_ / "stick").c_str(), 1);
  // After the name and Enter, Y answers the new-file question and creates the list.
  t.keys.Script("b:mylist.txt{Enter}Y");
  ChooseWorkFile(app);
  ::unsetenv("ZANT_DRIVE_B");
  EXPECT_EQ(app.FileName, "B:MYLIST.LST");
  EXPECT_EQ(app.BaseName, "B:MYLIST");
  EXPECT_EQ(app.list.FileDrive, "B");
  EXPECT_NE(app.list.ListHandle, data::kNoHandle);
  // Either name on disk passes: the test does not depend on whether the drive prefix is kept in
  // the stored name.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "stick" / "B:MYLIST.LST") ||
              std::filesystem::exists(dir_ / "stick" / "MYLIST.LST"));
  EXPECT_TRUE(shown.Showed("\"B:MYLIST.LST\""));
}

TEST_F(WorkFileTest, AnExistingFileIsAnnouncedWithItsAddressCount) {
  MakeList("ADDRESS.LST", 11);
  t.keys.Script("{Enter}Y");
  ChooseWorkFile(app);
  // The count shown is the record count less the header, so 12 records give 11.
  EXPECT_TRUE(shown.Showed(" File Contains 11 Records "));
  EXPECT_NE(app.list.ListHandle, data::kNoHandle);
}

TEST_F(WorkFileTest, AHeaderOnlyFileIsAnnouncedWithNoRecords) {
  MakeList("ADDRESS.LST", 0);
  t.keys.Script("{Enter}Y");
  ChooseWorkFile(app);
  // One header record less one gives 0; a negative result would also be shown as 0.
  EXPECT_TRUE(shown.Showed(" File Contains 0 Records "));
}

TEST_F(WorkFileTest, NoToAFileWithoutAddressesDeletesItAndItsIndexes) {
  MakeList("EMPTY.LST", 0);
  std::ofstream("EMPTY.NAM") << "x";
  std::ofstream("EMPTY.NUM") << "x";
  MakeList("KEEP.LST", 1);
  // N sends EMPTY.LST back to the prompt, whose next round closes it and, as it holds no address,
  // deletes it with its indexes; then KEEP is confirmed with Y.
  t.keys.Script("empty{Enter}Nkeep{Enter}Y");
  ChooseWorkFile(app);
  EXPECT_FALSE(Exists("EMPTY.LST"));
  EXPECT_FALSE(Exists("EMPTY.NAM"));
  EXPECT_FALSE(Exists("EMPTY.NUM"));
  EXPECT_EQ(app.FileName, "KEEP.LST");
}

TEST_F(WorkFileTest, NoToAFileWithAddressesKeepsIt) {
  MakeList("KEEP.LST", 1);
  t.keys.Script("keep{Enter}N{F10}");
  ChooseWorkFile(app);
  // With an address in it, N leaves the list's bytes as MakeList wrote them, and F10 at the prompt
  // returns with no working file open.
  EXPECT_EQ(File("KEEP.LST").size(), 528u);
  EXPECT_EQ(app.list.ListHandle, data::kNoHandle);
}

TEST_F(WorkFileTest, NoToANewFileCreatesNothingAndAsksAgain) {
  // N returns to the prompt before anything is created, and F10 there returns with that key code.
  t.keys.Script("fresh{Enter}N{F10}");
  ChooseWorkFile(app);
  EXPECT_FALSE(Exists("FRESH.LST"));
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
}

TEST_F(WorkFileTest, ChangingFilesAtTheMenuDeletesAListLeftWithoutAddresses) {
  // The default list is created with Y and never given an address, so changing files at the menu
  // closes and deletes it with its index files.
  RunLoop("{Enter}YC{F10}x");
  EXPECT_FALSE(Exists("ADDRESS.LST"));
  EXPECT_FALSE(Exists("ADDRESS.NAM"));
  EXPECT_FALSE(Exists("ADDRESS.NUM"));
}

TEST_F(WorkFileTest, AListOpenInAnotherRunningCopyIsRefusedAndLeftAlone) {
  MakeList("ADDRESS.LST", 2);
  const std::string before = File("ADDRESS.LST");
  host::Dos other;
  host::Handle held = data::kNoHandle;
  // A second Dos opens and locks the list as another running copy would; its handle is closed at
  // the end.
  ASSERT_EQ(other.OpenFile("ADDRESS.LST", 2, 0, held), 0);
  ASSERT_EQ(other.LockFile(held), 0);
  t.keys.Script("{Enter}{Enter}{F10}");
  ChooseWorkFile(app);
  EXPECT_TRUE(shown.Showed(kListInUseMessage));
  EXPECT_EQ(app.list.ListHandle, data::kNoHandle);
  EXPECT_EQ(File("ADDRESS.LST"), before);
  other.CloseFile(held);
}

struct BadNameCase {
  const char* label;
  const char* typed;
};

class BadNameTest : public WorkFileTest, public ::testing::WithParamInterface<BadNameCase> {};

// A name that is there but cannot be read is said to be so, never offered
// as a new list; a FIFO does not hang the prompt.
TEST_P(BadNameTest, ANameThatCannotBeReadIsRefusedClearly) {
  // Both unreadable names exist for every case; each case types one of them, a missing directory
  // or an unmapped drive.
  std::filesystem::create_directories(dir_ / "FOLDER.LST");
  ASSERT_EQ(mkfifo((dir_ / "PIPE.LST").c_str(), 0666), 0);
  t.keys.Script(std::string(GetParam().typed) + "{Enter}{Enter}{F10}");
  ChooseWorkFile(app);
  EXPECT_TRUE(shown.Showed(kCannotReadMessage));
  EXPECT_FALSE(shown.Showed(kCannotCreateMessage));
  // Every key is used, so opening the FIFO did not block the prompt.
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(app.list.ListHandle, data::kNoHandle);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ADDRESS.LST"));
}

// Each case is named by its label in the test output.
INSTANTIATE_TEST_SUITE_P(Names, BadNameTest,
                         ::testing::Values(BadNameCase{"directory", "folder.lst"},
                                           BadNameCase{"fifo", "pipe"},
                                           BadNameCase{"missing_directory", "nowhere\\list"},
                                           BadNameCase{"unmapped_drive", "q:list"}),
                         [](const auto& name_info) { return std::string(name_info.param.label); });

TEST_F(WorkFileTest, OddCharactersAndFullWidthNamesAreJustNames) {
  t.keys.Script("abcdefghijklmnopqrstuvwxyz1234{Enter}Y");
  ChooseWorkFile(app);
  EXPECT_EQ(app.FileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234.LST");
  EXPECT_NE(app.list.ListHandle, data::kNoHandle);
  // F10 at the prompt first closes the list just created, deleting it since it holds no address.
  t.keys.Script("{F10}");
  ChooseWorkFile(app);
  // Asterisk and question mark stay characters of the name rather than patterns.
  t.keys.Script("a*b?c{Enter}Y");
  ChooseWorkFile(app);
  EXPECT_EQ(app.FileName, "A*B?C.LST");
}

}  // namespace
}  // namespace zant::shell::testing

/*
 * Tests the fatal file error screen: the line that turns an engine status into text, the screen's
 * layout and clean-up, and the choices that end the run. The fixture opens a small ADDRESS.LST
 * with its indexes, sets status 4 and shows the screen under scripted keys. Each test then checks
 * what the chosen key did to the list, its backup and its index files. The convert-backups cases
 * cover a missing backup, a copy stopped by a full disk, and a list whose lock another program
 * holds.
 */
#include "shell/file_error/file_error_screen.h"

#include <gtest/gtest.h>

#include "data/list_lock.h"
#include "shell/tests/shell_fixture.h"
#include "shell/workfile/open_list.h"

namespace zant::shell {
namespace {

struct LineCase {
  int status;
  const char* text;
};

class FileErrorLineTest : public ::testing::TestWithParam<LineCase> {};

// Statuses 1 to 7 have their own texts. Any other value, such as 0, 8 or -1, falls back to the
// read/write text.
TEST_P(FileErrorLineTest, NamesTheEngineStatus) {
  EXPECT_EQ(FileErrorLine("ZANT-2(Index 1)", GetParam().status), std::string("ERROR: ZANT-2(Index 1)") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FileErrorLineTest,
                         ::testing::Values(LineCase{1, " - MATCHING KEY NOT FOUND "},
                                           LineCase{2, " - DUPLICATE KEY "},
                                           LineCase{3, " - CANNOT CREATE INDEX FILE"},
                                           LineCase{4, " - INDEX FILE Or INDEX ARRAY PROBLEM "},
                                           LineCase{5, " - SYSTEM READ/WRITE ERROR "},
                                           LineCase{6, " - GENERAL I/O ERROR "},
                                           LineCase{7, " - TOO MANY RECORDS IN FILE "},
                                           LineCase{0, " - SYSTEM READ/WRITE ERROR "},
                                           LineCase{8, " - SYSTEM READ/WRITE ERROR "},
                                           LineCase{-1, " - SYSTEM READ/WRITE ERROR "}));

class FileErrorScreenTest : public shell::testing::ShellTest {
 protected:
  // Opens a list of two addresses with its indexes, so the tests can check that the screen closes
  // the list and deletes both index files.
  void SetUp() override {
    ASSERT_TRUE(LoadScreens());
    MakeList("ADDRESS.LST", 2);
    app.FileName = app.FullName = "ADDRESS.LST";
    app.BaseName = "ADDRESS";
    ASSERT_EQ(dos.OpenFile("ADDRESS.LST", 2, 0, app.list.ListHandle), 0);
    shell::OpenWorkingList(app);
    ASSERT_TRUE(Exists("ADDRESS.NAM"));
    ASSERT_TRUE(app.indexes.open);
  }
  void Show(std::string_view script) {
    t.keys.Script(script);
    // Status 4 selects the index-problem text in the error line.
    app.list.Status = 4;
    FileErrorScreen(app, "ZANT-2(SaveData 2)");
    // Every scripted key must be consumed, and each choice must set an ending.
    EXPECT_EQ(t.keys.remaining(), 0u);
    ASSERT_TRUE(app.Ending);
  }
};

TEST_F(FileErrorScreenTest, ShowsTheErrorAndTheFileThenThrowsTheIndexesAway) {
  Show("1");
  EXPECT_TRUE(shown.Showed("ERROR: ZANT-2(SaveData 2) - INDEX FILE Or INDEX ARRAY PROBLEM"));
  EXPECT_TRUE(shown.Showed("Address File = ADDRESS.LST"));
  EXPECT_TRUE(shown.Showed("1:ReStart   2:ReBoot   3:ConvertBackUps   4:Exit:"));
  // The field at row 8, column 30 is drawn in yellow.
  EXPECT_EQ(t.Attr(8, 30), kit::kAttrYellow);
  EXPECT_FALSE(Exists("ADDRESS.NAM"));
  EXPECT_FALSE(Exists("ADDRESS.NUM"));
  EXPECT_EQ(app.list.ListHandle, data::kNoHandle);
  EXPECT_FALSE(app.indexes.open);
  // Leaving the screen sets the key code to F10.
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
}

struct ChoiceCase {
  const char* keys;
  const char* start_program;
  bool cleared;
};

class FileErrorChoiceTest : public FileErrorScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FileErrorChoiceTest, EndsTheRunAsChosen) {
  Show(GetParam().keys);
  // Only choice 1 names a program to start again here. Every choice ends with a non-zero status.
  EXPECT_EQ(app.Ending->start_program, GetParam().start_program);
  EXPECT_NE(app.Ending->exit_status, 0);
  // The error text on row 2 is gone only after choices 2 and 4, which clear the screen.
  const bool cleared = t.Row(2).find("ERROR:") == std::string::npos;
  EXPECT_EQ(cleared, GetParam().cleared);
}

// F10, Esc and an unknown key followed by F1 end the run without a restart and leave the screen as
// it was drawn.
INSTANTIATE_TEST_SUITE_P(Choices, FileErrorChoiceTest,
                         ::testing::Values(ChoiceCase{"1", "zant", false}, ChoiceCase{"2", "", true},
                                           ChoiceCase{"4", "", true}, ChoiceCase{"{F10}", "", false},
                                           ChoiceCase{"{Esc}", "", false}, ChoiceCase{"9{F1}", "", false}));

TEST_F(FileErrorScreenTest, ConvertBackupsRestoresTheListAndRestarts) {
  std::ofstream("ADDRESS.BAK") << "the backup";
  Show("3");
  EXPECT_EQ(File("ADDRESS.LST"), "the backup");
  EXPECT_EQ(app.Ending->start_program, "zant");
}

TEST_F(FileErrorScreenTest, AConvertThatCannotFinishLeavesTheListWhole) {
  // A 5000-byte backup makes the copy take real writes, so the injected disk-full fault stops it
  // partway.
  std::ofstream("ADDRESS.BAK") << std::string(5000, 'b');
  const std::string before = File("ADDRESS.LST");
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  Show("3");
  // The list keeps its old bytes and no ADDRESS.$$$ remains, so the restore is all or nothing.
  EXPECT_TRUE(File("ADDRESS.LST") == before);
  EXPECT_FALSE(Exists("ADDRESS.$$$"));
}

TEST_F(FileErrorScreenTest, ConvertBackupsWaitsForAnotherProgramsListAndLeavesIt) {
  std::ofstream("ADDRESS.BAK") << "the backup";
  const std::string before = File("ADDRESS.LST");
  host::Dos other_dos;
  // A lock taken through its own Dos stands for a second program holding the list.
  data::ListLock other(other_dos);
  ASSERT_EQ(other.Lock("ADDRESS.LST"), 0);
  Show("3");
  // The conversion leaves a list locked elsewhere as it was.
  EXPECT_TRUE(File("ADDRESS.LST") == before);
}

TEST_F(FileErrorScreenTest, ThrowsAwayOnlyItsOwnListsIndexes) {
  // A list named with ".LST" inside: its indexes are X.LST.NAM and .NUM.
  MakeList("X.LST.LST", 2);
  // X.NAM belongs to a different list named X. It must survive while this list's X.LST.NAM is
  // deleted.
  std::ofstream("X.NAM") << "another list's index";
  std::ofstream("X.LST.NAM") << "stale";
  app.FileName = app.FullName = "X.LST.LST";
  // The base name keeps the inner ".LST", so the index names are built from "X.LST".
  app.BaseName = "X.LST";
  Show("4");
  EXPECT_TRUE(shown.Showed("Address File = X.LST.LST"));
  EXPECT_FALSE(Exists("X.LST.NAM"));
  EXPECT_EQ(File("X.NAM"), "another list's index");
}

TEST_F(FileErrorScreenTest, ConvertBackupsWithoutABackupNeedsTwoKeysAndEnds) {
  const std::string before = File("ADDRESS.LST");
  // After choice 3, the missing-backup notice takes the Y and the x before the run ends, and the
  // list is left unchanged.
  Show("3Yx");
  EXPECT_TRUE(shown.Showed("MISSING *.BAK FILE - EXITING PROGRAM"));
  EXPECT_EQ(app.Ending->start_program, "");
  EXPECT_EQ(File("ADDRESS.LST"), before);
}

}  // namespace
}  // namespace zant::shell

// The exit sequence: the backup question and the backup, the stamps of the
// three files, the closing screen.
#include <gtest/gtest.h>

#include "shell/loop/program.h"
#include "shell/tests/shell_fixture.h"

namespace zant::shell::testing {
namespace {

// Fixture for the exit sequence, with the screens loaded before each test.
class ExitTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }

  // Runs the loop once more and answers how often the opening rebuilt the
  // indexes (the rebuild's prompt strip is screen 7).
  int RebuildsOfAnotherRun(std::string_view script) {
    // Clears the last run's ending so the loop can run again on the same app and files.
    app.Ending.reset();
    int rebuilds = 0;
    // Wraps the current screen hook and restores it afterwards, so the counting stays out of later
    // checks.
    auto show = t.con.show_screen;
    t.con.show_screen = [&rebuilds, show](int n) {
      if (n == 7) ++rebuilds;
      show(n);
    };
    RunLoop(script);
    t.con.show_screen = show;
    return rebuilds;
  }
};

// One answer typed at the backup question, and whether a new backup is expected from it.
struct BackupCase {
  const char* answer;
  bool backup;
};

class BackupAnswerTest : public ExitTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupAnswerTest, OnlyNoSkipsTheBackup) {
  MakeList("ADDRESS.LST", 3);
  std::ofstream("ADDRESS.BAK") << "an old backup";
  RunLoop(std::string("{Enter}Y{F10}") + GetParam().answer + "x");
  EXPECT_TRUE(shown.Showed("BACKUP THE DATA FILES? (Y/N):"));
  if (GetParam().backup) {
    // A backup that was made is a byte copy of the list and replaces the old backup.
    EXPECT_EQ(File("ADDRESS.BAK"), File("ADDRESS.LST"));
  } else {
    EXPECT_EQ(File("ADDRESS.BAK"), "an old backup");
  }
}

// Only N, in either case, skips the backup. Enter, Esc and the function keys all count as yes.
INSTANTIATE_TEST_SUITE_P(Answers, BackupAnswerTest,
                         ::testing::Values(BackupCase{"N", false}, BackupCase{"n", false}, BackupCase{"Y", true},
                                           BackupCase{"{Enter}", true}, BackupCase{"{Esc}", true},
                                           BackupCase{"{F1}", true}, BackupCase{"{F10}", true}));

// With no address after the header there is nothing to back up, so neither the question nor a
// backup file appears.
TEST_F(ExitTest, AListWithOnlyItsHeaderEndsWithoutTheQuestion) {
  RunLoop("{Enter}Y{F10}x");
  EXPECT_FALSE(shown.Showed("BACKUP THE DATA FILES?"));
  EXPECT_FALSE(Exists("ADDRESS.BAK"));
}

TEST_F(ExitTest, TheThreeFilesCarryTheSameStampOfTheExitMinute) {
  MakeList("ADDRESS.LST", 3);
  RunLoop("{Enter}Y{F10}Nx");
  for (const char* name : {"ADDRESS.LST", "ADDRESS.NAM", "ADDRESS.NUM"}) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    dos.FileDate(name, month, day, year);
    dos.FileTime(name, hour, minute, second);
    // Every field must match for all three files. The seconds are zero because the stamp holds
    // only the minute of the exit.
    EXPECT_EQ(year, 2025) << name;
    EXPECT_EQ(month, 3) << name;
    EXPECT_EQ(day, 14) << name;
    EXPECT_EQ(hour, 15) << name;
    EXPECT_EQ(minute, 9) << name;
    EXPECT_EQ(second, 0) << name;
  }
}

TEST_F(ExitTest, TheNextOpeningTrustsTheIndexesOfANormalExit) {
  MakeList("ADDRESS.LST", 3);
  RunLoop("{Enter}Y{F10}Nx");
  // Equal stamps from a normal exit let the next opening trust the indexes, so the rebuild strip
  // never appears.
  EXPECT_EQ(RebuildsOfAnotherRun("{Enter}Y{F10}Nx"), 0);
}

// A list changed outside the program (a toolbox job, another copy) and then
// left without being opened: its indexes were never checked against it, so
// the exit must not stamp them as belonging to it.
class LeftUncheckedTest : public ExitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeftUncheckedTest, TheNextOpeningRebuildsTheIndexes) {
  MakeList("ADDRESS.LST", 3);
  RunLoop("{Enter}Y{F10}Nx");
  // Resets the ending before the list is changed behind the program's back.
  app.Ending.reset();
  {
    std::ofstream grow("ADDRESS.LST", std::ios::binary | std::ios::app);
    // Appends one blank record's worth of bytes, so the list no longer agrees with its indexes.
    grow << std::string(data::kRecordLength, ' ');
  }
  // The script quits without the list being opened, so this exit must leave the stamps unequal and
  // the next run rebuilds exactly once.
  RunLoop(GetParam());
  EXPECT_EQ(RebuildsOfAnotherRun("{Enter}Y{F10}Nx"), 1);
}

INSTANTIATE_TEST_SUITE_P(Quits, LeftUncheckedTest,
                         ::testing::Values("{Enter}{F10}Nx", "{Enter}N{F10}x"));

TEST_F(ExitTest, AFailedBackupIsReportedAndTheExitGoesOn) {
  MakeList("ADDRESS.LST", 3);
  // A folder named ADDRESS.BAK cannot be written as a file, so the backup fails.
  std::filesystem::create_directories(dir_ / "ADDRESS.BAK");
  const state::ProgramEnd end = RunLoop("{Enter}Y{F10}Yxx");
  EXPECT_TRUE(shown.Showed("BACKUP FILE ERROR"));
  EXPECT_TRUE(shown.Showed("\"ADDRESS.BAK\""));
  // The failure is reported, but the exit still ends with status 0 and still stamps the indexes
  // like the list.
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
}

TEST_F(ExitTest, ABackupThatCannotFinishKeepsThePreviousOne) {
  MakeList("ADDRESS.LST", 3);
  std::ofstream("ADDRESS.BAK") << "an old backup";
  bool armed = false;
  // The callback runs as each key is read. The first time row 11 shows the backup question, it
  // arms a disk-full write fault, exactly once.
  LookingKeys keys(t.keys, [&] {
    if (!armed && t.Row(11).find("BACKUP THE DATA FILES?") != std::string::npos) {
      dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
      armed = true;
    }
  });
  t.pc.keys = &keys;
  RunLoop("{Enter}Y{F10}Yxx");
  EXPECT_TRUE(shown.Showed("BACKUP FILE ERROR"));
  // The stopped copy leaves the old backup whole and no ADDRESS.$$$ file behind.
  EXPECT_EQ(File("ADDRESS.BAK"), "an old backup");
  EXPECT_FALSE(Exists("ADDRESS.$$$"));
}

TEST_F(ExitTest, TheClosingScreenWaitsForAKeyWithTheCursorBelowIt) {
  RunLoop("{Enter}Y{F10}x");
  EXPECT_TRUE(shown.Showed("\"ZANT's HANDY ADDRESS PROGRAM\""));
  // The closing prompt is on row 16, and the cursor then waits at row 19, column 1.
  EXPECT_NE(t.Row(16).find("HIT ANY KEY TO EXIT PROGRAM:"), std::string::npos);
  EXPECT_EQ(t.cursor().row, 19);
  EXPECT_EQ(t.cursor().col, 1);
  EXPECT_EQ(t.cursor().first_line, 7);
  // The exit's F10 is still the last key code after the closing key.
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
}

}  // namespace
}  // namespace zant::shell::testing

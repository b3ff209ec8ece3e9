// The start-up order, the main menu and the main loop, run as the program
// runs them on the memory PC with scripted keys.
#include <gtest/gtest.h>

#include "shell/exit/exit_program.h"
#include "shell/loop/program.h"
#include "shell/menu/main_menu.h"
#include "shell/tests/shell_fixture.h"

namespace zant::shell::testing {
namespace {

// Fixture that runs the whole program, start-up included, with a loader for the fixture's screens
// and RefuseClock as the clock hook.
class MainLoopTest : public ShellTest {
 protected:
  // Scripted keys drive RunProgram. Keys left over mean the program ended before the script
  // expected it to.
  state::ProgramEnd Run(std::string_view script) {
    t.keys.Script(script);
    state::ProgramEnd end = RunProgram(
        app, [this](state::App&) { return LoadScreens(); }, RefuseClock);
    EXPECT_EQ(t.keys.remaining(), 0u) << "keys left over";
    return end;
  }
  // Counts the main menus shown.
  void CountMenus() {
    // Wraps the screen hook so that each showing of screen 1 is counted. It must be called before
    // the loop runs.
    ASSERT_TRUE(LoadScreens());
    auto show = t.con.show_screen;
    t.con.show_screen = [this, show](int n) {
      if (n == 1) ++menus;
      show(n);
    };
  }
  int menus = 0;
};

TEST_F(MainLoopTest, EnterAtTheEmptyPromptCreatesAddressLst) {
  // The first x passes the title. Enter at the empty name prompt takes ADDRESS.LST, E exits, and
  // the last x answers the closing screen.
  const state::ProgramEnd end = Run("x{Enter}YEx");
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.start_program, "");
  EXPECT_TRUE(shown.Showed("\"ADDRESS.LST\""));
  // 264 bytes is a list holding only its header.
  EXPECT_EQ(File("ADDRESS.LST").size(), 264u);
  EXPECT_TRUE(Exists("ADDRESS.NAM"));
  EXPECT_TRUE(Exists("ADDRESS.NUM"));
  // A header-only list gets no backup question, so no backup file is made.
  EXPECT_FALSE(Exists("ADDRESS.BAK"));
  EXPECT_EQ(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
  EXPECT_EQ(StampSum("ADDRESS.NUM"), StampSum("ADDRESS.LST"));
}

TEST_F(MainLoopTest, OldDosIsWarnedAboutOverTheBlankScreenBeforeTheTitle) {
  // An old reported DOS version triggers the warning.
  dos.SetReportedVersion(2, 11);
  // The extra leading Enter dismisses the warning before the title's key.
  Run("{Enter}x{F10}x");
  ASSERT_FALSE(shown.frames.empty());
  // The first frame must hold the warning and not the title, so the warning comes over the blank
  // screen.
  EXPECT_NE(shown.frames.front().find(std::string(kOldDosWarning)), std::string::npos);
  EXPECT_EQ(shown.frames.front().find("Version 1.4"), std::string::npos) << "the title came first";
  // The warning also sounds a tone.
  ASSERT_FALSE(t.pc.tones.empty());
}

TEST_F(MainLoopTest, CurrentDosGivesNoWarning) {
  Run("x{F10}x");
  EXPECT_FALSE(shown.Showed(kOldDosWarning));
}

TEST_F(MainLoopTest, MissingScreensFileEndsTheStartUp) {
  t.keys.Script("x");
  const state::ProgramEnd end = RunProgram(
      app,
      [this](state::App&) {
        // The loader is given only a screens file that does not exist, so loading fails.
        const std::vector<std::string> none = {(dir_ / "NOPE.OVL").string()};
        return screens::LoadScreens(t.con, none, screens_) == screens::LoadStatus::kOk;
      },
      RefuseClock);
  EXPECT_NE(end.exit_status, 0);
  // The error names ZANT.OVL, and start-up stops before any list is created.
  EXPECT_TRUE(shown.Showed("ZANT.OVL"));
  EXPECT_FALSE(Exists("ADDRESS.LST"));
}

struct MenuKeyCase {
  const char* keys;
  int menus;         // main menus shown before "E"
  bool refused_tone; // the 100 Hz tone of a refused key
};

class MainMenuKeyTest : public MainLoopTest, public ::testing::WithParamInterface<MenuKeyCase> {};

// Each navigation key ends the menu and shows it again, giving two menus. A q is refused with a
// tone, and the empty case goes straight to E.
TEST_P(MainMenuKeyTest, KeysThatEndTheMenuShowItAgain) {
  CountMenus();
  const std::string script = std::string("{Enter}Y") + GetParam().keys + "Ex";
  const state::ProgramEnd end = RunLoop(script);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(menus, GetParam().menus);
  // The closing screen beeps once at 100 Hz too.
  int beeps = 0;
  // Counts the 100 Hz tones: one from the closing screen, plus one for a refused key.
  for (const host::Tone& tone : t.pc.tones) beeps += tone.hertz == 100 ? 1 : 0;
  EXPECT_EQ(beeps, GetParam().refused_tone ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainMenuKeyTest,
                         ::testing::Values(MenuKeyCase{"{F1}", 2, false}, MenuKeyCase{"{Esc}", 2, false},
                                           MenuKeyCase{"{Up}", 2, false}, MenuKeyCase{"{Down}", 2, false},
                                           MenuKeyCase{"{PgUp}", 2, false}, MenuKeyCase{"{PgDn}", 2, false},
                                           MenuKeyCase{"q", 1, true}, MenuKeyCase{"", 1, false}));

TEST_F(MainLoopTest, F10AtTheMainMenuRunsTheExitSequenceAsEDoes) {
  CountMenus();
  const state::ProgramEnd end = RunLoop("{Enter}Y{F10}x");
  EXPECT_EQ(end.exit_status, 0);
  // F10 goes to the exit sequence with just the one menu shown.
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(shown.Showed("HIT ANY KEY TO EXIT PROGRAM:"));
  EXPECT_EQ(t.cursor().row, 19);
}

TEST_F(MainLoopTest, LowerCaseLettersWorkAsUpperCase) {
  CountMenus();
  const state::ProgramEnd end = RunLoop("{Enter}Yex");
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(menus, 1);
}

TEST_F(MainLoopTest, PrintOnAListWithOnlyItsHeaderShowsTheEmptyFileNotice) {
  ASSERT_TRUE(LoadScreens());
  // P on a header-only list shows the notice, and x dismisses it.
  RunLoop("{Enter}YPxEx");
  EXPECT_TRUE(shown.Showed("EMPTY ADDRESS DATA FILE"));
  EXPECT_TRUE(shown.Showed("*** USE MENU SELECTION 'A' ***"));
}

TEST_F(MainLoopTest, PrintOnAListWithAddressesSkipsTheNotice) {
  MakeList("ADDRESS.LST", 1);
  ASSERT_TRUE(LoadScreens());
  RunLoop("{Enter}YPEE{Enter}x");
  EXPECT_FALSE(shown.Showed("EMPTY ADDRESS DATA FILE"));
}

TEST_F(MainLoopTest, ToolboxMissingIsReportedAndTheUserStays) {
  MakeList("ADDRESS.LST", 3);
  ASSERT_TRUE(LoadScreens());
  // F finds no toolbox. Enter dismisses the notice, E exits, N declines the backup and x ends.
  const state::ProgramEnd end = RunLoop("{Enter}YF{Enter}ENx");
  EXPECT_TRUE(shown.Showed(kMissingToolboxMessage));
  EXPECT_EQ(end.start_program, "");
  // ToolboxNext stays 0, so there is no hand-over.
  EXPECT_EQ(app.ToolboxNext, 0);
}

TEST_F(MainLoopTest, ToolboxIsStartedWithoutTheBackupQuestionWhateverTheSize) {
  MakeList("ADDRESS.LST", 3);
  InstallToolbox();
  ASSERT_TRUE(LoadScreens());
  // The script ends at F because the run then ends with the toolbox named as the next program.
  const state::ProgramEnd end = RunLoop("{Enter}YF");
  EXPECT_EQ(end.start_program, "zanttool");
  EXPECT_FALSE(shown.Showed("BACKUP THE DATA FILES?"));
  EXPECT_FALSE(Exists("ADDRESS.BAK"));
  EXPECT_TRUE(shown.Showed("LOADING \"ZANTTOOL.EXE\" PROGRAM"));
  // The hand-over still stamps the indexes like the list.
  EXPECT_EQ(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
}

TEST_F(MainLoopTest, UtilitiesAskForTheWorkingFileAgain) {
  MakeList("ADDRESS.LST", 1);
  ASSERT_TRUE(LoadScreens());
  int prompts = 0;
  auto show = t.con.show_screen;
  t.con.show_screen = [&prompts, show](int n) {
    // Screen 8 is counted as the working-file prompt: once at start-up and once more after U,
    // which Esc leaves.
    if (n == 8) ++prompts;
    show(n);
  };
  RunLoop("{Enter}YU{Esc}{F10}x");
  EXPECT_EQ(prompts, 2);
}

}  // namespace
}  // namespace zant::shell::testing

/*
 * Runs the program as a small state machine. StartUp clears the screen, warns about an old DOS and
 * loads the screens. RunMainLoop then cycles between choosing the working file, opening its list,
 * the main menu and a follow-up step. After each step, FunctionKeys turns the last key into a
 * Flow: kEnd returns app.Ending, kToMenu jumps back to the menu, and kGoOn takes the step the
 * switch chose. Both entry paths install the app.FileError hook before the first task runs.
 */
#include "shell/loop/program.h"

#include "kit/display_screen.h"
#include "shell/file_error/file_error_screen.h"
#include "shell/exit/exit_program.h"
#include "shell/menu/main_menu.h"
#include "shell/menu/tasks.h"
#include "shell/workfile/choose_work_file.h"
#include "shell/workfile/open_list.h"

namespace zant::shell {
namespace {

// Exit status when the screens file cannot be loaded.
constexpr int kNoScreensExitStatus = 1;

// kNext is the step after a menu task has run: it only acts on the key the task left, then shows
// the menu again.
enum class Step { kChooseFile, kOpenList, kMenu, kNext };

// The one place the file error screen is wired: every task below the shell
// reaches it through this hook.
void InstallFileError(state::App& app) {
  // The lambda captures app by reference, so the hook is valid only while this App lives; the
  // status is stored in app.list.Status before FileErrorScreen runs.
  app.FileError = [&app](std::string_view tag, int status) {
    app.list.Status = status;
    FileErrorScreen(app, tag);
  };
}

// Acts on the letter chosen at the main menu; answers the next step.
Step Dispatch(state::App& app, const ClockSetter& set_clock) {
  // Letters not matched here, E among them, give kNext. For E, MainMenu has already set KeyCode to
  // F10, so the FunctionKeys call in kNext runs the exit.
  const std::string letter = app.con.Reply;
  if (letter == "A") {
    RunRecordsMenu(app);
  } else if (letter == "C") {
    return Step::kChooseFile;
  } else if (letter == "F") {
    // When the toolbox check passes, F10 is set as the key, so the FunctionKeys of the kNext step
    // runs ExitProgram with ToolboxNext already at 1.
    if (CheckToolbox(app)) {
      app.ToolboxNext = 1;
      app.con.KeyCode = kit::kKeyF10;
    }
  } else if (letter == "P") {
    if (EmptyFileNotice(app)) RunPrintMenu(app);
  } else if (letter == "T") {
    RunSetDateTime(app, set_clock);
  } else if (letter == "U") {
    RunFileUtilities(app);
    return Step::kChooseFile;
  }
  return Step::kNext;
}

}  // namespace

bool StartUp(state::App& app, const ScreenLoader& load_screens) {
  kit::Console& con = app.con;
  for (host::Cell& cell : con.pc.video.cells()) cell = host::Cell{' ', kit::kAttrWhiteOnBlue};
  con.console_attr = kit::kAttrWhiteOnBlue;
  kit::SetCursor(con, 1, 1);
  kit::ShowCursor(con, false);
  kit::SetCursorShape(con, 0, 7);

  int major = 0, minor = 0;
  app.dos.DosVersion(major, minor);
  if (major < 3) {
    kit::WarningTone(con);
    kit::AlertBox(con, kOldDosWarning, 12, 14);
  }
  // A failed load sets app.Ending with exit status 1; RunProgram then returns that ending at once.
  if (!load_screens(app)) {
    state::ProgramEnd end;
    end.exit_status = kNoScreensExitStatus;
    app.Ending = end;
    return false;
  }
  kit::ShowDisplayScreen(con, kit::Screen::kTitle);
  app.CurrentDrive = " ";
  app.dos.CurrentDriveLetter(app.CurrentDrive);
  kit::HitAnyKeyBox(con, 22);
  con.fill_char = '-';
  con.end_tone = true;
  con.refuse_tone = true;
  con.extended_ends = true;
  kit::ShowCursor(con, false);
  return true;
}

// Stops after the first file choice. A true answer means the caller goes on with RunMainLoop at
// LoopStart::kOpenList, which installs the same hook again.
bool StartUpToFirstList(state::App& app, const ScreenLoader& load_screens) {
  if (!StartUp(app, load_screens)) return false;
  InstallFileError(app);
  ChooseWorkFile(app);
  return FunctionKeys(app) == Flow::kGoOn;
}

state::ProgramEnd RunMainLoop(state::App& app, const ClockSetter& set_clock, LoopStart start) {
  InstallFileError(app);
  Step step = start == LoopStart::kOpenList ? Step::kOpenList : Step::kChooseFile;
  for (;;) {
    Flow flow = Flow::kGoOn;
    switch (step) {
      case Step::kChooseFile:
        ChooseWorkFile(app);
        flow = FunctionKeys(app);
        // Any flow other than kGoOn at the file prompt skips opening the list; kEnd and kToMenu
        // are then handled after the switch.
        step = flow == Flow::kGoOn ? Step::kOpenList : Step::kMenu;
        break;
      case Step::kOpenList:
        OpenWorkingList(app);
        flow = FunctionKeys(app);
        step = Step::kMenu;
        break;
      case Step::kMenu:
        app.CurrentTask.clear();
        MainMenu(app);
        flow = FunctionKeys(app);
        if (flow == Flow::kGoOn) step = Dispatch(app, set_clock);
        break;
      case Step::kNext:
        flow = FunctionKeys(app);
        step = Step::kMenu;
        break;
    }
    // Checked after every step, so an F10 or an ending set inside any task stops the loop;
    // FunctionKeys answers kEnd only with app.Ending set or after ExitProgram.
    if (flow == Flow::kEnd) return *app.Ending;
    if (flow == Flow::kToMenu) step = Step::kMenu;
  }
}

state::ProgramEnd RunProgram(state::App& app, const ScreenLoader& load_screens, const ClockSetter& set_clock) {
  if (!StartUp(app, load_screens)) return *app.Ending;
  return RunMainLoop(app, set_clock);
}

}  // namespace zant::shell

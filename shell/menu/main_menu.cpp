/*
 * Holds the main menu and the two checks the shell loop makes around it. MainMenu resets the
 * per-task state, commits the open list and marks it in use again before it reads one letter.
 * EmptyFileNotice stops the print menu when the list is too short to hold an address. FunctionKeys
 * maps the last key code to a Flow: F1 inside a record task opens the records menu, and F10 runs
 * the exit sequence.
 */
#include "shell/menu/main_menu.h"

#include "kit/display_screen.h"
#include "shell/exit/exit_program.h"
#include "shell/menu/tasks.h"
#include "shell/workfile/stamps.h"

namespace zant::shell {
namespace {

// The header record plus at least a part of one address record.
constexpr int32_t kFirstAddressLength = 265;

// The tasks where F1 goes back to the records menu rather than straight to the main menu.
bool IsRecordTask(std::string_view task) {
  return task == state::kTaskNewRecord || task == state::kTaskBrowse || task == state::kTaskEdit || task == state::kTaskDelete;
}

}  // namespace

void MainMenu(state::App& app) {
  kit::Console& con = app.con;
  if (app.ClosePrintChannels) app.ClosePrintChannels();
  // The working record and the field texts are cleared, so no task starts with data left by the
  // one before.
  app.list.Record = data::AddressRecord{};
  index::ClearFieldTexts(app.list);
  kit::FlushKeys(con);
  if (app.list.ListHandle != data::kNoHandle) {
    app.list.Status = app.dos.CommitFile(app.list.ListHandle);
    // Index writes of the last task moved the index stamps on; a kill from
    // here must still force a rebuild.
    state::MarkListInUse(app);
  }
  kit::ShowDisplayScreen(con, kit::Screen::kMainMenu);
  kit::VideoWrite(con, " ", 20, 61, kit::kAttrWhite);
  kit::SetCursor(con, 20, 61);
  kit::ShowCursor(con, true);
  kit::GetChoice(con, kMainMenuLetters);
  kit::ClockSwitch(con, false);
  // E is turned into F10 here, so the caller's FunctionKeys ends the run.
  if (con.Reply == "E") con.KeyCode = kit::kKeyF10;
}

bool EmptyFileNotice(state::App& app) {
  const bool open = app.list.ListHandle != data::kNoHandle;
  // A closed list, or one shorter than kFirstAddressLength bytes, gets the notice and a key wait.
  if (open && app.dos.FileLength(app.list.ListHandle) >= kFirstAddressLength) return true;
  kit::Console& con = app.con;
  kit::WarningTone(con);
  kit::ShowDisplayScreen(con, kit::Screen::kPopUpWindow);
  for (int row = 8; row <= 19; ++row) kit::VideoWrite(con, std::string(40, ' '), row, 21, kit::kAttrWhite);
  kit::PrintCentred(con, "EMPTY ADDRESS DATA FILE", 9, kit::kAttrWhite);
  kit::PrintCentred(con, "Before Any Other Menu Can Be", 11, kit::kAttrYellow);
  kit::PrintCentred(con, "Used, You Must First Enter Some", 12, kit::kAttrYellow);
  kit::PrintCentred(con, "Address Name & Address Records.", 13, kit::kAttrYellow);
  kit::PrintCentred(con, "*** USE MENU SELECTION 'A' ***", 15, kit::kAttrWhite);
  kit::HitAnyKeyBox(con, 17);
  return false;
}

Flow FunctionKeys(state::App& app) {
  // An ending already set wins over any key.
  if (app.Ending) return Flow::kEnd;
  kit::Console& con = app.con;
  if (con.KeyCode == kit::kKeyF1) {
    if (app.CurrentTask.empty()) return Flow::kToMenu;
    // With a task named that is not a record task, F1 falls through to the F10 check and then
    // gives kGoOn.
    if (IsRecordTask(app.CurrentTask)) {
      RunRecordsMenu(app);
      if (app.Ending) return Flow::kEnd;
    }
  }
  if (con.KeyCode == kit::kKeyF10) {
    ExitProgram(app);
    return Flow::kEnd;
  }
  return Flow::kGoOn;
}

}  // namespace zant::shell

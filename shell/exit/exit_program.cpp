#include "shell/exit/exit_program.h"

#include <filesystem>
#include <string>

#include "data/list_lock.h"
#include "data/list_names.h"
#include "kit/display_screen.h"
#include "state/list_file.h"
#include "shell/workfile/stamps.h"

namespace zant::shell {
namespace {

constexpr char kQuote = '"';

bool IsProgram(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// Only "N" skips it: Esc, F1 and F10 make the backup too.
bool WantsBackup(kit::Console& con) {
  kit::DrawBox(con, 6, 16, 18, 64, kit::kAttrWhiteOnRed, kit::kAttrWhiteOnRed);
  kit::DrawBox(con, 7, 18, 17, 62, kit::kAttrRedOnRed, kit::kAttrWhite);
  kit::PrintCentred(con, " ********  EXITING  PROGRAM  ******** ", 9, kit::kAttrWhiteOnRed);
  kit::PrintCentred(con, "BACKUP THE DATA FILES? (Y/N): ", 11, kit::kAttrWhite, 1);
  kit::GetChoice(con, "YN\r");
  return con.Reply != "N";
}

void MakeBackup(state::App& app) {
  kit::Console& con = app.con;
  kit::ShowWorking(con, 14);
  kit::ShowCursor(con, false);
  if (app.ClosePrintChannels) app.ClosePrintChannels();
  if (app.FullName.find_first_not_of(' ') == std::string::npos) return;
  const std::string backup = data::ListFamilyFile(app.BaseName, data::kBackupExtension);
  // The old backup stays until the new one is complete.
  app.list.Status = data::CopyOver(app.dos, data::ListFamilyFile(app.BaseName, data::kListExtension), backup);
  if (app.list.Status == 0) return;
  kit::ShowDisplayScreen(con, kit::Screen::kPopUpWindow);
  kit::WarningTone(con);
  kit::PrintCentred(con, "BACKUP FILE ERROR", 8, kit::kAttrWhite);
  kit::PrintCentred(con, "Problem Creating 'Backup' File", 10, kit::kAttrYellow);
  kit::PrintCentred(con, std::string(1, kQuote) + backup + kQuote, 12, kit::kAttrYellow);
  kit::PrintCentred(con, "Probable Cause - Not Enough Disk Space", 14, kit::kAttrYellow);
  kit::HitAnyKeyBox(con, 17);
}

void ClosingScreen(kit::Console& con) {
  for (host::Cell& cell : con.pc.video.cells()) cell = host::Cell{' ', kit::kAttrGrey};
  con.console_attr = kit::kAttrGrey;
  kit::DrawBox(con, 1, 7, 17, 73, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  const std::string rule = "\xCC" + std::string(64, '\xCD') + "\xB9";
  kit::VideoWrite(con, rule, 3, 7, kit::kAttrWhiteOnCyan);
  kit::VideoWrite(con, rule, 15, 7, kit::kAttrWhiteOnCyan);
  const std::string bar(62, ' ');
  kit::VideoWrite(con, bar, 2, 9, kit::kAttrBlackOnGrey);
  kit::VideoWrite(con, bar, 16, 9, kit::kAttrBlackOnGrey);
  kit::PrintCentred(con, std::string(1, kQuote) + "ZANT's HANDY ADDRESS PROGRAM" + kQuote, 2, kit::kAttrBlackOnGrey);
}

}  // namespace

bool CheckToolbox(state::App& app) {
  if (IsProgram(std::filesystem::path(app.ProgramDirectory) / kToolboxProgram)) return true;
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, kMissingToolboxMessage, 12, 0);
  app.ToolboxNext = 0;
  app.con.KeyCode = 0;
  return false;
}

void ExitProgram(state::App& app) {
  kit::Console& con = app.con;
  kit::ClockSwitch(con, false);
  const bool open = app.list.ListHandle != data::kNoHandle;
  const int32_t length = open ? app.dos.FileLength(app.list.ListHandle) : 0;
  // Indexes still open are the ones this run checked or rebuilt against the
  // list; equal stamps on any others, or on ones a lookup found damaged,
  // would have the next start trust them.
  bool indexes_checked = app.indexes.open && !app.indexes.damaged;
  if (open) state::CloseListFile(app.list);
  // Stamped like the list, they are trusted as they are on the disk: what
  // this run wrote into them goes there first, or they are not stamped.
  if (indexes_checked) indexes_checked = index::CommitAndClose(app.dos, app.indexes) == 0;
  int ignored = 0;
  index::CloseListIndexes(app.indexes, ignored);

  if (length >= kBackupThreshold && app.ToolboxNext == 0 && WantsBackup(con)) MakeBackup(app);

  if (indexes_checked) StampDataFiles(app);
  app.lock.Release();  // before the other program can start
  ClosingScreen(con);
  state::ProgramEnd end;
  if (app.ToolboxNext == 1) {
    kit::PrintCentred(con, std::string("LOADING ") + kQuote + "ZANTTOOL.EXE" + kQuote + " PROGRAM", 16,
                 kit::kAttrBlackOnGrey);
    kit::ShowWorking(con, 22);
    end.start_program = kToolboxProgram;
  } else {
    kit::ErrorBeep(con);
    kit::PrintCentred(con, "HIT ANY KEY TO EXIT PROGRAM:", 16, kit::kAttrBlackOnGrey, 1);
    kit::WaitInput(con);
    kit::SetCursor(con, 19, 1);
    kit::ShowCursor(con, true);
    kit::SetCursorShape(con, 7, 7);
    kit::PresentNow(con);
  }
  app.Ending = end;
  con.KeyCode = kit::kKeyF10;
}

}  // namespace zant::shell

/*
 * Shows a full-screen report of a list-file failure with recovery advice, closes the list and its
 * indexes, and deletes both index files. It then asks for one of four choices. Every choice ends
 * the run with kFileErrorExitStatus and releases the lock. Choice 1, and choice 3 when a backup
 * exists, also name the program to start next. Choice 3 first copies the backup over the list
 * while holding the list's lock.
 */
#include "shell/file_error/file_error_screen.h"

#include <array>

#include "data/list_lock.h"
#include "data/list_names.h"
#include "state/list_file.h"

namespace zant::shell {
namespace {

constexpr std::string_view kHelp[] = {
    "Program Restart is needed (Choose Selection #1).  If this screen shows",
    "itself a 2nd time,  then choose Selection #2 (System ReBoot).  If this",
    "screen shows itself a 3ed time,  your Address File is probably bad.   ",
    "From the MAIN MENU choose selection 'F'to run the file 'ZANTTOOL.EXE'.",
    "Then run 'File Maintenance' on the address file shown above. Then exit",
    "from ZANTTOOL, and ZANT will run again. Select above file. If problems",
    "persist then, replace the above address file with your Backup file.   ",
    "To convert your '*.BAK' file into a '*.LST' file, from the 'MAIN MENU'",
    "choose selection 'B'. If the  'Backup File' is Missing or Corrupt too,",
    "then use your Insurance Backup.  If you don't have an Insurance Backup",
    "then try running DOS's 'CHKDSK /F'.   If ZANT still shows this screen,",
    "then Delete the defective Address File, as the data is corrupt & lost.",
};
// Each help line is printed on the matching row. Rows 7-9 are skipped to leave room for the
// address-file line on row 8, and row 14 is left blank between groups.
constexpr std::array<int, 12> kHelpRows = {4, 5, 6, 10, 11, 12, 13, 15, 16, 17, 18, 19};

constexpr std::string_view kChoices = " 1:ReStart   2:ReBoot   3:ConvertBackUps   4:Exit:  ";
constexpr std::string_view kMissingBackup = "MISSING *.BAK FILE - EXITING PROGRAM";

// Fills every cell with spaces in attr, makes attr the console colour and puts the cursor at the
// top left.
void ClearScreen(kit::Console& con, uint8_t attr) {
  for (host::Cell& cell : con.pc.video.cells()) cell = host::Cell{' ', attr};
  con.console_attr = attr;
  kit::SetCursor(con, 1, 1);
}

// The record form's question box, drawn here too: this screen must work
// when nothing else of the program can be trusted.
void QuestionBox(kit::Console& con, std::string_view question, int row) {
  const std::string text = " " + std::string(question) + "  ";
  const int length = static_cast<int>(text.size());
  const int col = kit::CentreColumn(length);
  // The frame runs one row above and below the text and two columns beyond it on each side.
  kit::DrawBox(con, row - 1, col - 2, row + 1, length + col + 2, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  kit::VideoWrite(con, text, row, col, kit::kAttrWhite);
  kit::SetCursor(con, row, col + length - 1);
  kit::ShowCursor(con, true);
  kit::GetChoice(con, "YN\r");
}

// The backup takes the list's place whole, under the list's lock.
void RestoreFromBackup(state::App& app, const std::string& list_file, const std::string& backup) {
  // Takes the lock if it is not already held for this list, and creates it when no lock exists
  // yet. The copy happens only while the lock is held.
  if (!app.lock.Covers(list_file) && app.lock.Lock(list_file) == host::kDosFileNotFound) app.lock.Create(list_file);
  if (app.lock.held()) data::ReplaceListByCopy(app.lock, backup);
}

void EndPlainly(kit::Console& con) {
  ClearScreen(con, kit::kAttrGrey);
  kit::PresentNow(con);
}

}  // namespace

std::string FileErrorLine(std::string_view tag, int status) {
  static constexpr std::array<std::string_view, 8> kTexts = {
      " - SYSTEM READ/WRITE ERROR ",
      " - MATCHING KEY NOT FOUND ",
      " - DUPLICATE KEY ",
      " - CANNOT CREATE INDEX FILE",
      " - INDEX FILE Or INDEX ARRAY PROBLEM ",
      " - SYSTEM READ/WRITE ERROR ",
      " - GENERAL I/O ERROR ",
      " - TOO MANY RECORDS IN FILE ",
  };
  // Statuses 1-7 select their own text; 0, negative values and anything above 7 use entry 0. For
  // example, status 2 with tag "X" gives "ERROR: X - DUPLICATE KEY ".
  const std::string_view text = status >= 1 && status <= 7 ? kTexts[static_cast<size_t>(status)] : kTexts[0];
  return "ERROR: " + std::string(tag) + std::string(text);
}

void FileErrorScreen(state::App& app, std::string_view tag) {
  kit::Console& con = app.con;
  // The status is read first, so the report shows the status the failure came with, not anything
  // set by the closing further down.
  const int engine_status = app.list.Status;
  kit::ClockSwitch(con, false);
  ClearScreen(con, kit::kAttrWhiteOnBlue);
  con.console_attr = kit::kAttrYellow;
  kit::DrawBox(con, 1, 1, 21, 81, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  kit::PrintCentred(con, FileErrorLine(tag, engine_status), 2, kit::kAttrWhite);
  for (size_t i = 0; i < kHelpRows.size(); ++i) {
    kit::PrintCentred(con, kHelp[i], kHelpRows[i], kit::kAttrGrey);
  }
  // The base name comes from app.FileName, and the list, backup and index names are all derived
  // from it.
  const std::string base = data::ListBaseName(app.FileName);
  const std::string list_file = data::ListFamilyFile(base, data::kListExtension);
  kit::PrintCentred(con, "Address File = " + list_file, 8, kit::kAttrYellow);

  // The list and indexes are closed before the index files are deleted, so the next start finds no
  // index files and rebuilds them.
  state::CloseListFile(app.list);
  int ignored = 0;
  index::CloseListIndexes(app.indexes, ignored);
  app.dos.DeleteFile(data::ListFamilyFile(base, data::kNameIndexExtension));
  app.dos.DeleteFile(data::ListFamilyFile(base, data::kNumberIndexExtension));

  kit::WarningTone(con);
  kit::DrawBox(con, 23, 10, 25, 71, kit::kAttrWhiteOnRed, kit::kAttrBlackOnGrey);
  kit::PrintCentred(con, kChoices, 24, kit::kAttrWhite, 1);
  kit::SetCursor(con, 24, 65);
  kit::ShowCursor(con, true);
  // The answer must be 1, 2, 3 or 4.
  kit::GetChoice(con, "1234");

  state::ProgramEnd end;
  // Every choice, including the restart, ends the run with this status.
  end.exit_status = kFileErrorExitStatus;
  const std::string answer = con.Reply;
  if (answer == "1") {
    end.start_program = "zant";
  } else if (answer == "3") {
    const std::string backup = data::ListFamilyFile(base, data::kBackupExtension);
    // A result of 0 means the backup file is not there. The message box then waits for a key, and
    // the run ends with no program named to start.
    if (app.dos.FileExists(backup) == 0) {
      QuestionBox(con, kMissingBackup, 10);
      kit::WaitInput(con);
      EndPlainly(con);
    } else {
      RestoreFromBackup(app, list_file, backup);
      end.start_program = "zant";
    }
  } else if (answer == "2" || answer == "4") {
    // No warm restart here: "reboot" leaves the program as exit does, with
    // the index files already gone so the next start rebuilds them.
    EndPlainly(con);
  }
  // The lock is released before the run ends, so the restarted program can take it.
  app.lock.Release();
  app.Ending = end;
  con.KeyCode = kit::kKeyF10;
}

}  // namespace zant::shell

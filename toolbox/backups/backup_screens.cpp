// Menu choice B: restore a list from its ".BAK" file, and insurance copies
// to and from the backup drive (A: or B:, each a mapped directory).
#include <string>

#include "data/list_lock.h"
#include "data/list_names.h"
#include "toolbox/blockio/drive_check.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/input_lock.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"
#include "host/ascii_case.h"

namespace zant::toolbox {
namespace {

// Attribute of the blinking error lines, written over the red boxes.
constexpr uint8_t kAttrBlinkRed = 207;

// File names worked out once in Backups from the typed name, then shared by all three routines.
struct Names {
  std::string list;  // the list's base name, from what the user typed
  std::string bak;
  std::string lst;
};

// Rings only when a display is attached; with none, the error paths go on silently.
void Bell(ToolboxState& state) {
  if (state.con.pc.display) state.con.pc.display->Bell();
}

// Any key, F1 and F10 included.
void Wait(ToolboxState& state) { kit::WaitInput(state.con); }

void Clear(ToolboxState& state) { FreshScreen(state); }

// Box on rows 2 to 4 between the given columns, with the title centred on row 3.
void TitleBox(ToolboxState& state, int left, int right, std::string_view title) {
  kit::DrawBox(state.con, 2, left, 4, right, kit::kAttrWhiteOnCyan, 0);
  kit::PrintCentred(state.con, title, 3, kit::kAttrWhite);
}

// The drive that is not the current one. current starts as one space so CurrentDriveLetter has a
// character to fill. Clearing bit 0x20 makes a lower-case letter count as upper case. E.g. current
// "c" gives "A"; current "a" gives "B".
std::string BackupDrive(ToolboxState& state) {
  std::string current = " ";
  state.dos.CurrentDriveLetter(current);
  return (current[0] & ~0x20) == 'A' ? "B" : "A";
}

// True when the drive may be used; otherwise the reason is shown.
bool DriveTest(ToolboxState& state, const std::string& drive) {
  // Only kDriveReady passes. Bad disk and open door get their own texts, and every other status is
  // reported as no such drive.
  const int status = DriveCheck(state.dos, drive);
  if (status == kDriveReady) return true;
  kit::DrawBox(state.con, 22, 20, 24, 60, kit::kAttrWhiteOnRed, kit::kAttrBlackOnGrey);
  std::string text;
  if (status == kDriveBadDisk) text = " ERROR: DRIVE " + drive + ": -- BAD DISK: ";
  else if (status == kDriveOpenDoor) text = " ERROR: DRIVE " + drive + ": - OPEN DOOR: ";
  else text = " ERROR: DRIVE " + drive + ": - NO SUCH DRIVE: ";
  kit::PrintCentred(state.con, text, 23, kAttrBlinkRed);
  // After the error box the cursor is hidden and a key is awaited; the caller then returns to the
  // menu.
  kit::ShowCursor(state.con, false);
  Bell(state);
  Wait(state);
  return false;
}

void CopyFailure(ToolboxState& state) {
  Bell(state);
  kit::DrawBox(state.con, 22, 19, 24, 61, kit::kAttrWhiteOnRed, kit::kAttrBlackOnGrey);
  kit::PrintCentred(state.con, " COPY FAILURE - UNABLE TO COPY FILE: ", 23, kAttrBlinkRed, 1);
  Wait(state);
}

// The copy of one list over another, each locked while it is read or
// written; the target is replaced whole or not at all. A target that is the
// source under another name or through a link is no copy: refused.
enum class CopyOutcome { kDone, kFailed, kInUse };

// A copy over the same file is refused before any lock or write, so the target keeps its bytes;
// the tests cover a .BAK that is a symlink to the list.
CopyOutcome CopyList(ToolboxState& state, const std::string& source, const std::string& target) {
  if (state.dos.SameFile(source, target)) return CopyOutcome::kFailed;
  // A ".BAK" has no lock of its own: its list's covers it, and that may be
  // the target's own.
  data::ListLock source_lock(state.dos);
  // source_lock lives until the return, so a source read lock taken here is held for the whole
  // copy.
  if (!state.dos.SameFile(data::ListFileOfMember(source), target)) {
    if (const int status = LockToRead(source_lock, source); status != 0) {
      // A lock violation means another program holds the list and is shown as in use; any other
      // lock failure is a plain failure.
      return status == host::kDosLockViolation ? CopyOutcome::kInUse : CopyOutcome::kFailed;
    }
  }
  // The target's own lock is met inside CopyReplacing, so a held target also comes back as kInUse.
  const int status = CopyReplacing(state.dos, source, target);
  if (status == host::kDosLockViolation) return CopyOutcome::kInUse;
  return status == 0 ? CopyOutcome::kDone : CopyOutcome::kFailed;
}

// Asks once to continue, then checks that both files are readable, refuses a missing .BAK, and
// copies the .BAK over the .LST. The outcome is shown on row 10, and a key is awaited.
void ConvertBackup(ToolboxState& state, const Names& names) {
  Clear(state);
  TitleBox(state, 20, 60, " CONVERT BACKUP FILES TO DATA FILES ");
  kit::DrawBox(state.con, 8, 3, 18, 77, kit::kAttrWhiteOnCyan, 0);
  const char* lines[] = {
      "This routine will completely replace any ZANT address '*.LST' file ",
      "with it's backup  (*.BAK) file,  if it is available.   This routine",
      "SHOULD NOT be used casually unless you have  'Insurance Backups' of",
      "your ZANT address files.  The primary purpose of this routine is to",
      "make it easy for you to replace corrupt data files with 'Backups'. ",
  };
  for (int i = 0; i < 5; ++i) kit::PrintCentred(state.con, lines[i], 10 + i, kit::kAttrGrey);
  kit::PrintCentred(state.con, "CONTINUE? (Y/N): ", 16, kit::kAttrYellow, 1);
  ToolboxKeyBar(state);
  kit::SetCursor(state.con, 16, kit::CentreColumn(17) + 17);
  // Enter is among the accepted keys; the tests show Enter going on to the copy just as y does.
  GetChoice(state, "YN\r");
  if (state.Reply() != "Y") return;

  Clear(state);
  TitleBox(state, 20, 60, " CONVERT BACKUP FILES TO DATA FILES ");
  kit::DrawBox(state.con, 7, 15, 14, 65, kit::kAttrWhiteOnCyan, 0);
  if (RefusedAsUnreadable(state, names.bak, 9) || RefusedAsUnreadable(state, names.lst, 9)) return;
  // FileExists gives 0 for a missing file; the list is then left alone.
  if (state.dos.FileExists(names.bak) == 0) {
    Bell(state);
    kit::PrintCentred(state.con, " MISSING FILE - " + names.bak, 9, kit::kAttrWhite);
    kit::PrintCentred(state.con, "UNABLE TO BACKUP " + names.lst, 10, kit::kAttrWhite);
  } else {
    kit::PrintCentred(state.con, "Copying " + names.bak + " To " + names.lst, 9, kit::kAttrWhite, 1);
    // Puts "Copying ..." on the screen before the copy starts, so it stays visible while the copy
    // runs.
    kit::PresentNow(state.con);
    const CopyOutcome outcome = CopyList(state, names.bak, names.lst);
    if (outcome == CopyOutcome::kDone) {
      kit::PrintCentred(state.con, "Successful Backup", 10, kit::kAttrYellow);
    } else if (outcome == CopyOutcome::kInUse) {
      Bell(state);
      kit::PrintCentred(state.con, data::kListInUseText, 10, kAttrBlinkRed);
    } else {
      Bell(state);
      kit::PrintCentred(state.con, "ERROR: UNABLE TO COPY FILE", 10, kAttrBlinkRed);
    }
  }
  kit::PrintCentred(state.con, "Press Any Key To Continue...", 12, kit::kAttrYellow, 1);
  Wait(state);
}

// The target is the drive letter, a colon and the list name, e.g. "A:ADDRESS.LST" from drive C.
// The drive is probed only after the user answers Y and the list is found.
void CopyToDrive(ToolboxState& state, const Names& names) {
  const std::string drive = BackupDrive(state);
  Clear(state);
  TitleBox(state, 23, 57, "CREATE INSURANCE BACKUP FILES");
  kit::DrawBox(state.con, 7, 3, 19, 78, kit::kAttrWhiteOnCyan, 0);
  kit::PrintCentred(state.con, "This routine will make Insurance copies of any existing address file.", 9,
                    kit::kAttrYellow);
  kit::PrintCentred(state.con, "It will allow you to copy any 'LST' file to a removable backup disk. ", 10,
                    kit::kAttrYellow);
  kit::PrintCentred(state.con, "READY TO COPY " + names.lst + " TO " + drive + ":" + names.lst, 13, kit::kAttrYellow);
  // The disk prompt appears only for A:.
  if (drive == "A")
    kit::PrintCentred(state.con, "Insert 'Insurance Backup' Disk Into Drive " + drive + ":", 15, kit::kAttrWhite);
  ToolboxKeyBar(state);
  kit::PrintCentred(state.con, "PROCEED? (Y/N):", 17, kit::kAttrWhite, 1);
  GetChoice(state, "YN");
  if (state.Reply() != "Y") return;

  if (RefusedAsUnreadable(state, names.lst, 9)) return;
  if (state.dos.FileExists(names.lst) == 0) {
    Bell(state);
    AlertBox(state, "MISSING FILE - " + names.lst, 9, 0);
    return;
  }
  kit::SetCursor(state.con, 20, 1);
  kit::ShowCursor(state.con, false);
  if (!DriveTest(state, drive)) return;
  kit::PresentNow(state.con);
  if (const CopyOutcome outcome = CopyList(state, names.lst, drive + ":" + names.lst); outcome != CopyOutcome::kDone) {
    if (outcome == CopyOutcome::kInUse) InUseAlert(state, 9);
    else CopyFailure(state);
    return;
  }
  // Blanks the prompt rows inside the box and rows 20 to 24 before the success text is shown.
  for (int row = 13; row <= 17; ++row) kit::PrintCentred(state.con, std::string(60, ' '), row, kit::kAttrWhite);
  for (int row = 20; row <= 24; ++row) kit::VideoWrite(state.con, std::string(80, ' '), row, 1, kit::kAttrWhiteOnBlue);
  kit::PrintCentred(state.con, "COMPLETED SUCCESSFUL BACKUP", 15, kit::kAttrWhite);
  kit::PrintCentred(state.con, "Press Any Key To Continue...", 17, kit::kAttrWhite, 1);
  Wait(state);
}

// The backup drive's directory, listed by the program itself.
void ListDrive(ToolboxState& state, const std::string& drive) {
  SetColours(state, 15, 0);
  ClearScreen(state);
  int row = 1;
  kit::VideoWrite(state.con, " Directory of " + drive + ":\\", row++, 1, kit::kAttrWhite);
  ++row;
  int files = 0;
  // FindFirst and FindNext return 0 while a match is found; FindNext continues the search
  // FindFirst began.
  for (int status = state.dos.FindFirst(drive + ":*.*", 0); status == 0; status = state.dos.FindNext()) {
    // Twelve spaces give FoundName room to fill; length then cuts the name to size.
    std::string name(12, ' ');
    int length = 0;
    state.dos.FoundName(name, length);
    name.resize(static_cast<size_t>(length));
    ++files;
    // Rows 14-16 stay free for the question below the list.
    if (row <= 12) {
      std::string line = name;
      // The name is padded to 14 columns and the size right-aligned in 10. E.g. "ADDRESS.LST" of
      // 528 bytes: 11 characters, 3 spaces, then 7 spaces and "528", 24 in all.
      line.resize(14, ' ');
      const std::string size = std::to_string(state.dos.FoundSize());
      line += std::string(size.size() < 10 ? 10 - size.size() : 0, ' ') + size;
      kit::VideoWrite(state.con, line, row++, 1, kit::kAttrWhite);
    }
  }
  if (files > 11) kit::VideoWrite(state.con, " ...", 13, 1, kit::kAttrWhite);
  // The total goes on row 18, below the question AlertBox asks on row 15.
  kit::VideoWrite(state.con, " " + std::to_string(files) + " File(s)", 18, 1, kit::kAttrWhite);
}

// Only N at the disk question goes round again, redrawing and asking from the top; every other
// path returns.
void CopyFromDrive(ToolboxState& state, const Names& names) {
  for (;;) {
    const std::string drive = BackupDrive(state);
    const std::string source = drive + ":" + names.lst;
    Clear(state);
    TitleBox(state, 22, 58, "CONVERT INSURANCE BACKUP FILES");
    kit::DrawBox(state.con, 7, 3, 20, 78, kit::kAttrWhiteOnCyan, 0);
    kit::PrintCentred(state.con, "This routine will copy 'Insurance Backup Files' on a removable disk", 9,
                      kit::kAttrYellow);
    kit::PrintCentred(state.con, "to this default drive and directory.                               ", 10,
                      kit::kAttrYellow);
    kit::PrintCentred(state.con, "READY TO COPY " + source, 13, kit::kAttrYellow);
    kit::PrintCentred(state.con, "Insert Your Insurance Backup Disk Into Drive " + drive + ":", 15, kit::kAttrWhite);
    ToolboxKeyBar(state);
    kit::PrintCentred(state.con, "Copy " + source + " File? (Y/N): ", 17, kit::kAttrWhite, 1);
    GetChoice(state, "YN");
    if (state.Reply() != "Y") return;
    if (!DriveTest(state, drive)) return;
    ListDrive(state, drive);
    AlertBox(state, "IS THE CORRECT DISK INSTALLED? (Y/N): ", 15, 0);
    // Any reply other than N goes on to the copy.
    if (state.Reply() == "N") {
      AlertBox(state, "INSTALL CORRECT DISK - Press 'ENTER' When Ready: ", 15, 0);
      continue;
    }
    // The files are checked for readability only once the disk is confirmed, with any message on
    // row 15.
    if (RefusedAsUnreadable(state, source, 15) || RefusedAsUnreadable(state, names.lst, 15)) return;
    if (const CopyOutcome outcome = CopyList(state, source, names.lst); outcome != CopyOutcome::kDone) {
      if (outcome == CopyOutcome::kInUse) InUseAlert(state, 9);
      else CopyFailure(state);
      return;
    }
    kit::DrawBox(state.con, 18, 19, 21, 62, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
    kit::PrintCentred(state.con, "BACKUP COMPLETE - NO ERRORS DETECTED", 19, kit::kAttrWhite);
    kit::PrintCentred(state.con, "Press Any Key To Continue...", 20, kit::kAttrWhite, 1);
    Wait(state);
    return;
  }
}

}  // namespace

// An empty name returns before the menu. The name is upper-cased before the names are derived, so,
// as the tests show, "address" and "address.lst" both lead to ADDRESS.BAK and ADDRESS.LST.
void Backups(ToolboxState& state) {
  Clear(state);
  TitleBox(state, 31, 49, "BACKUP FILES");
  kit::DrawBox(state.con, 8, 15, 13, 65, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  kit::PrintCentred(state.con, "Enter Name Of Address File To Be Backed Up", 9, kit::kAttrYellow);
  ToolboxKeyBar(state);
  std::string typed;
  EditField(state, typed, 12, 11, 34, kit::kClassAll, kit::kAttrWhite);
  if (typed.empty()) return;

  Names names;
  const std::string upper = host::AsciiUpperCase(typed);
  names.list = data::ListBaseName(upper);
  names.bak = data::ListFamilyFile(names.list, data::kBackupExtension);
  names.lst = data::ListFamilyFile(names.list, data::kListExtension);

  kit::DrawBox(state.con, 7, 10, 17, 70, kit::kAttrWhiteOnCyan, 0);
  kit::PrintCentred(state.con, "A> - Convert 'BAK' Files To 'LST' Data Files        ", 9, kit::kAttrYellow);
  kit::PrintCentred(state.con, "B> - Copy 'LST' Data Files To 'Insurance' Backups   ", 11, kit::kAttrYellow);
  kit::PrintCentred(state.con, "C> - Copy 'Insurance' Backups To 'LST' Data Files   ", 13, kit::kAttrYellow);
  kit::PrintCentred(state.con, "Make Your Selection: (A/B/C): ", 15, kit::kAttrWhite, 1);
  GetChoice(state, "ABC");
  // A leave key at the choice returns without running a routine; the tests use F10.
  if (kit::IsLeaveKey(state.KeyCode())) return;
  if (state.Reply() == "A") ConvertBackup(state, names);
  else if (state.Reply() == "B") CopyToDrive(state, names);
  else if (state.Reply() == "C") CopyFromDrive(state, names);
}

}  // namespace zant::toolbox

// Menu choice M: the screens of file maintenance around CleanAddressFile.
#include <string>

#include "data/address_record.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "data/upper_case.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// Step 1. True when the user goes on.
bool Explain(ToolboxState& state) {
  // Starts from a fresh screen so the two boxes and the text are drawn on nothing left by the
  // menu.
  FreshScreen(state);
  kit::DrawBox(state.con, 1, 30, 3, 51, kit::kAttrWhiteOnCyan, 0);
  PrintCentred(state, 2, "FILE MAINTENANCE");
  kit::DrawBox(state.con, 5, 6, 17, 76, kit::kAttrWhiteOnCyan, 0);
  constexpr ExplainLine kLines[] = {
      {7, "This routine will skim through your  'LST'  Data files and check"},
      {8, "for records marked as 'Deleted'. It also looks for records which"},
      {9, "are corrupt and which could cause problems with your entire data"},
      {10, "file. If any such records are found,  they will be eliminated by"},
      {11, "NOT being copied to the OutPut file. Many times this will repair"},
      {12, "a file which has become unusable or corrupted."},
      {14, "This routine will rename your present 'LST' file to 'OLD' and it"},
      {15, "will create a new 'LST' file to take it's place."},
  };
  // A Q here, like F1 in the screen test, ends maintenance before the name screen with no file
  // touched.
  return ExplainAndAskToGoOn(state, kLines, 9, kit::kAttrYellow, " CONTINUE OR QUIT? (C/Q): ");
}

// Step 2. The list's name, or empty when the user left; the list's lock
// (which covers its .OLD and .TMP) is held from then on.
std::string AskName(ToolboxState& state, data::ListLock& lock) {
  FreshScreen(state);
  kit::DrawBox(state.con, 2, 10, 17, 70, kit::kAttrWhiteOnCyan, 0);
  PrintCentred(state, 4, " FILE MAINTENANCE ");
  ToolboxKeyBar(state);
  kit::PrintCentred(state.con, "F5 = FILE DIRECTORY", 25, kit::kAttrWhite);
  // Loops until a list is locked or the user leaves; each retry starts from an empty reply, so a
  // refused or missing name is not offered again.
  for (;;) {
    std::string& reply = state.Reply();
    reply.clear();
    Print(state, "Enter NAME Of Address File: --------", 7, 23, kit::kAttrYellow);
    EditField(state, reply, 8, 7, 51, kit::kClassLetters | kit::kClassDigits, kit::kAttrWhite);
    // A leave key gives back the empty name, which FileMaintenance reads as quitting before any
    // lock is taken.
    if (kit::IsLeaveKey(state.KeyCode())) return {};
    // After F5 the reply filled by the directory pick goes through the same checks as a typed
    // name.
    if (state.KeyCode() == kit::kKeyF5) SelectInputFile(state, reply);
    // Upper-casing and trimming make "address " and "ADDRESS" the same name; a reply that trims to
    // nothing beeps and asks again.
    std::string name = data::TrimTrailingSpaces(data::UpperCase(reply));
    if (name.empty()) {
      kit::ErrorBeep(state.con);
      continue;
    }
    // The screen tests type "address" and get ADDRESS.LST, the name shown and locked from here on.
    name = data::ListFileName(name);
    Print(state, name, 7, 51, kit::kAttrWhite);
    // kLocked leaves the lock held in `lock` for the rest of the job; kRefused has already shown
    // its own message, so the loop just asks again; any other answer means the file was not found.
    const NamedList named = LockNamedList(state, name, lock, 20);
    if (named == NamedList::kLocked) return name;
    if (named == NamedList::kRefused) continue;
    kit::WarningTone(state.con);
    AlertBox(state, " File Not Found - " + name + " ", 20, 24);
  }
}

// Gives the prompt-line text for each failure; kDone has none and gives an empty string, and the
// in-use case pads the shared in-use text like the others.
std::string FailureText(CleanOutcome outcome) {
  switch (outcome) {
    case CleanOutcome::kCannotOpen: return " CANNOT OPEN THE FILE - NOTHING CHANGED ";
    case CleanOutcome::kReadFailed: return " READ ERROR - YOUR FILE IS UNCHANGED ";
    case CleanOutcome::kIndexFailed: return " SORT FILE ERROR - YOUR FILE IS UNCHANGED ";
    case CleanOutcome::kWriteFailed: return " DISK FULL OR WRITE ERROR - FILE UNCHANGED ";
    case CleanOutcome::kRenameFailed: return " CANNOT RENAME - YOUR FILE IS UNCHANGED ";
    case CleanOutcome::kInUse: return " " + std::string(data::kListInUseText) + " ";
    case CleanOutcome::kDone: break;
  }
  return {};
}

// Where the working box stood: what was left out and why, each "=" under
// the one of "Remaining Records In Input File =".
void ShowRemoved(ToolboxState& state, const CleanResult& result) {
  const struct {
    int row;
    std::string_view label;
    int32_t count;
  } lines[] = {
      {9, "Erased Records Removed =", result.erased},
      {10, "Damaged Records Removed =", result.damaged},
      {11, "Duplicate Records Removed =", result.duplicates},
  };
  // Each label is printed so its last character, the "=", falls at column 54: "Damaged Records
  // Removed =" is 25 characters and starts at 30, just as the 33-character remaining-records label
  // starts at 22.
  constexpr int kEqualsCol = 54;
  for (const auto& line : lines) {
    Print(state, line.label, line.row, kEqualsCol + 1 - static_cast<int>(line.label.size()), kit::kAttrYellow);
    Print(state, SignedText(line.count), line.row, kEqualsCol + 1, kit::kAttrWhite);
  }
}

void Clean(ToolboxState& state, const std::string& name, data::ListLock& lock) {
  SetColours(state, 15, 1);
  // Rows 24 and 25 are blanked before the working box so the name screen's key bar does not stay
  // under the progress prompts.
  PrintCentred(state, 24, std::string(80, ' '));
  PrintCentred(state, 25, std::string(80, ' '));
  ShowWorking(state, 10);
  SetColours(state, 14, 0);

  // The callbacks write to fixed places: totals on row 13, the running count on row 15 from column
  // 49.
  CleanProgress progress;
  progress.started = [&](int32_t total) {
    Print(state, "Total Records In Input File =", 13, 24, kit::kAttrYellow);
    Print(state, SignedText(total), 13, 53, kit::kAttrWhite);
    Print(state, "Checking Record Number:", 15, 26, kit::kAttrYellow);
    PromptLine(state, " Removing CORRUPTED or ERASED Records ");
  };
  progress.checked = [&](int32_t read) {
    Print(state, SignedText(read), 15, 49, kit::kAttrWhite);
    kit::PresentSoon(state.con);
  };
  progress.sorting = [&](int32_t passed) {
    PromptLine(state, " SORTING: CHECK FOR DUPLICATE RECORDS ");
    // Row 13 is blanked first because the remaining label starts two columns left of the total
    // label and ends further right.
    Print(state, std::string(40, ' '), 13, 22, kit::kAttrWhite);
    Print(state, "Remaining Records In Input File =", 13, 22, kit::kAttrYellow);
    Print(state, SignedText(passed), 13, 55, kit::kAttrWhite);
    // The checked count is cleared so the output walk's smaller numbers do not show over its
    // leftover digits.
    Print(state, std::string(10, ' '), 15, 49, kit::kAttrWhite);
  };
  progress.written = [&](int32_t fetched) {
    Print(state, SignedText(fetched), 15, 49, kit::kAttrWhite);
    kit::PresentSoon(state.con);
  };
  // The lock taken in AskName is handed in, so the job does not try to lock the list a second
  // time.
  const CleanResult result = CleanAddressFile(state.dos, state.block, name, progress, &lock);

  SetColours(state, 15, 0);
  // Rows 9 to 11 are cleared over 26 centred columns, where the working box stood, before the
  // counts or the failure are shown.
  for (int row = 9; row <= 11; ++row) PrintCentred(state, row, std::string(26, ' '));
  if (result.outcome == CleanOutcome::kDone) {
    ShowRemoved(state, result);
    kit::ChimeTone(state.con);
    PromptLine(state, " FILE MAINTENANCE COMPLETE ");
  } else {
    kit::ErrorBeep(state.con);
    PromptLine(state, FailureText(result.outcome));
  }
  WaitKey(state);
}

}  // namespace

void FileMaintenance(ToolboxState& state) {
  if (!Explain(state)) return;
  data::ListLock lock(state.dos);
  const std::string name = AskName(state, lock);
  if (name.empty()) return;
  const std::string old_name = WithExtension(name, data::kOldListExtension);
  // Only the reply N stops the job here; any other answer goes on, and the job still keeps the
  // older .OLD if it fails.
  if (state.dos.FileExists(old_name) != 0) {
    kit::ErrorBeep(state.con);
    AlertBox(state, " " + old_name + " Already Exists! - OverWrite? (Y/N): ", 15, 15);
    if (state.Reply() == "N") return;
  }
  // The job replaces it only once the cleaned list is complete.
  Clean(state, name, lock);
  // The shared record block goes back to size 1 after the job has used it, as the menu loop also
  // does.
  state.block.Resize(1);
}

}  // namespace zant::toolbox

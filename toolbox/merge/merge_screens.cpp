// Menu choice C: the merge screens around MergeJob.
#include <string>

#include "data/address_record.h"
#include "data/upper_case.h"
#include "data/list_names.h"
#include "kit/console.h"
#include "data/list_lock.h"
#include "toolbox/blockio/output_list.h"
#include "toolbox/merge/merge_job.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// Names are typed as letters and digits only. ListFileName then turns the entry into a list file
// name.
constexpr uint8_t kLettersDigits = kit::kClassLetters | kit::kClassDigits;
constexpr std::string_view kTitle = "MERGE ADDRESS LISTS";
// Shown for a failed phase, a failed claim and a failed install. The job removes its working files
// when it ends, and the output is only replaced by Install, so no output is made on any of these
// paths.
constexpr std::string_view kFailed = " FILE ERROR - MERGE STOPPED - NO OUTPUT FILE MADE ";

// Every merge screen starts from a fresh screen with this title box.
void TitleBox(ToolboxState& state) {
  FreshScreen(state);
  kit::DrawBox(state.con, 2, 24, 4, 54, kit::kAttrWhiteOnCyan, 0);
  Print(state, kTitle, 3, 30, kit::kAttrWhite);
}

// Returns false when the user quits instead of going on.
bool Explain(ToolboxState& state) {
  TitleBox(state);
  kit::DrawBox(state.con, 6, 5, 17, 77, kit::kAttrWhiteOnCyan, 0);
  constexpr ExplainLine kLines[] = {
      {7, "This routine combines any two Z.A.N.T. address files into a third"},
      {8, "address file which will be created.   During the initial merging,"},
      {9, "all addresses marked as Deleted are eliminated from the new file."},
      {10, "Then the file is checked for duplicate records.  If any duplicate"},
      {11, "records are found, 'one' record in each pair of duplicate records"},
      {12, "will be eliminated.  Because of this it's a good practice to hold"},
      {13, "on to your various Input Address Lists  AFTER you perform a merge"},
      {14, "with them, just in case of file errors (use Backup Copies)."},
      {16, "This routine will NOT make any changes to your two input files."},
  };
  // 9 is the number of entries in kLines and must be changed with it.
  return ExplainAndAskToGoOn(state, kLines, 9, kit::kAttrYellow, kContinueOrQuit);
}

// Also redrawn after an alert while the first input is asked for, because the alert box covers the
// prompts.
void NamesScreen(ToolboxState& state) {
  SetColours(state, 7, 0);
  PrintCentred(state, 8, " Enter The File Name For 1st INPUT File: -------- ");
  PrintCentred(state, 10, " Enter The File Name For 2nd INPUT File: -------- ");
  PrintCentred(state, 12, " Enter The File Name For OUTPUT File: -------- ");
  ToolboxKeyBar(state);
  Print(state, "F5 = FILE DIRECTORY", 25, 0, kit::kAttrWhite);
}

// An input name at (row, 57); `other` is the first input's name, if any.
// The input's lock is held from then on.
bool AskInput(ToolboxState& state, int row, const std::string* other, std::string& name, data::ListLock& lock) {
  for (;;) {
    // For the second input the F5 hint is printed again on every pass. NamesScreen, which prints
    // it for the first input, is not redrawn on this path.
    if (other != nullptr) Print(state, "F5 = FILE DIRECTORY", 25, 0, kit::kAttrWhite);
    state.Reply().clear();
    EditField(state, state.Reply(), 8, row, 57, kLettersDigits, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // Whatever Reply holds after the directory picker is taken as the typed name below.
    if (state.KeyCode() == kit::kKeyF5) SelectInputFile(state, state.Reply());
    name = data::UpperCase(data::TrimTrailingSpaces(state.Reply()));
    // A blank entry beeps and is asked again.
    if (name.empty()) {
      kit::ErrorBeep(state.con);
      continue;
    }
    // The name is normalised before the comparisons, so "a" and "A.LST" name the same list.
    name = data::ListFileName(name);
    // Equal names and two names for one file (for example a hard link) are both refused as the
    // second input.
    if (other != nullptr && (name == *other || state.dos.SameFile(name, *other))) {
      kit::ErrorBeep(state.con);
      AlertBox(state, " SAME NAME AS INPUT FILE #1 - NOT ACCEPTABLE: ", 9, 8);
      continue;
    }
    Print(state, name, row, 57, kit::kAttrYellow);
    // kLocked means `lock` now holds the list until MergeLocks is destroyed. kRefused asks again.
    // Any other result is treated as a file that was not found.
    const NamedList named = LockNamedList(state, name, lock, row);
    if (named == NamedList::kLocked) return true;
    if (named == NamedList::kRefused) {
      if (other == nullptr) NamesScreen(state);
      continue;
    }
    kit::WarningTone(state.con);
    AlertBox(state, " File NOT Found - '" + name + "' ", row, 20);
    if (other == nullptr) NamesScreen(state);
  }
}

// The three lists are this job's from the moment each name is accepted.
struct MergeLocks {
  explicit MergeLocks(host::Dos& dos) : first(dos), second(dos), output(dos) {}
  data::ListLock first, second;
  OutputList output;
};

// Returns true only with both input locks held and the output claimed. A leave key, an "N" to the
// overwrite question or a failed claim returns false before any file is written.
bool AskNames(ToolboxState& state, std::string& first, std::string& second, std::string& output, MergeLocks& locks) {
  TitleBox(state);
  kit::DrawBox(state.con, 6, 10, 14, 72, kit::kAttrWhiteOnCyan, 0);
  NamesScreen(state);
  if (!AskInput(state, 8, nullptr, first, locks.first) || !AskInput(state, 10, &first, second, locks.second)) {
    return false;
  }
  // Clears the F5 hint, because the output field does not offer the directory picker.
  Print(state, std::string(25, ' '), 25, 0, kit::kAttrWhite);
  for (;;) {
    std::string entry;
    EditField(state, entry, 8, 12, 56, kLettersDigits, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // Normalised the same way as the inputs, so the comparisons below line up. A blank entry comes
    // back as ".LST" and is refused.
    output = data::ListFileName(data::UpperCase(data::TrimTrailingSpaces(entry)));
    // An output that is an input under another name or through a link
    // would be replaced by the merge it feeds.
    if (output == ".LST" || output == first || output == second || state.dos.SameFile(output, first) ||
        state.dos.SameFile(output, second)) {
      kit::WarningTone(state.con);
      continue;
    }
    if (RefusedAsUnreadable(state, output, 12)) continue;
    break;
  }
  Print(state, output, 12, 56, kit::kAttrYellow);
  // Only the reply "N" ends the job here. "Y" or any other reply goes on to the claim.
  if (state.dos.FileExists(output) != 0) {
    kit::WarningTone(state.con);
    AlertBox(state, " FILE " + output + " EXISTS - OVERWRITE? (Y/N): ", 12, 17);
    if (state.Reply() == "N") return false;
  }
  // The claim locks the output's family. A lock violation means another program holds it and gets
  // the in-use alert. Any other nonzero status gets the general failure message.
  if (const int claimed = locks.output.Claim(output); claimed != 0) {
    if (claimed == host::kDosLockViolation) {
      InUseAlert(state, 12);
    } else {
      kit::ErrorBeep(state.con);
      AlertBox(state, kFailed, 12, 0);
    }
    return false;
  }
  SetColours(state, 15, 0);
  PrintCentred(state, 16, " Hit Any Key To Continue... ");
  WaitKey(state);
  // A leave key at this last wait abandons the job before anything is written.
  return !kit::IsLeaveKey(state.KeyCode());
}

// Returns true after alerting, so each caller simply returns. The job's destructor then removes
// its working files.
bool Failed(ToolboxState& state, const MergeStep& step) {
  if (step.ok()) return false;
  kit::ErrorBeep(state.con);
  AlertBox(state, kFailed, 12, 0);
  return true;
}

}  // namespace

// `locks` is declared before `job`, so the job is destroyed first. Its working files are therefore
// deleted while the output's family is still locked.
void MergeLists(ToolboxState& state) {
  std::string first, second, output;
  MergeLocks locks(state.dos);
  if (!Explain(state) || !AskNames(state, first, second, output, locks)) return;
  // The job writes the output's successor, which takes its place when done.
  MergeJob job(state.dos, state.block, first, second, locks.output.successor());

  SetColours(state, 15, 1);
  PrintCentred(state, 16, std::string(40, ' '));
  PrintCentred(state, 24, std::string(80, ' '));
  PrintCentred(state, 25, std::string(80, ' '));
  ShowWorking(state, 16);
  PromptLine(state, " *** MERGING THE TWO INPUT FILES *** ");
  kit::ShowCursor(state.con, false);
  int32_t total = 0;
  // `total` is the rough merge's record count, header included.
  if (Failed(state, job.RoughMerge(total))) return;
  SetColours(state, 15, 1);
  for (const int row : {15, 16, 17}) PrintCentred(state, row, std::string(40, ' '));
  PromptLine(state, " ROUGHLY MERGED: Total Records =" + SignedText(total) + " ");
  PrintCentred(state, 23, " Hit Any Key To Continue... ");
  ToolboxKeyBar(state);
  kit::ShowCursor(state.con, true);
  state.KeyCode() = 0;
  WaitKey(state);
  // Leaving here returns before screening. The job's destructor removes the rough merge, so no
  // OUT.$RN remains.
  if (kit::IsLeaveKey(state.KeyCode())) return;

  SetColours(state, 15, 1);
  PrintCentred(state, 23, std::string(40, ' '));
  PrintCentred(state, 24, std::string(80, ' '));
  PrintCentred(state, 25, std::string(80, ' '));
  SetColours(state, 15, 0);
  PromptLine(state, " REMOVE DELETED/CORRUPTED RECORDS: Rec#:     ");
  kit::ShowCursor(state.con, false);
  ShowWorking(state, 16);
  const auto show_record = [&](int32_t n) {
    Print(state, SignedText(n), 20, 58, kit::kAttrYellow);
    kit::PresentSoon(state.con);
  };
  // Duplicates come by the thousand in a large merge: each is counted on
  // the message, which stays, and the beep is rationed; nothing waits.
  int32_t duplicates = 0;
  SparseBeep beep;
  const auto show_duplicate = [&](int32_t) {
    beep.Sound(state);
    // The count is increased before it is shown, so the first duplicate shows 1.
    const std::string count = SignedText(++duplicates) + " ";
    kit::VideoWrite(state.con, " DUPLICATE or BAD RECORD: - Eliminated" + count, 23, 20, kit::MakeAttr(15, 4));
    kit::PresentSoon(state.con);
  };
  if (Failed(state, job.RemoveBadRecords(show_record, show_duplicate))) return;

  SetColours(state, 15, 1);
  for (const int row : {15, 16, 17}) PrintCentred(state, row, std::string(40, ' '));
  SetColours(state, 15, 0);
  PromptLine(state, " FINAL: Issue Each Record A NEW ID#:        ");
  kit::ShowCursor(state.con, false);
  ShowWorking(state, 16);
  const auto show_written = [&](int32_t count) {
    // Counts below 2 are not shown.
    if (count < 2) return;
    Print(state, SignedText(count), 20, 56, kit::kAttrYellow);
    kit::PresentSoon(state.con);
  };
  if (Failed(state, job.WriteOutput(show_written, total))) return;
  // WriteOutput filled the successor. Install puts it in the output's place, and a failure here is
  // reported like a failed create, with its status.
  if (const int status = locks.output.Install(); status != 0) {
    Failed(state, MergeStep{MergeFailure::kCreateOutput, status});
    return;
  }
  ToolboxKeyBar(state);
  SetColours(state, 15, 1);
  for (const int row : {15, 16, 17}) PrintCentred(state, row, std::string(40, ' '));
  kit::ChimeTone(state.con);
  // `total` now counts the output's header, so two inputs giving three survivors show 4.
  PromptLine(state, " DONE: " + output + " - Total Records:" + SignedText(total) + " ");
  WaitKey(state);
}

}  // namespace zant::toolbox

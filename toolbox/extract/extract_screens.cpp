// Menu choice E: the extraction screens around WriteExtraction.
#include <string>

#include "data/address_record.h"
#include "data/list_names.h"
#include "kit/console.h"
#include "data/list_lock.h"
#include "toolbox/blockio/output_list.h"
#include "toolbox/extract/extract_job.h"
#include "toolbox/extract/screening.h"
#include "toolbox/extract/toolbox_date_check.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// The character classes EditField accepts in both name fields.
constexpr uint8_t kLettersDigits = kit::kClassLetters | kit::kClassDigits;
constexpr std::string_view kTitle = "EXTRACTION OF RECORDS";
// Shown both when the output cannot be claimed for a reason other than a lock violation and when
// writing or installing fails.
constexpr std::string_view kNoOutput = " FILE ERROR - EXTRACTION STOPPED - NO OUTPUT FILE MADE ";

void TitleBox(ToolboxState& state) {
  FreshScreen(state);
  kit::DrawBox(state.con, 2, 24, 4, 56, kit::kAttrWhiteOnCyan, 0);
  Print(state, kTitle, 3, 29, kit::kAttrWhite);
}

bool Explain(ToolboxState& state) {
  TitleBox(state);
  kit::DrawBox(state.con, 6, 5, 17, 77, kit::kAttrWhiteOnCyan, 0);
  constexpr ExplainLine kLines[] = {
      {8, "This routine allows you to split your Z.A.N.T. address files into"},
      {9, "multiple, smaller address files. With this routine you can divide"},
      {10, "very large MASTER Address Lists into many seperate lists for sale"},
      {11, "or distribution to others."},
      {13, "This routine will not make any changes to your original 'ADDRESS'"},
      {14, "file. It creates a new file which contains screened records from "},
      {15, "the original file (records by State, Zip Code, Area Code, etc.). "},
  };
  // Returns whatever ExplainAndAskToGoOn reports; false ends the job before any name is asked.
  return ExplainAndAskToGoOn(state, kLines, 9, kit::kAttrGrey, kContinueOrQuit);
}

std::string ListName(std::string text) {
  // The reply passed through TrimTrailingSpaces and then UpperAscii; AskNames treats an empty
  // result as no name.
  std::string name = UpperAscii(data::TrimTrailingSpaces(text));
  return name;
}

// Input and output names; false when the job ends here. Each list is the
// job's from the moment its name is accepted.
bool AskNames(ToolboxState& state, std::string& input, std::string& output, data::ListLock& input_lock,
              OutputList& output_list) {
  TitleBox(state);
  kit::DrawBox(state.con, 6, 8, 9, 74, kit::kAttrWhiteOnCyan, 0);
  // The outer loop repeats until the input list is locked; a refused or missing list prompts again
  // from a redrawn screen.
  for (;;) {
    Print(state, "Enter Name Of Input Address File...........:  --------", 7, 13, kit::kAttrGrey);
    Print(state, "Enter Name Of Output Address File..........:  --------", 8, 13, kit::kAttrGrey);
    ToolboxKeyBar(state);
    Print(state, "F5 = FILE DIRECTORY", 25, 0, kit::kAttrWhite);
    do {
      state.Reply().clear();
      EditField(state, state.Reply(), 8, 7, 59, kLettersDigits, kit::kAttrYellow);
      // A leave key ends the job here and in every later prompt of AskNames.
      if (kit::IsLeaveKey(state.KeyCode())) return false;
      // F5 lets the directory picker fill the reply, which is then read like a typed name.
      if (state.KeyCode() == kit::kKeyF5) SelectInputFile(state, state.Reply());
      input = ListName(state.Reply());
      if (input.empty()) kit::ErrorBeep(state.con);
    } while (input.empty());
    // The full list file name is what gets shown, locked and later opened.
    input = data::ListFileName(input);
    Print(state, input, 7, 59, kit::kAttrYellow);
    const NamedList named = LockNamedList(state, input, input_lock, 7);
    if (named == NamedList::kLocked) break;
    // A refused list loops back without the not-found alert.
    if (named == NamedList::kRefused) continue;
    kit::WarningTone(state.con);
    AlertBox(state, " Input File NOT Found - " + input + " ", 7, 18);
  }
  // Clears the F5 hint, which applies only to the input prompt.
  Print(state, std::string(25, ' '), 25, 0, kit::kAttrWhite);
  for (;;) {
    std::string entry;
    EditField(state, entry, 8, 8, 59, kLettersDigits, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    output = data::ListFileName(ListName(entry));
    // A name that comes out as the bare extension is no name, so beep and ask again.
    if (output == ".LST") {
      kit::ErrorBeep(state.con);
      continue;
    }
    Print(state, output, 8, 59, kit::kAttrYellow);
    // The input under another name or through a link: replacing the output
    // would replace the input.
    if (state.dos.SameFile(input, output)) {
      kit::ErrorBeep(state.con);
      AlertBox(state, " SAME NAME AS INPUT FILE - NOT ACCEPTABLE: ", 8, 18);
      Print(state, "--------    ", 8, 59, kit::kAttrGrey);
      continue;
    }
    if (RefusedAsUnreadable(state, output, 8)) continue;
    break;
  }
  // Only a reply of exactly N ends the job; any other reply, an empty one included, goes on to
  // overwrite.
  if (state.dos.FileExists(output) != 0) {
    kit::WarningTone(state.con);
    AlertBox(state, " FILE " + output + " EXISTS - OVERWRITE? (Y/N): ", 8, 18);
    if (state.Reply() == "N") return false;
  }
  // A lock violation gets the in-use alert, and any other nonzero status gets the no-output
  // message.
  if (const int claimed = output_list.Claim(output); claimed != 0) {
    if (claimed == host::kDosLockViolation) {
      InUseAlert(state, 8);
    } else {
      kit::ErrorBeep(state.con);
      AlertBox(state, kNoOutput, 12, 0);
    }
    return false;
  }
  return true;
}

// Shows the field menu and loops until FindScreeningField accepts the entered number, or until a
// leave key ends the job; an entry with no digits reads as 0 through EntryNumber.
bool AskField(ToolboxState& state, int& field) {
  SetColours(state, 15, 0);
  kit::DrawBox(state.con, 9, 8, 17, 74, kit::kAttrWhiteOnCyan, 0);
  kit::DrawBox(state.con, 17, 8, 23, 74, kit::kAttrWhiteOnCyan, 0);
  Print(state, "\xCC", 9, 8, kit::kAttrWhite);
  Print(state, "\xB9", 9, 73, kit::kAttrWhite);
  Print(state, "\xCC", 17, 8, kit::kAttrWhite);
  Print(state, "\xB9", 17, 73, kit::kAttrWhite);
  constexpr std::string_view kMenu[] = {
      "1 - RECORD'S ENTRY DATE                8 - COUNTRY",
      "2 - LAST MAILING DATE                  9 - AREA CODE #1",
      "3 - TOTAL PRINTED LABELS              10 - TELEPHONE #1",
      "4 - LAST/BUSINESS NAME                11 - AREA CODE #2",
      "5 - CITY Or TOWN                      12 - TELEPHONE #2",
      "6 - STATE                             13 - ",
      "7 - ZIP CODE                          14 - ",
  };
  int row = 10;
  // Menu lines fill rows 10 to 16.
  for (const std::string_view line : kMenu) Print(state, line, row++, 12, kit::kAttrGrey);
  Print(state, "Enter The NUMBER Of The 'Screening' Field:", 18, 18, kit::kAttrGrey);
  for (;;) {
    std::string entry;
    EditField(state, entry, 2, 18, 61, kit::kClassDigits, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    field = EntryNumber(entry);
    if (FindScreeningField(field) != nullptr) return true;
    kit::ErrorBeep(state.con);
  }
}

// One value of the range; dates must pass ToolboxDateCheck.
bool AskValue(ToolboxState& state, const ScreeningField& f, int row, std::string& value) {
  for (;;) {
    value.clear();
    EditField(state, value, f.width, row, 59, f.classes, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // A non-date value, empty or not, is taken as entered; a date is asked again until
    // ToolboxDateCheck returns 0.
    if (f.kind != ScreenKind::kDate || ToolboxDateCheck(state, value, row, 59) == 0) return true;
  }
}

bool AskRange(ToolboxState& state, int field, ScreeningRange& range) {
  // Relies on AskField having returned true, which happens only for a number FindScreeningField
  // accepts.
  const ScreeningField& f = *FindScreeningField(field);
  SetColours(state, 15, 0);
  PrintCentred(state, 18, std::string(50, ' '));
  PrintCentred(state, 18, "Screening Field = " + std::string(f.title));
  for (;;) {
    Print(state, f.low_prompt, 20, 13, kit::kAttrGrey);
    Print(state, f.high_prompt, 21, 13, kit::kAttrGrey);
    Print(state, f.note, 22, f.note_col, kit::kAttrGrey);
    std::string low, high;
    // Both values are asked again on every round, so a wrong order means re-entering the low one
    // too.
    if (!AskValue(state, f, 20, low) || !AskValue(state, f, 21, high)) return false;
    // Any status other than kOk, not only kWrongOrder, leads to the wrong-order alert.
    if (MakeRange(field, low, high, range) == RangeStatus::kOk) return true;
    kit::WarningTone(state.con);
    if (f.kind == ScreenKind::kDate) {
      AlertBox(state, " WRONG ORDER: Oldest Date Is NEWER Than Newest Date ", 18, 14);
    } else {
      AlertBox(state, " WRONG ORDER: Lowest Value Is HIGHER Than Highest Value ", 18, 12);
    }
  }
}

}  // namespace

void ExtractRecords(ToolboxState& state) {
  std::string input, output;
  int field = 0;
  ScreeningRange range;
  data::ListLock input_lock(state.dos);
  OutputList output_list(state.dos);
  // The steps run in order and stop at the first that ends the job; the input lock and the output
  // claim live in this frame for the whole job.
  if (!Explain(state) || !AskNames(state, input, output, input_lock, output_list) || !AskField(state, field) ||
      !AskRange(state, field, range)) {
    return;
  }
  ShowWorking(state, 20);
  // Written as the output's successor, which takes its place when complete.
  const ExtractResult result = WriteExtraction(state.dos, state.block, input, output_list.successor(), range);
  // Resize(1) runs whether or not the write succeeded.
  state.block.Resize(1);
  // Install runs only after a clean write, because the test short-circuits; either failure shows
  // the same message.
  if (result.failure != ExtractFailure::kNone || output_list.Install() != 0) {
    kit::ErrorBeep(state.con);
    AlertBox(state, kNoOutput, 12, 0);
  }
}

}  // namespace zant::toolbox

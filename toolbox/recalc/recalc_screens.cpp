// Menu choice R: the reset screens around RecalcFile.
#include <string>

#include "data/address_record.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "data/dates.h"
#include "kit/console.h"
#include "toolbox/extract/screening.h"
#include "toolbox/extract/toolbox_date_check.h"
#include "toolbox/recalc/recalc_job.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// The title is printed on both the explanation screen and the file prompt, at column 26.
constexpr std::string_view kTitle = "RECALCULATE CUSTOMER RECORDS";
// The count prompt's field takes three digits (width 3 below), so 999 is the most it can hold; any
// number outside 0 to 999 is refused with a beep and asked again.
constexpr int kHighestLabelCount = 999;
// One message serves every failure RecalcFile reports. It can promise an unchanged file because
// the job builds a successor and lets it replace the list only after all slots are written.
constexpr std::string_view kResetFailed = " FILE ERROR - RESET STOPPED - YOUR FILE IS UNCHANGED ";

bool Explain(ToolboxState& state) {
  FreshScreen(state);
  kit::DrawBox(state.con, 2, 10, 17, 70, kit::kAttrWhiteOnCyan, 0);
  Print(state, kTitle, 3, 26, kit::kAttrWhite);
  constexpr ExplainLine kLines[] = {
      {5, "This routine will reset the Record Date,  Last Label"},
      {6, "Date, and the Number Of Labels Fields on all records"},
      {7, "in the Address List of your choice. You will have the"},
      {8, "options of leaving those fields Blank, or listing new"},
      {9, "starting values for any or all of those fields."},
      {11, "The new values will be applied to ALL of the records"},
      {12, "in the selected Address File in a uniform manner."},
      {14, "This routine is useful if you Sell, Distribute, Merge"},
      {15, "or Divide Address Lists for use by others, or if you "},
      {16, "simply want to 'Start Fresh' with record keeping."},
  };
  // Returns false when the user quits here, which ends RecalculateRecords before any file is
  // named.
  return ExplainAndAskToGoOn(state, kLines, 14, kit::kAttrYellow, kContinueOrQuit);
}

// The list's name; its lock is held from then on.
bool AskFile(ToolboxState& state, std::string& name, data::ListLock& lock) {
  FreshScreen(state);
  kit::DrawBox(state.con, 2, 10, 17, 70, kit::kAttrWhiteOnCyan, 0);
  Print(state, kTitle, 4, 26, kit::kAttrWhite);
  ToolboxKeyBar(state);
  Print(state, "F5 = FILE DIRECTORY", 25, 0, kit::kAttrWhite);
  SetColours(state, 14, 0);
  // The loop ends only when the list's lock is taken or a leave key is pressed; every other
  // outcome asks for the name again.
  for (;;) {
    PrintCentred(state, 7, "       Enter NAME Of Address File: --------      ");
    state.Reply().clear();
    EditField(state, state.Reply(), 8, 7, 51, kit::kClassAll, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // F5 puts the chosen name into the reply, which is then checked like a typed one.
    if (state.KeyCode() == kit::kKeyF5) SelectInputFile(state, state.Reply());
    name = UpperAscii(data::TrimTrailingSpaces(state.Reply()));
    if (name.empty()) {
      kit::ErrorBeep(state.con);
      continue;
    }
    // A short name becomes the list's file name; typing L resets L.LST in the tests.
    name = data::ListFileName(name);
    const NamedList named = LockNamedList(state, name, lock, 20);
    if (named == NamedList::kLocked) return true;
    // A list another program holds is refused with its own message, so only an unknown name gets
    // the not-found alert below.
    if (named == NamedList::kRefused) continue;
    kit::WarningTone(state.con);
    AlertBox(state, " File Not Found - " + name + " ", 20, 24);
  }
}

// One date; an empty entry means no date.
bool AskDate(ToolboxState& state, std::string_view prompt, int row, std::string& text, int32_t& date) {
  for (;;) {
    PrintCentred(state, row, prompt);
    EditField(state, text, 8, row, 56, kit::kClassAll, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // An empty entry stands for the no-date value; with Enter at both prompts the reset writes
    // 19500101.
    if (data::TrimTrailingSpaces(text).empty()) text = std::string(data::kNoDate);
    // On a refused date the same text is edited again, so the user can correct it rather than
    // retype it.
    if (ToolboxDateCheck(state, text, row, 56) != 0) continue;
    std::string key = text;
    date = data::DateKey(key);
    return true;
  }
}

bool AskValues(ToolboxState& state, ResetValues& values) {
  // Twenty-five spaces cover the F5 hint (19 characters) left on row 25 by the file prompt.
  Print(state, std::string(25, ' '), 25, 0, kit::kAttrWhite);
  std::string entry_text, mail_text;  // a refused date is edited again
  // The record date is asked first; a leave key at either date prompt gives up before the count is
  // asked.
  if (!AskDate(state, " Enter Record Date (or Just Hit ENTER): MM/DD/YY ", 9, entry_text, values.EntryDate) ||
      !AskDate(state, " Enter Last Label Date  (or Hit ENTER): MM/DD/YY ", 11, mail_text, values.LastMailDate)) {
    return false;
  }
  for (;;) {
    PrintCentred(state, 13, " Enter Number Of Labels (or Just Hit ENTER): --- ");
    std::string count;
    EditField(state, count, 3, 13, 61, kit::kClassDigits, kit::kAttrYellow);
    if (kit::IsLeaveKey(state.KeyCode())) return false;
    // An empty entry gives 0, which a press of Enter alone writes as the label count.
    const int32_t number = EntryNumber(count);
    if (number >= 0 && number <= kHighestLabelCount) {
      values.LabelCount = static_cast<int16_t>(number);
      return true;
    }
    kit::ErrorBeep(state.con);
  }
}

}  // namespace

void RecalculateRecords(ToolboxState& state) {
  std::string name;
  ResetValues values;
  // The lock lives until this function returns, so it stays held from the file prompt through the
  // whole RecalcFile run. It is passed as `held`, so the job does not lock the list a second time.
  data::ListLock lock(state.dos);
  if (!Explain(state) || !AskFile(state, name, lock) || !AskValues(state, values)) return;
  SetColours(state, 15, 1);
  PrintCentred(state, 24, std::string(80, ' '));
  PrintCentred(state, 25, std::string(80, ' '));
  ShowWorking(state, 17);
  const RecalcResult result = RecalcFile(state.dos, name, values, &lock);
  // Success shows nothing; any failure gets one beep and one alert.
  if (result.failure != RecalcFailure::kNone) {
    kit::ErrorBeep(state.con);
    AlertBox(state, kResetFailed, 12, 0);
  }
}

}  // namespace zant::toolbox

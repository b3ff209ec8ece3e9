/*
 * Judges a typed date for the toolbox. JudgeToolboxDate may rebuild the text as MM/DD/YY; it
 * refuses it as invalid when its digits are out of place or it is no real calendar date, and as
 * too old when its year is below 50. ToolboxDateCheck runs that judgement on the screen: it shows
 * a rebuilt text again, beeps and shows an alert on a refusal, and sets the status to the answer
 * it returns.
 */
#include "toolbox/extract/toolbox_date_check.h"

#include "data/dates.h"
#include "kit/console.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// The Gregorian rule: 1900 is not a leap year, 2000 is.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool RealDate(int month, int day, int year) {
  // A month of 19 or a day of 93, as a rebuilt text can give, fails here.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return false;
  if (month == 2) return day <= (LeapYear(year) ? 29 : 28);
  return true;
}

// Characters that are not digits would make a date number of their codes.
bool DigitsInPlace(std::string_view text) {
  // The digit positions of MM/DD/YY. Positions 2 and 5 are not checked. The caller makes sure the
  // text is at least 8 long before this runs.
  for (const size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

DateVerdict JudgeToolboxDate(std::string& text, bool& rebuilt) {
  rebuilt = false;
  // The no-date text is accepted as it stands, before any rebuild.
  if (text == data::kNoDate) return DateVerdict::kAccepted;
  // Every text over 5 characters is rebuilt, even one already in form: "03/15/93" comes out the
  // same, but `rebuilt` is true.
  if (text.size() > 5) {
    std::string bare;
    for (const char c : text) {
      if (std::string_view("/ \\.-").find(c) == std::string_view::npos) bare.push_back(c);
    }
    const std::string first = bare.substr(0, 2);
    const std::string middle = bare.size() > 2 ? bare.substr(2, 2) : std::string();
    // The year is the last two characters left, so "1993-03-15" becomes "19/93/15" and is invalid.
    const std::string last = bare.size() > 2 ? bare.substr(bare.size() - 2) : bare;
    text = first + "/" + middle + "/" + last;
    rebuilt = true;
  }
  if (text.size() < 8 || !DigitsInPlace(text)) return DateVerdict::kInvalid;
  int month = 0, day = 0, year = 0;
  data::ParseDate(month, day, year, text);
  if (!RealDate(month, day, year)) return DateVerdict::kInvalid;
  // The year is compared as text after the date is known to be real, so "02/30/45" is invalid
  // rather than too old.
  if (text.substr(text.size() - 2) < "50") return DateVerdict::kTooOld;
  return DateVerdict::kAccepted;
}

int ToolboxDateCheck(ToolboxState& state, std::string& text, int row, int col) {
  bool rebuilt = false;
  const DateVerdict verdict = JudgeToolboxDate(text, rebuilt);
  if (rebuilt) {
    kit::PrintAt(state.con, text, row, col, state.con.console_attr, 1);
  }
  // The status is reset first, so an accepted date clears an earlier refusal.
  state.Status() = 0;
  if (verdict == DateVerdict::kAccepted) return 0;
  kit::ErrorBeep(state.con);
  // The alert appears at row 7, column 47, whatever row and column were given for the text.
  AlertBox(state, verdict == DateVerdict::kInvalid ? kInvalidDateAlert : kDateTooOldAlert, 7, 47);
  state.Status() = 1;
  return 1;
}

}  // namespace zant::toolbox

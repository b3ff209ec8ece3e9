/*
 * Asks for a new date and time in two fields, builds a date-time from them and hands it to a
 * ClockSetter, then reports how it was applied. SetDateTime drives the flow: AskDate loops until
 * the date check accepts a date, AskTime loops until ParseTimeText accepts a time, and Up in the
 * time field sends control back to the date. DateOf turns the checked date text into year, month
 * and day, and the parsed time fills in the rest. SystemClockSetter builds the setter the program
 * uses; it tries the host clock and otherwise keeps an offset in the shared SystemTime.
 */
#include "shell/datetime/set_date_time.h"

#include <string>

#include "data/dates.h"

namespace zant::shell {

namespace {

// Both fields sit at column 46 and are 8 wide, which is the length of "MM/DD/YY" and of
// "HH:MM:SS".
constexpr int kDateRow = 10, kTimeRow = 11, kFieldCol = 46, kFieldWidth = 8;
// Only digits and punctuation can be typed into either field.
constexpr uint8_t kDateTimeClasses = kit::kClassDigits | kit::kClassPunct;

constexpr std::string_view kDatePrompt = "Enter Today's Date: MM/DD/YY";
constexpr std::string_view kTimePrompt = "Enter Current Time: HH:MM:SS";
constexpr std::string_view kResettingLine = "RESETTING THE SYSTEM DATE & TIME";
constexpr std::string_view kNewValuesLine = "NEW VALUES BEING SET";
constexpr std::string_view kHostClockLine = "THE SYSTEM CLOCK HAS BEEN SET";
constexpr std::string_view kOffsetLine1 = "NO RIGHT TO SET THE SYSTEM CLOCK:";
constexpr std::string_view kOffsetLine2 = "NEW TIME KEPT FOR THIS RUN ONLY";
constexpr std::string_view kRefusedLine1 = "THAT TIME DOES NOT EXIST HERE:";
constexpr std::string_view kRefusedLine2 = "THE CLOCK WAS NOT CHANGED";
// The confirmation box spans rows 5-18. The values are on rows 11-12, the result starts at row 13,
// and the working line sits on row 15 until ShowApplied blanks it.
constexpr int kWorkingRow = 15;
constexpr int kResultRow = 13;
constexpr int kAnyKeyRow = 16;

std::string TwoDigitText(int value) {
  // Always two characters. 7 gives "07", and a year of 2026 taken modulo 100 gives 26, which
  // becomes "26".
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Lets the date check write its text and raise its invalid-date alert on this console, in yellow.
data::DateFieldScreen DateFieldOn(kit::Console& con) {
  return {
      [&con](std::string_view text, int row, int col) { kit::VideoWrite(con, text, row, col, kit::kAttrYellow); },
      [&con] {
        kit::ErrorBeep(con);
        kit::AlertBox(con, data::kInvalidDateMessage, data::kInvalidDateRow, data::kInvalidDateCol);
      },
  };
}

// A checked "MM/DD/YY" as a calendar date; two-digit years 00-49 are 20xx.
host::DateTime DateOf(std::string_view checked) {
  host::DateTime when;
  when.month = (checked[0] - '0') * 10 + (checked[1] - '0');
  when.day = (checked[3] - '0') * 10 + (checked[4] - '0');
  // The year is read from the two characters after the second slash, so 95 becomes 1995 and 05
  // becomes 2005.
  const int year = (checked[6] - '0') * 10 + (checked[7] - '0');
  when.year = year < 50 ? 2000 + year : 1900 + year;
  return when;
}

// Asks for the date until a real one is given. False when F1 or F10 ended it.
bool AskDate(kit::Console& con, std::string& date_text) {
  for (;;) {
    date_text.clear();
    int width = kFieldWidth;
    kit::EditField(con, date_text, width, kDateRow, kFieldCol, kDateTimeClasses, false, kit::kAttrYellow);
    // F1 or F10 leaves at once. date_text may then hold partial input, but the caller returns
    // without using it.
    if (kit::IsLeaveKey(con.KeyCode)) return false;
    if (date_text.empty()) {
      const host::DateTime now = con.pc.time->Now();
      // An empty answer means today. It is filled in as six bare digits, such as "030726", and
      // passed through the same check as typed text.
      date_text = TwoDigitText(now.month) + TwoDigitText(now.day) + TwoDigitText(now.year % 100);
    }
    // A status of 0 means the date is accepted. The tests show "031595" coming back as "03/15/95",
    // which is the slashed form DateOf indexes into.
    if (data::CheckDateField(date_text, kDateRow, kFieldCol, DateFieldOn(con)) == 0) return true;
    // After a refusal the question box and its prompt are drawn again, so the next attempt starts
    // on a clean box.
    kit::DrawBox(con, 9, 22, 12, 58, kit::kAttrWhiteOnGreen, kit::kAttrWhite);
    kit::PrintCentred(con, kDatePrompt, kDateRow, kit::kAttrWhite);
  }
}

enum class TimeAnswer { kGiven, kBackToDate, kEnds };

// Asks for the time until a possible one is given. The typed text is
// checked here; it never reaches a command line.
TimeAnswer AskTime(kit::Console& con, std::string& time_text, TimeOfDay& time) {
  for (;;) {
    time_text.clear();
    int width = kFieldWidth;
    kit::EditField(con, time_text, width, kTimeRow, kFieldCol, kDateTimeClasses, false, kit::kAttrYellow);
    // Up is tested before the leave keys, so it always means "back to the date" and never ends the
    // dialog.
    if (con.KeyCode == kit::kKeyUp) return TimeAnswer::kBackToDate;
    if (kit::IsLeaveKey(con.KeyCode)) return TimeAnswer::kEnds;
    if (time_text.empty()) {
      const host::DateTime now = con.pc.time->Now();
      // The current time is already built in "HH:MM:SS" form, so it skips the completion step
      // below.
      time_text = TwoDigitText(now.hour) + ":" + TwoDigitText(now.minute) + ":" + TwoDigitText(now.second);
    }
    if (time_text.size() == 4 || time_text.size() == 6) {
      // "1230" becomes "12:30:00". The completed text is written back so the field shows what will
      // be applied.
      time_text = CompleteTimeText(time_text);
      kit::VideoWrite(con, time_text, kTimeRow, kFieldCol, kit::kAttrYellow);
    }
    if (const std::optional<TimeOfDay> parsed = ParseTimeText(time_text)) {
      time = *parsed;
      return TimeAnswer::kGiven;
    }
    // The beep is the only sign of a rejected time. The loop then clears the text and asks again.
    // "12:30" is one such case: it has 5 characters, is not completed, and fails to parse.
    kit::ErrorBeep(con);
  }
}

void ShowApplied(kit::Console& con, ClockApplied applied) {
  // The working box goes; the result and the key box take its place.
  kit::VideoWrite(con, std::string(39, ' '), kWorkingRow - 1, 21, kit::kAttrWhite);
  kit::VideoWrite(con, std::string(39, ' '), kWorkingRow, 21, kit::kAttrWhite);
  kit::VideoWrite(con, std::string(39, ' '), kWorkingRow + 1, 21, kit::kAttrWhite);
  // One-line results use row 13 only. The two-line results also use row 14, which was just
  // blanked.
  switch (applied) {
    case ClockApplied::kHostClock:
      kit::PrintCentred(con, kHostClockLine, kResultRow, kit::kAttrYellow);
      break;
    case ClockApplied::kOffset:
      kit::PrintCentred(con, kOffsetLine1, kResultRow, kit::kAttrYellow);
      kit::PrintCentred(con, kOffsetLine2, kResultRow + 1, kit::kAttrYellow);
      break;
    case ClockApplied::kRefused:
      kit::PrintCentred(con, kRefusedLine1, kResultRow, kit::kAttrYellow);
      kit::PrintCentred(con, kRefusedLine2, kResultRow + 1, kit::kAttrYellow);
      break;
  }
  // Waits for a key before returning, so the result can be read.
  kit::HitAnyKeyBox(con, kAnyKeyRow);
}

}  // namespace

ClockSetter SystemClockSetter(host::SystemTime& clock, std::function<bool(const host::DateTime&)> set_host_clock) {
  // The lambda keeps a reference to clock, so that SystemTime must outlive the returned setter.
  return [&clock, set_host_clock = std::move(set_host_clock)](const host::DateTime& wanted) {
    const std::optional<int64_t> seconds = host::SecondsUntil(wanted);
    // A local time that does not exist is refused before the host setter is called, so neither the
    // host clock nor the offset changes.
    if (!seconds) return ClockApplied::kRefused;
    if (set_host_clock(wanted)) {
      // Once the host clock holds the new time, any earlier offset would move the time a second
      // step, so it is reset.
      clock.SetOffsetSeconds(0);
      return ClockApplied::kHostClock;
    }
    // The offset is the distance from now to the wanted time, so clock.Now() reads the wanted time
    // from here on.
    clock.SetOffsetSeconds(*seconds);
    return ClockApplied::kOffset;
  };
}

void SetDateTime(state::App& app, const ClockSetter& set_clock) {
  kit::Console& con = app.con;
  std::string date_text;
  std::string time_text;
  TimeOfDay time;

  kit::DrawBox(con, 9, 22, 12, 58, kit::kAttrWhiteOnGreen, kit::kAttrWhite);
  kit::PrintCentred(con, kDatePrompt, kDateRow, kit::kAttrWhite);
  // The date is asked again after each Up from the time field. AskDate clears its text every pass,
  // so the earlier date is typed again or taken as today.
  for (bool asked = false; !asked;) {
    if (!AskDate(con, date_text)) return;
    kit::PrintCentred(con, kTimePrompt, kTimeRow, kit::kAttrWhite);
    switch (AskTime(con, time_text, time)) {
      case TimeAnswer::kGiven: asked = true; break;
      case TimeAnswer::kBackToDate: break;
      case TimeAnswer::kEnds: return;
    }
  }

  kit::DrawBox(con, 5, 19, 18, 62, kit::kAttrWhiteOnGreen, kit::kAttrWhite);
  kit::PrintCentred(con, kResettingLine, 7, kit::kAttrWhite);
  kit::PrintCentred(con, kNewValuesLine, 9, kit::kAttrWhite);
  kit::PrintCentred(con, "DATE: " + date_text, 11, kit::kAttrYellow);
  kit::PrintCentred(con, "TIME: " + time_text, 12, kit::kAttrYellow);
  kit::ShowWorking(con, kWorkingRow);
  kit::ShowCursor(con, false);

  // time is only read here, after AskTime has answered kGiven and filled it.
  host::DateTime wanted = DateOf(date_text);
  wanted.hour = time.hour;
  wanted.minute = time.minute;
  wanted.second = time.second;
  ShowApplied(con, set_clock(wanted));
  // Clears the key that dismissed the result box, so the main loop does not act on it.
  con.KeyCode = 0;
}

}  // namespace zant::shell

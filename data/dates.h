// Calendar dates in their three forms: the text "MM/DD/YY" the user types
// and sees, the sortable key text "YYYYMMDD", and the 32-bit number YYYYMMDD
// stored in address records. Two-digit years "50".."99" are 1950-1999 and
// "00".."49" are 2000-2049; "01/01/50" (19500101) stands for no date.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/machine.h"

namespace zant::data {

inline constexpr std::string_view kNoDate = "01/01/50";
inline constexpr int32_t kNoDateNumber = 19500101;
// The latest date a stored record may carry (the last year the century
// rule can express).
inline constexpr int32_t kLastDateNumber = 20491231;

// The number formed by the leading digits of text (0 when it starts with no
// digit), saturated at the int64 range so that a long run of digits cannot
// overflow.
int64_t LeadingNumber(std::string_view text);

// text (trailing blanks removed; empty counts as "01/01/50") becomes the key
// text YYYYMMDD; the result is its value (DateNumber).
int32_t DateKey(std::string& text);

// The date text of a stored date number (DateText); numbers below 19500102
// give "01/01/50".
std::string KeyToDate(int32_t number);

// bad := -1 when the date does not exist, else 0. A year of 0-99 is widened
// by the century rule and written back.
void CheckDate(int& month, int& day, int& year, int& bad);

// The numbers of a date text: MM at 1-2, DD at 4-5, YY at 7-8 (YYYY at 7-10
// when the text is 10 long). Each digit counts as its code minus 48; a
// missing position counts as 0. A year of 1900 or less gets 1900 added.
void ParseDate(int& month, int& day, int& year, std::string_view text);

// Writes MM/DD/YY into the first 8 positions of text, or MM/DD/YYYY into the
// first 10 when text is at least 10 long; a text shorter than 8 is left
// alone.
void FormatDate(int month, int day, int year, std::string& text);

// Writes HH:MM (and :SS when text is at least 8 long) into text; a text
// shorter than 5 is left alone.
void FormatTime(int hour, int minute, int second, std::string& text);

// Today's date text "MM/DD/YY".
std::string TodayText(const host::DateTime& now);
std::string TodayText(host::TimeSource& time);

// What CheckDateField draws: the data layer knows no screen, so the form
// that owns the field supplies both actions.
struct DateFieldScreen {
  // Shows the rebuilt date text at (row, col) in attribute 14.
  std::function<void(std::string_view text, int row, int col)> show;
  // ErrorBeep, then AlertBox kInvalidDateMessage at kInvalidDateRow/Col.
  std::function<void()> reject;
};
inline constexpr std::string_view kInvalidDateMessage = "INVALID DATE:";
inline constexpr int kInvalidDateRow = 7;
inline constexpr int kInvalidDateCol = 47;

// Checks a date typed into the field at (row, col). Returns Status: 0 good
// (text rebuilt as MM/DD/YY), 1 bad (text emptied). "01/01/50" passes
// untouched. A rebuilt text with anything but digits in its number places
// is bad.
int CheckDateField(std::string& text, int row, int col, const DateFieldScreen& screen);

}  // namespace zant::data

/*
 * Converts calendar dates between the typed text, the key text and the stored number, and checks
 * dates typed into a form. DateKey builds the key text and its number, and KeyToDate turns a
 * stored number back into text. ParseDate splits a text into month, day and year, CheckDate widens
 * the year and tests that the date exists, and FormatDate writes the numbers back as text.
 * CheckDateField chains these steps: it strips separators, rebuilds MM/DD/YY, shows the result,
 * then parses and checks it, and empties the text when it is rejected.
 */
#include "data/dates.h"

#include <algorithm>
#include <limits>

#include "data/address_record.h"

namespace zant::data {
namespace {

// MID$-like: the part of text from 1-based position pos, at most count
// characters; empty beyond the end.
std::string_view Mid(std::string_view text, size_t pos, size_t count) {
  // Positions are 1-based; position 0 or a position past the end gives an empty view instead of
  // letting substr throw, and substr itself clamps a count that runs past the end.
  if (pos < 1 || pos > text.size()) return {};
  return text.substr(pos - 1, count);
}

std::string_view Right(std::string_view text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

int DigitAt(std::string_view text, size_t pos) {
  // A non-digit is not rejected here; 'A' gives 17. The caller's range checks must catch it.
  return pos >= 1 && pos <= text.size() ? static_cast<unsigned char>(text[pos - 1]) - 48 : 0;
}

void PutTwoDigits(std::string& text, size_t pos, int value) {
  // Keeps only the last two digits, and brings negatives into 0..99: -3 gives 97, and 2024 gives
  // 24.
  value = ((value % 100) + 100) % 100;
  text[pos] = static_cast<char>('0' + value / 10);
  text[pos + 1] = static_cast<char>('0' + value % 10);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int64_t LeadingNumber(std::string_view text) {
  // Any value at or below kMax can take one more digit without overflow, so a value above it
  // saturates at once and the remaining digits are ignored.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 9;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value > kMax) return std::numeric_limits<int64_t>::max();
    value = value * 10 + (c - '0');
  }
  return value;
}

int32_t DateKey(std::string& text) {
  std::string work = TrimTrailingSpaces(text);
  if (work.empty()) work = kNoDate;
  const std::string_view year = Right(work, 2);
  std::string century;
  // The comparison is between strings, so "50".."99" get 19 and "00".."49" get 20.
  if (year >= "50") century = "19";
  else if (year <= "49") century = "20";
  text = century;
  // The out parameter is overwritten with the key text: "12/31/99" becomes "19991231", and empty
  // input becomes "19500101".
  text.append(year).append(Mid(work, 1, 2)).append(Mid(work, 4, 2));
  const int64_t value = LeadingNumber(text);
  // LeadingNumber can exceed the 32-bit range on a long run of digits, so the value is clamped.
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

std::string KeyToDate(int32_t number) {
  // This covers the no-date number itself, zero and negatives.
  if (number < kNoDateNumber + 1) return std::string(kNoDate);
  const std::string digits = std::to_string(number);
  std::string text;
  // Assumes eight digits: 20240315 gives positions 5-6 "03", 7-8 "15" and 3-4 "24", which makes
  // "03/15/24".
  text.append(Mid(digits, 5, 2)).append("/").append(Mid(digits, 7, 2)).append("/").append(Mid(digits, 3, 2));
  return text;
}

void CheckDate(int& month, int& day, int& year, int& bad) {
  bad = 0;
  // Only years 0..99 are widened; any other year is kept as given and then range-checked.
  if (year >= 50 && year <= 99) year += 1900;
  else if (year >= 0 && year <= 49) year += 2000;
  int last_day = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) last_day = 30;
  // The leap test uses the widened year, so year 0 means 2000, a leap year.
  if (month == 2) last_day = IsLeapYear(year) ? 29 : 28;
  if (day < 1 || day > last_day || month < 1 || month > 12 || year < 1900 || year > 9999) bad = -1;
}

void ParseDate(int& month, int& day, int& year, std::string_view text) {
  month = DigitAt(text, 1) * 10 + DigitAt(text, 2);
  day = DigitAt(text, 4) * 10 + DigitAt(text, 5);
  year = DigitAt(text, 7) * 10 + DigitAt(text, 8);
  // For a ten-character text, "03/15/2024" gives 20*100+24 = 2024.
  if (text.size() == 10) year = year * 100 + DigitAt(text, 9) * 10 + DigitAt(text, 10);
  // A two-digit year such as 24 becomes 1924 here, so a following CheckDate sees a year outside
  // 0..99 and leaves it unchanged.
  if (year <= 1900) year += 1900;
}

void FormatDate(int month, int day, int year, std::string& text) {
  if (text.size() < 8) return;
  PutTwoDigits(text, 0, month);
  text[2] = '/';
  PutTwoDigits(text, 3, day);
  text[5] = '/';
  if (text.size() >= 10) {
    // Years up to 100 get 1900 added before they are split, so 2024 writes "20" and then "24".
    if (year <= 100) year += 1900;
    PutTwoDigits(text, 6, year / 100);
    PutTwoDigits(text, 8, year % 100);
  } else {
    PutTwoDigits(text, 6, year % 100);
  }
}

void FormatTime(int hour, int minute, int second, std::string& text) {
  if (text.size() < 5) return;
  PutTwoDigits(text, 0, hour);
  text[2] = ':';
  PutTwoDigits(text, 3, minute);
  if (text.size() >= 8) {
    text[5] = ':';
    PutTwoDigits(text, 6, second);
  }
}

std::string TodayText(const host::DateTime& now) {
  // Eight spaces make FormatDate write the two-digit-year form.
  std::string text(8, ' ');
  FormatDate(now.month, now.day, now.year, text);
  return text;
}

std::string TodayText(host::TimeSource& time) { return TodayText(time.Now()); }

int CheckDateField(std::string& text, int row, int col, const DateFieldScreen& screen) {
  // The no-date text returns 0 before separator stripping could alter it.
  if (text == kNoDate) return 0;
  std::string digits = text;
  // "03.15.2024" becomes "03152024"; the rebuilt text takes the first four digits and the last
  // two, giving "03/15/24".
  std::erase_if(digits, [](char c) { return c == '/' || c == ' ' || c == '\\' || c == '.' || c == '-'; });
  // Both the raw text and the stripped text need at least six characters, so "3-15-24" (five
  // digits) is bad.
  bool good = text.size() >= 6 && digits.size() >= 6;
  if (good) {
    text = digits.substr(0, 2) + "/" + digits.substr(2, 2) + "/" + digits.substr(digits.size() - 2);
    // The rebuilt text is shown before it is validated, so the user sees it even when it is then
    // rejected.
    if (screen.show) screen.show(text, row, col);
    int month = 0, day = 0, year = 0, bad = 0;
    ParseDate(month, day, year, text);
    CheckDate(month, day, year, bad);
    // Anything but digits would become a nonsense stored date.
    good = bad == 0 && AllDigits(digits.substr(0, 4)) && AllDigits(Right(digits, 2));
  }
  if (good) return 0;
  if (screen.reject) screen.reject();
  // A rejected text is emptied, and status 1 is returned.
  text.clear();
  return 1;
}

}  // namespace zant::data

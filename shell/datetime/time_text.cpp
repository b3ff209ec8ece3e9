
/*
 * Turns typed time text into an hour, minute and second. CompleteTimeText only inserts colons,
 * based on length alone, and ParseTimeText alone checks the digits and ranges of the result.
 */
#include "shell/datetime/set_date_time.h"

namespace zant::shell {

namespace {

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // An empty text is never all digits.
  return !text.empty();
}

// Reads the two characters starting at at; callers check first that both are digits.
int TwoDigits(std::string_view text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

}  // namespace

std::string CompleteTimeText(std::string_view text) {
  if (text.size() == 4) return std::string(text.substr(0, 2)) + ":" + std::string(text.substr(2, 2)) + ":00";
  if (text.size() == 6) {
    return std::string(text.substr(0, 2)) + ":" + std::string(text.substr(2, 2)) + ":" + std::string(text.substr(4, 2));
  }
  return std::string(text);
}

std::optional<TimeOfDay> ParseTimeText(std::string_view completed) {
  // Only the exact form "HH:MM:SS" gets past this line. For example, "12-30-00" fails here.
  if (completed.size() != 8 || completed[2] != ':' || completed[5] != ':') return std::nullopt;
  if (!AllDigits(completed.substr(0, 2)) || !AllDigits(completed.substr(3, 2)) || !AllDigits(completed.substr(6, 2))) {
    return std::nullopt;
  }
  const TimeOfDay time{TwoDigits(completed, 0), TwoDigits(completed, 3), TwoDigits(completed, 6)};
  // Hours go up to 23 and minutes and seconds up to 59, so "12:60:00" is rejected.
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  return time;
}

}  // namespace zant::shell

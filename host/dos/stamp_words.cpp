/*
 * Converts between the host's time_t and DOS date and time words by way of local broken-down time.
 * StampFromTime clamps years outside 1980-2107 to the range's ends and folds a leap second into
 * 59. DecodeStamp unpacks the bit fields without checking them. TimeFromStamp checks those fields
 * before handing them to mktime, so a pair of words that names no real moment gives nothing.
 */
#include "host/dos/stamp_words.h"

namespace zant::host::dos_detail {

namespace {

// Packs the fields with no range check, so the caller keeps them in range; for example, 1993-06-15
// 10:20:30 gives date 15+192+6656=6863 and time 15+640+20480=21135, and an odd second drops to the
// even one below it.
DosStamp Encode(const StampFields& f) {
  DosStamp s;
  s.date = static_cast<uint16_t>(f.day + f.month * 32 + (f.year - 1980) * 512);
  s.time = static_cast<uint16_t>(f.second / 2 + f.minute * 32 + f.hour * 2048);
  return s;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

DosStamp StampFromTime(time_t when) {
  tm local{};
  // When local conversion fails, the earliest DOS moment is returned: 1980-01-01 00:00:00.
  if (localtime_r(&when, &local) == nullptr) return Encode(StampFields{});
  StampFields f{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
  if (f.year < 1980) return Encode(StampFields{});
  // The second is 58 because seconds are stored halved, which makes 58 the largest second a stamp
  // can hold.
  if (f.year > 2107) return Encode(StampFields{2107, 12, 31, 23, 59, 58});
  if (f.second > 59) f.second = 59;  // a leap second
  return Encode(f);
}

StampFields DecodeStamp(DosStamp stamp) {
  StampFields f;
  f.day = stamp.date & 31;
  f.month = (stamp.date >> 5) & 15;
  f.year = (stamp.date >> 9) + 1980;
  f.second = (stamp.time & 31) * 2;
  f.minute = (stamp.time >> 5) & 63;
  f.hour = stamp.time >> 11;
  return f;
}

std::optional<time_t> TimeFromStamp(DosStamp stamp) {
  const StampFields f = DecodeStamp(stamp);
  // Fields come straight from the bits, so day 0, month 13 or 30 February can all appear; they are
  // refused here because mktime would quietly roll them into another date.
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return std::nullopt;
  if (f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
  tm local{};
  local.tm_year = f.year - 1900;
  local.tm_mon = f.month - 1;
  local.tm_mday = f.day;
  local.tm_hour = f.hour;
  local.tm_min = f.minute;
  local.tm_sec = f.second;
  // The value -1 lets mktime decide daylight saving for that date.
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  if (when == static_cast<time_t>(-1)) return std::nullopt;
  return when;
}

}  // namespace zant::host::dos_detail

// DOS date and time words (two-second granularity, years 1980-2107) and the
// host's time_t, both in local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace zant::host::dos_detail {

struct DosStamp {
  uint16_t date = 0;  // day + month * 32 + (year - 1980) * 512
  uint16_t time = 0;  // second / 2 + minute * 32 + hour * 2048
};

struct StampFields {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// Times outside the DOS range are clamped to its ends.
DosStamp StampFromTime(time_t when);
StampFields DecodeStamp(DosStamp stamp);
// Nothing when the words name no real moment (month 13, hour 25, ...).
std::optional<time_t> TimeFromStamp(DosStamp stamp);

}  // namespace zant::host::dos_detail

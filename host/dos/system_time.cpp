/*
 * Provides the emulated wall clock: the host's real-time clock shifted by an offset in seconds.
 * The offset is held both in the object and in the environment variable named by
 * kClockOffsetVariable, so a process started with this environment inherits the shift. SetNow
 * first tries to set the host clock itself, which clears the offset, and otherwise stores the
 * difference from now as the offset. Monotonic time and sleeping are never shifted.
 */
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "host/system.h"

namespace zant::host {

namespace {

// Text that is not wholly a decimal integer, such as "12x" or an empty value, counts as no offset.
int64_t OffsetFromEnvironment() {
  const char* text = std::getenv(kClockOffsetVariable);
  if (text == nullptr) return 0;
  const std::string_view view(text);
  int64_t seconds = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), seconds);
  return error == std::errc() && end == view.data() + view.size() ? seconds : 0;
}

std::optional<time_t> HostTimeOf(const DateTime& wanted) {
  tm local{};
  local.tm_year = wanted.year - 1900;
  local.tm_mon = wanted.month - 1;
  local.tm_mday = wanted.day;
  local.tm_hour = wanted.hour;
  local.tm_min = wanted.minute;
  local.tm_sec = wanted.second;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  // mktime rolls 31 February into March; such a date is not a real time.
  if (when == static_cast<time_t>(-1) || local.tm_mday != wanted.day || local.tm_mon != wanted.month - 1 ||
      local.tm_hour != wanted.hour || local.tm_min != wanted.minute) {
    return std::nullopt;
  }
  return when;
}

}  // namespace

SystemTime::SystemTime() : offset_seconds_(OffsetFromEnvironment()) {}

DateTime SystemTime::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Only whole seconds are shifted; the hundredths come unchanged from the real nanoseconds.
  const time_t shifted = now.tv_sec + static_cast<time_t>(offset_seconds_);
  tm local{};
  localtime_r(&shifted, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second is reported as 59.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // Dividing nanoseconds by 10,000,000 gives hundredths from 0 to 99.
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return result;
}

int64_t SystemTime::MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SystemTime::SleepMs(int ms) {
  if (ms <= 0) return;
  // For example, 1500 ms splits into 1 s and 500,000,000 ns.
  timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the time still left back into wait, so a sleep interrupted by a signal
  // resumes for only the remainder.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void SystemTime::SetOffsetSeconds(int64_t seconds) {
  offset_seconds_ = seconds;
  // Zero removes the variable instead of storing "0"; either way it reads back as an offset of 0.
  if (seconds == 0) {
    unsetenv(kClockOffsetVariable);
  } else {
    setenv(kClockOffsetVariable, std::to_string(seconds).c_str(), 1);
  }
}

bool SystemTime::SetNow(const DateTime& wanted) {
  if (SetHostClock(wanted)) {
    SetOffsetSeconds(0);
    return true;
  }
  // If the host clock cannot be set, the offset stands in for it and false is still returned; an
  // invalid date leaves the offset as it was.
  if (const std::optional<int64_t> seconds = SecondsUntil(wanted)) SetOffsetSeconds(*seconds);
  return false;
}

std::optional<int64_t> SecondsUntil(const DateTime& wanted) {
  const std::optional<time_t> when = HostTimeOf(wanted);
  if (!when) return std::nullopt;
  // The result is positive when the wanted time lies ahead, measured against the unshifted host
  // clock.
  return static_cast<int64_t>(*when - time(nullptr));
}

bool SetHostClock(const DateTime& wanted) {
  const std::optional<time_t> when = HostTimeOf(wanted);
  if (!when) return false;
  // Hundredths become nanoseconds by multiplying by 10,000,000.
  const timespec target{*when, static_cast<long>(wanted.hundredths) * 10000000L};
  return clock_settime(CLOCK_REALTIME, &target) == 0;
}

}  // namespace zant::host

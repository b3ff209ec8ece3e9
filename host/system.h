// The host's clock and the start of the sibling program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine.h"

namespace zant::host {

// Name of the environment variable that carries the clock offset from one
// program to the other at a hand-off. It is not a setting for users: the
// date and time setting writes it when it cannot set the host clock, and
// the started program reads it so the two agree on the time.
inline constexpr const char* kClockOffsetVariable = "ZANT_CLOCK_OFFSET";

// The host clock plus an offset in seconds.
class SystemTime : public TimeSource {
 public:
  // Takes the offset a previous program left in ZANT_CLOCK_OFFSET (a
  // decimal number of seconds; anything else counts as 0).
  SystemTime();
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override;

  int64_t OffsetSeconds() const { return offset_seconds_; }
  // Also puts the offset into ZANT_CLOCK_OFFSET, so a program started from
  // this one keeps it.
  void SetOffsetSeconds(int64_t seconds);
  // Makes Now() read `wanted` from here on: the host clock is set when the
  // process may, else the offset is changed. True when the host clock was set.
  bool SetNow(const DateTime& wanted);

 private:
  int64_t offset_seconds_ = 0;
};

// Sets the host clock (local time); false without the privilege to do so
// or for a time that does not exist.
bool SetHostClock(const DateTime& wanted);

// Seconds from the host clock to `wanted` (local time); nothing when
// `wanted` is not a real time.
std::optional<int64_t> SecondsUntil(const DateTime& wanted);

// The directory of the running executable, through /proc/self/exe.
std::optional<std::string> ExecutableDirectory();

// Replaces this process by the program of that name beside the running
// executable (execv, no shell); argv[0] is the program's path. Returns
// only on failure, with the errno of the failed step.
int ExecSibling(std::string_view program_name, const std::vector<std::string>& arguments = {});

}  // namespace zant::host

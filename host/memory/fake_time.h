// A clock for tests: set to any date and time; sleeping moves it on at once.
#pragma once

#include <chrono>
#include <cstdint>

#include "host/machine.h"

namespace zant::host {

class FakeTime : public TimeSource {
 public:
  FakeTime();
  explicit FakeTime(const DateTime& start);

  // Changes the wall clock; the monotonic clock is not affected.
  void Set(const DateTime& now);
  // Moves both clocks on.
  void Advance(int64_t ms);

  DateTime Now() override;
  int64_t MonotonicMs() override { return monotonic_ms_; }
  void SleepMs(int ms) override {
    if (ms > 0) Advance(ms);
  }

 private:
  std::chrono::sys_time<std::chrono::milliseconds> now_;
  int64_t monotonic_ms_ = 0;
};

}  // namespace zant::host

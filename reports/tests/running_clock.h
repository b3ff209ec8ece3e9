// A test clock that moves on by a fixed step every time the program reads
// it, for runs whose work takes time: a report that reads the clock once a
// record sees that much time go by per record.
#pragma once

#include <cstdint>

#include "host/memory/fake_time.h"

namespace zant::reports::testing {

class RunningClock : public host::FakeTime {
 public:
  explicit RunningClock(int64_t step_ms) : step_ms_(step_ms) {}
  int64_t MonotonicMs() override {
    Advance(step_ms_);
    return FakeTime::MonotonicMs();
  }

 private:
  int64_t step_ms_;
};

}  // namespace zant::reports::testing

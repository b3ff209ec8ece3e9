// The programs' screens for a benchmark: the memory PC of the screen tests,
// but on the real clock, so that a job's screens poll the keyboard and draw
// as they would for a user while nothing reaches a terminal.
#pragma once

#include "host/system.h"
#include "kit/testing/test_console.h"

namespace zant::bench {

struct BenchConsole : kit::TestConsole {
  BenchConsole() { pc.time = &clock; }

  host::SystemTime clock;
};

}  // namespace zant::bench

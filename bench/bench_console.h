// The programs' screens for a benchmark: the memory screen and scripted keys
// on the real clock, so that a job's screens run as they would for a user
// while nothing is drawn on a terminal.
#pragma once

#include "host/machine.h"
#include "host/memory/memory_display.h"
#include "host/memory/scripted_keys.h"
#include "host/system.h"
#include "kit/console.h"

namespace zant::bench {

struct BenchConsole {
  BenchConsole() {
    pc.display = &display;
    pc.keys = &keys;
    pc.time = &time;
  }
  BenchConsole(const BenchConsole&) = delete;
  BenchConsole& operator=(const BenchConsole&) = delete;

  host::MemoryDisplay display;
  host::ScriptedKeys keys;
  host::SystemTime time;
  host::Machine pc;
  kit::Console con{pc};
};

}  // namespace zant::bench

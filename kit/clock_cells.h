// Inside the kit: the clock's update, run from the key wait.
#pragma once

#include <cstdint>

#include "kit/console.h"

namespace zant::kit {

// Milliseconds between updates for an interval in ticks (0 means 9).
int64_t ClockIntervalMs(int interval);
// Writes the current time into the clock's cells.
void UpdateClockCells(Console& con);

}  // namespace zant::kit

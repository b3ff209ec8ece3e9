// Key reading and waiting. One thread: the on-screen clock is run from the
// key wait, which polls with a timeout until the clock's next update is due.
#include <algorithm>
#include <cmath>

#include "kit/clock_cells.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

constexpr uint8_t kScanIns = 82;
constexpr double kTicksPerSecond = 18.2065;

int64_t NowMs(const Console& con) { return con.pc.time ? con.pc.time->MonotonicMs() : 0; }

// The BIOS reports the grey cursor keys of a 101-key keyboard with ASCII
// E0h; they mean the same as their keypad twins. The Insert flag switches
// on every press of Ins.
host::Key Normalise(Console& con, host::Key key) {
  if (key.ascii == 0xE0 && key.scan != 0) key.ascii = 0;
  if (key.ascii == 0 && key.scan == kScanIns) con.pc.insert_on = !con.pc.insert_on;
  return key;
}

}  // namespace

void PresentNow(Console& con) {
  con.pc.Present();
  con.last_present_ms = NowMs(con);
}

void PresentSoon(Console& con) {
  if (NowMs(con) - con.last_present_ms >= kPresentIntervalMs) PresentNow(con);
}

host::Key WaitInput(Console& con) {
  for (;;) {
    if (con.clock_running) {
      const int64_t now = NowMs(con);
      if (now >= con.clock_next_ms) {
        UpdateClockCells(con);
        con.clock_next_ms = now + ClockIntervalMs(con.clock.interval);
      }
    }
    PresentNow(con);
    if (con.pc.keys == nullptr) return host::Key{};
    const int timeout =
        con.clock_running ? static_cast<int>(std::max<int64_t>(1, con.clock_next_ms - NowMs(con))) : -1;
    if (std::optional<host::Key> key = con.pc.keys->ReadKey(timeout)) return Normalise(con, *key);
  }
}

std::optional<host::Key> PollInput(Console& con) {
  PresentSoon(con);
  if (con.pc.keys == nullptr) return std::nullopt;
  std::optional<host::Key> key = con.pc.keys->ReadKey(0);
  if (key) *key = Normalise(con, *key);
  return key;
}

void WaitTicks(Console& con, int ticks) {
  if (ticks <= 0 || con.pc.time == nullptr) return;
  PresentNow(con);
  // The count changes at each tick boundary; the first change may come at
  // once, so n changes take between n - 1 and n tick lengths.
  const int64_t start = TicksSinceMidnight(con);
  const int64_t end_ms = con.pc.time->MonotonicMs() + static_cast<int64_t>(std::ceil(ticks * 1000.0 / kTicksPerSecond));
  while (con.pc.time->MonotonicMs() < end_ms) {
    const int64_t passed = TicksSinceMidnight(con) - start;
    if (passed >= ticks || passed < 0) return;  // enough, or past midnight
    con.pc.time->SleepMs(static_cast<int>(std::min<int64_t>(end_ms - con.pc.time->MonotonicMs(), 10)));
  }
}

int64_t TicksSinceMidnight(Console& con) {
  if (con.pc.time == nullptr) return 0;
  const host::DateTime now = con.pc.time->Now();
  const double seconds = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.hundredths / 100.0;
  return static_cast<int64_t>(seconds * kTicksPerSecond);
}

void FlushKeys(Console& con) {
  if (con.pc.keys == nullptr) return;
  while (std::optional<host::Key> key = con.pc.keys->ReadKey(0)) Normalise(con, *key);
}

void WaitKey(Console& con) {
  WaitInput(con);
  PollInput(con);
  PollInput(con);
  FlushKeys(con);
}

}  // namespace zant::kit

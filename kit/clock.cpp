// The on-screen clock: its text from the BIOS tick count, and its cells.
#include <string>

#include "kit/clock_cells.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

// BIOS ticks a second; converts tick counts to milliseconds, e.g. the default interval 9 gives 9 *
// 1000 / 18.2065 ≈ 494 ms.
constexpr double kTicksPerSecond = 18.2065;

// Width of the clock text: "hh:mmam" is 7, seconds add ":ss" for 10, and the 24-hour form drops
// the two-letter suffix, so 24-hour with seconds is 8.
int TextLength(const ClockSettings& s) { return (s.seconds ? 10 : 7) - (s.hours24 ? 2 : 0); }

// Zero or below falls back to 9 ticks; anything above 255 is capped at 255.
int EffectiveInterval(int interval) { return interval <= 0 ? 9 : (interval > 255 ? 255 : interval); }

void AppendTwo(std::string& out, int value, bool blank_leading_zero) {
  out += (value / 10 == 0 && blank_leading_zero) ? ' ' : static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

int64_t ClockIntervalMs(int interval) {
  return static_cast<int64_t>(EffectiveInterval(interval) * 1000.0 / kTicksPerSecond);
}

std::string ClockText(int64_t ticks, bool hours24, bool seconds) {
  // The tick arithmetic of the BIOS clock: 32771 half-ticks an hour, 546 a
  // minute, 9 a second, with the remainders carried.
  const int64_t t = ticks / 2;
  // Example: ticks 857506 halve to 428753, giving 13 hours with remainder 2730, so 5 minutes; as
  // 12-hour text that is " 1:05pm".
  int64_t hours = t / 32771;
  const int64_t r = t % 32771;
  int64_t minutes = r / 546;
  int64_t secs = 0;
  if (seconds) {
    secs = (r % 546) / 9;
    // A remainder can reach 545 half-ticks, which makes 60 seconds, and one of 32760 or more makes
    // 60 minutes, so these loops carry into the next unit.
    while (secs >= 60) {
      secs -= 60;
      ++minutes;
    }
  }
  while (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  if (hours >= 24) hours = 0;
  bool pm = false;
  if (!hours24) {
    pm = hours >= 12;
    if (hours > 12) hours -= 12;
    if (hours == 0) hours = 12;
  }
  std::string text;
  AppendTwo(text, static_cast<int>(hours), true);
  text += ':';
  AppendTwo(text, static_cast<int>(minutes), false);
  if (seconds) {
    text += ':';
    AppendTwo(text, static_cast<int>(secs), false);
  }
  if (!hours24) text += pm ? "pm" : "am";
  return text;
}

void ClockSetup(Console& con, const ClockSettings& settings) {
  con.clock = settings;
  con.clock.interval = EffectiveInterval(settings.interval);
  if (settings.row == 0 && settings.col == 0) con.clock.row = 1;
}

void ClockSwitch(Console& con, bool on) {
  if (on) {
    if (con.clock_running) return;
    con.clock_cell_row = con.clock.row;
    // Column 0 right-aligns: the text starts host::kCols minus its length. The cell is fixed here,
    // so a later ClockSetup moves it only after switching off and on.
    con.clock_cell_col = con.clock.col == 0 ? host::kCols - TextLength(con.clock) : con.clock.col;
    con.clock_running = true;
    // First update at the next tick.
    const int64_t now = con.pc.time ? con.pc.time->MonotonicMs() : 0;
    con.clock_next_ms = now + static_cast<int64_t>(1000.0 / kTicksPerSecond);
    return;
  }
  if (!con.clock_running) return;
  con.clock_running = false;
  VideoWrite(con, std::string(static_cast<size_t>(TextLength(con.clock)), ' '), con.clock_cell_row,
             con.clock_cell_col, con.clock.attr);
}

void UpdateClockCells(Console& con) {
  const std::string text = ClockText(TicksSinceMidnight(con), con.clock.hours24, con.clock.seconds);
  VideoWrite(con, text, con.clock_cell_row, con.clock_cell_col, con.clock.attr);
}

}  // namespace zant::kit

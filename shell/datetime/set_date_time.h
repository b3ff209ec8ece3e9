// Main-menu "T": asks for today's date and the current time, checks both,
// and sets the clock the program runs on. The typed texts never reach a
// shell or a command line: they are parsed here and applied as a DateTime.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/machine.h"
#include "host/system.h"
#include "state/app.h"

namespace zant::shell {

// How a new date and time was applied.
enum class ClockApplied {
  kHostClock,  // the host clock itself was set
  kOffset,     // no privilege: the run keeps an offset (carried to the toolbox)
  kRefused,    // the host has no such local time (a daylight-saving gap)
};

using ClockSetter = std::function<ClockApplied(const host::DateTime&)>;

// The setter the program uses: the host clock when the process may set it,
// else an offset kept by `clock` for the run. set_host_clock is the host's
// own setter; tests give one that lacks the privilege.
ClockSetter SystemClockSetter(host::SystemTime& clock,
                              std::function<bool(const host::DateTime&)> set_host_clock = host::SetHostClock);

// F1 in either field returns with KeyCode -59 and nothing changed; F10
// returns with KeyCode -68 (the main loop runs the exit sequence). After
// the new values are applied, a line says how, and a key is waited for.
void SetDateTime(state::App& app, const ClockSetter& set_clock);

// "HHMM", "HHMMSS" or "HH:MM:SS" (after completion) as hour, minute and
// second; nothing for a text of another form or an impossible time.
struct TimeOfDay {
  int hour = 0, minute = 0, second = 0;
};
// Completes 4 or 6 digits to "HH:MM:00" / "HH:MM:SS"; other texts unchanged.
std::string CompleteTimeText(std::string_view text);
std::optional<TimeOfDay> ParseTimeText(std::string_view completed);

}  // namespace zant::shell

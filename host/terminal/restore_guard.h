// Gives the terminal back however the program ends. A normal return or
// exit() goes through the session's own clean-up; a fatal signal (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGABRT) cannot call curses safely, so the
// handler writes the terminal's prepared reset sequence, puts back the saved
// tty settings with tcsetattr, and re-raises the signal with its default
// action.
#pragma once

#include <string>

namespace zant::host::terminal {

// Reads the tty settings of standard input to restore later: call before
// the terminal is switched to raw mode.
void SaveTtySettings();
// Arms the handlers. reset is written to standard output by the handler.
void ArmRestoreGuard(const std::string& reset);
// Puts the previous handlers back (the session restored the terminal itself).
void DisarmRestoreGuard();

// Terminfo strings may carry padding ("$<5>"), which only tputs
// understands; the handler writes them raw, so the padding is cut out.
std::string StripPadding(const std::string& capability);

}  // namespace zant::host::terminal

// Gives the terminal back however the program ends. A normal return or
// exit() goes through the session's own clean-up; a fatal signal (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGABRT) or a crash (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL) cannot call curses safely, so the handler writes the terminal's
// prepared reset sequence with write(), puts back the saved tty settings
// with tcsetattr, and re-raises the signal: the fatal ones with their
// default action, a crash with the handler that was there before (the
// sanitizers' report still comes).
//
// Job control and window changes are handled the same way: SIGTSTP gives
// the terminal back and stops the program; when it is continued (SIGCONT,
// also after SIGSTOP) or the window changes (SIGWINCH), a flag is set and
// the wake descriptor becomes readable, so that the session's wait ends and
// it takes the terminal again and repaints.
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

// Call once before curses is set up, so that it leaves these signals to us.
void InstallJobControlHandlers();
// The tty settings of the running screen, put back after a stop.
void SaveProgramTtySettings();
// Readable after SIGCONT or SIGWINCH; DrainWake empties it.
int WakeFd();
void DrainWake();
// Each answers whether its signal came since the last call.
bool TakeContinued();
bool TakeResized();

// Terminfo strings may carry padding ("$<5>"), which only tputs
// understands; the handler writes them raw, so the padding is cut out.
std::string StripPadding(const std::string& capability);

}  // namespace zant::host::terminal

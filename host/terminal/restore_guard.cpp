/*
 * Gives the terminal back on fatal signals and handles stop, continue and resize. ArmRestoreGuard
 * copies the reset string into static storage and installs OnFatalSignal on each listed signal
 * that is not ignored, saving the previous action; DisarmRestoreGuard puts those actions back. The
 * handlers use only copies prepared beforehand: the termios from SaveTtySettings (taken before raw
 * mode) and from SaveProgramTtySettings. InstallJobControlHandlers makes a nonblocking pipe. The
 * SIGTSTP, SIGCONT and SIGWINCH handlers set flags and write a byte to that pipe, which the main
 * loop watches through WakeFd and then clears with DrainWake, TakeContinued and TakeResized.
 */
#include "host/terminal/restore_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace zant::host::terminal {
namespace {

// g_previous and g_installed are indexed in step with this array; the last four are the crash
// signals.
constexpr std::array<int, 9> kSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

bool IsCrash(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

// Everything the handler touches is prepared beforehand in static storage.
char g_reset[512];
size_t g_reset_length = 0;
struct termios g_tty;
bool g_have_tty = false;
struct termios g_program_tty;
volatile sig_atomic_t g_have_program_tty = 0;
volatile sig_atomic_t g_armed = 0;
std::array<struct sigaction, kSignals.size()> g_previous;
std::array<bool, kSignals.size()> g_installed{};

// The read and write ends of the wake pipe, or -1 when pipe2 failed; Wake and DrainWake check for
// -1.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_resized = 0;

// Async-signal-safe: write(), tcsetattr() and nothing else.
void WriteReset() {
  size_t done = 0;
  while (done < g_reset_length) {
    const ssize_t n = write(STDOUT_FILENO, g_reset + done, g_reset_length - done);
    // A partial write is resumed from where it stopped, and an error or a zero-length write ends
    // the loop.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (g_have_tty) tcsetattr(STDIN_FILENO, TCSANOW, &g_tty);
}

void Wake() {
  // errno is saved and put back, because the write could change it under the interrupted code.
  const int saved = errno;
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  }
  errno = saved;
}

void OnFatalSignal(int sig) {
  if (g_armed) {
    // Cleared before writing, so the reset goes out at most once.
    g_armed = 0;
    WriteReset();
  }
  // slot equals kSignals.size() when sig is not in the list.
  const size_t slot = static_cast<size_t>(std::find(kSignals.begin(), kSignals.end(), sig) - kSignals.begin());
  if (IsCrash(sig) && slot < kSignals.size() && g_installed[slot]) {
    // Delivered again once this handler returns (the signal is blocked
    // meanwhile), now to whoever handled it before.
    sigaction(sig, &g_previous[slot], nullptr);
  } else {
    // Any other signal takes its default action when it is raised below.
    signal(sig, SIG_DFL);
  }
  raise(sig);
}

void OnStop(int) {
  const int saved = errno;
  // The terminal is reset, and later set back to raw mode, only while the guard is armed.
  const bool had_screen = g_armed != 0;
  if (had_screen) WriteReset();
  // Stop as the default action would (it is discarded in an orphaned
  // process group, where nobody could continue us).
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // SIGTSTP is blocked while its own handler runs, so it must be unblocked for the raise to stop
  // the process here until SIGCONT.
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // The signal is blocked again before the handler is put back, so the handler returns with the
  // mask it entered with.
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  signal(SIGTSTP, OnStop);
  // Back in raw mode before anything typed is echoed; the session repaints.
  if (had_screen && g_have_program_tty) tcsetattr(STDIN_FILENO, TCSANOW, &g_program_tty);
  g_continued = 1;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void OnWindowChange(int) {
  g_resized = 1;
  Wake();
}

void Catch(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes reads interrupted by these signals resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

std::string StripPadding(const std::string& capability) {
  std::string out;
  for (size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      const size_t end = capability.find('>', i);
      // "$<" with no closing '>' is kept literally. For example, "\e[H$<5>\e[J" becomes
      // "\e[H\e[J".
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

void InstallJobControlHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Without a pipe the flags are still set, but nothing wakes the wait.
  if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  // A program started with job control ignored (nohup, some shells) is never stopped.
  if (previous.sa_handler != SIG_IGN) Catch(SIGTSTP, OnStop);
  Catch(SIGCONT, OnContinue);
  Catch(SIGWINCH, OnWindowChange);
}

void SaveProgramTtySettings() { g_have_program_tty = tcgetattr(STDIN_FILENO, &g_program_tty) == 0; }

int WakeFd() { return g_wake[0]; }

void DrainWake() {
  char buffer[64];
  // The pipe is nonblocking, so read fails once it is empty and the loop ends.
  while (g_wake[0] >= 0 && read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

bool TakeContinued() {
  const bool was = g_continued != 0;
  g_continued = 0;
  return was;
}

bool TakeResized() {
  const bool was = g_resized != 0;
  g_resized = 0;
  return was;
}

void SaveTtySettings() { g_have_tty = tcgetattr(STDIN_FILENO, &g_tty) == 0; }

void ArmRestoreGuard(const std::string& reset) {
  // A reset longer than 512 bytes is cut off.
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    // A signal that is already installed is skipped, so arming twice keeps the first saved
    // previous action.
    if (g_installed[i]) continue;
    struct sigaction previous {};
    sigaction(kSignals[i], nullptr, &previous);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts back the default on entry, so the same signal arriving during the handler
    // takes its default action.
    action.sa_flags = SA_RESETHAND;
    // A signal is marked only when sigaction succeeded, and DisarmRestoreGuard restores only
    // those.
    if (sigaction(kSignals[i], &action, &g_previous[i]) == 0) g_installed[i] = true;
  }
  g_armed = 1;
}

void DisarmRestoreGuard() {
  // The flag is cleared first, so a signal that arrives while the actions are being put back
  // writes no reset.
  g_armed = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace zant::host::terminal

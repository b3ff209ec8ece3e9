#include "host/terminal/restore_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace zant::host::terminal {
namespace {

constexpr std::array<int, 5> kSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};

// Everything the handler touches is prepared beforehand in static storage.
char g_reset[512];
size_t g_reset_length = 0;
struct termios g_tty;
bool g_have_tty = false;
volatile sig_atomic_t g_armed = 0;
std::array<struct sigaction, kSignals.size()> g_previous;
std::array<bool, kSignals.size()> g_installed{};

void OnFatalSignal(int sig) {
  if (g_armed) {
    g_armed = 0;
    size_t done = 0;
    while (done < g_reset_length) {
      const ssize_t n = write(STDOUT_FILENO, g_reset + done, g_reset_length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (g_have_tty) tcsetattr(STDIN_FILENO, TCSANOW, &g_tty);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

std::string StripPadding(const std::string& capability) {
  std::string out;
  for (size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      const size_t end = capability.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

void SaveTtySettings() { g_have_tty = tcgetattr(STDIN_FILENO, &g_tty) == 0; }

void ArmRestoreGuard(const std::string& reset) {
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (g_installed[i]) continue;
    struct sigaction previous {};
    sigaction(kSignals[i], nullptr, &previous);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    if (sigaction(kSignals[i], &action, &g_previous[i]) == 0) g_installed[i] = true;
  }
  g_armed = 1;
}

void DisarmRestoreGuard() {
  g_armed = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace zant::host::terminal

// zanttool: the toolbox on the real terminal. F10 at its menu gives the
// terminal back and starts zant in its place.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/dos.h"
#include "host/system.h"
#include "host/terminal/terminal.h"
#include "toolbox/menu/toolbox_menu.h"
#include "toolbox/ui/toolbox_state.h"

namespace {
constexpr int kStartFailure = 1;
}  // namespace

int main() {
  std::string error;
  std::unique_ptr<zant::host::terminal::Terminal> terminal = zant::host::terminal::Terminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "zanttool: cannot use this terminal: %s\n", error.c_str());
    return kStartFailure;
  }
  // Carries the clock offset zant may have left, and hands it on.
  zant::host::SystemTime clock;
  zant::host::Machine pc;
  pc.display = terminal.get();
  pc.keys = terminal.get();
  pc.time = &clock;
  zant::kit::Console con(pc);
  zant::host::Dos dos;
  zant::toolbox::ToolboxState state(con, dos);

  zant::toolbox::ToolboxMenu(state);
  zant::toolbox::LeaveToolbox(state);
  zant::kit::PresentNow(con);

  terminal.reset();
  const std::string program(zant::toolbox::kMainProgram);
  const int failure = zant::host::ExecSibling(program);
  std::fprintf(stderr, "zanttool: could not start %s: %s\n", program.c_str(), std::strerror(failure));
  return kStartFailure;
}

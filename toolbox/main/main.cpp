// zanttool: the toolbox on the real terminal. F10 at its menu gives the
// terminal back and starts zant in its place.
#include <memory>

#include "host/dos.h"
#include "host/system.h"
#include "host/terminal/terminal_pc.h"
#include "toolbox/menu/toolbox_menu.h"
#include "toolbox/ui/toolbox_state.h"

namespace {
constexpr int kStartFailure = 1;
}  // namespace

int main() {
  const std::unique_ptr<zant::host::terminal::TerminalPc> terminal =
      zant::host::terminal::TerminalPc::Open("zanttool");
  if (!terminal) return kStartFailure;
  zant::kit::Console con(terminal->pc);
  zant::host::Dos dos;
  zant::toolbox::ToolboxState state(con, dos);

  zant::toolbox::ToolboxMenu(state);
  zant::toolbox::LeaveToolbox(state);
  zant::kit::PresentNow(con);

  terminal->HandOver(zant::toolbox::kMainProgram);
  return kStartFailure;
}

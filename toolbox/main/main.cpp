// zanttool: the toolbox on the real terminal. F10 at its menu gives the
// terminal back and starts zant in its place.
#include <iostream>
#include <memory>
#include <string_view>

#include "host/dos.h"
#include "host/system.h"
#include "host/terminal/terminal_pc.h"
#include "toolbox/menu/toolbox_menu.h"
#include "toolbox/ui/toolbox_state.h"

namespace {

constexpr int kStartFailure = 1;
constexpr int kUsage = 2;

constexpr std::string_view kHelp =
    "usage: zanttool [--help | --version]\n"
    "The ZANT toolbox: merges, extracts, cleans, restores and resets whole\n"
    "address lists, full screen in an 80x25 terminal. F10 at its menu starts\n"
    "zant in its place. See zanttool(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered without a terminal, so that scripts and packagers can ask.
  if (argc > 1) {
    const std::string_view word = argv[1];
    if (argc == 2 && (word == "--help" || word == "-h")) {
      std::cout << kHelp;
      return 0;
    }
    if (argc == 2 && word == "--version") {
      std::cout << "zanttool " << ZANT_VERSION << "\n";
      return 0;
    }
    std::cerr << "zanttool: unknown argument \"" << word << "\"\n" << kHelp;
    return kUsage;
  }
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

// zant: the main program on the real terminal. Everything the run needs is
// wired here; the terminal is given back before the program ends or hands
// over to its sibling.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/system.h"
#include "host/terminal/terminal_pc.h"
#include "screens/display_screens.h"
#include "shell/command/command_line.h"
#include "shell/loop/program.h"

namespace {

using zant::state::App;

// Exit status when the terminal cannot be used or the sibling cannot start.
constexpr int kStartFailure = 1;

bool LoadAndInstallScreens(App& app, zant::screens::DisplayScreens& screens) {
  const std::vector<std::string> candidates = zant::screens::ScreensFileCandidates();
  if (zant::screens::LoadScreens(app.con, candidates, screens) != zant::screens::LoadStatus::kOk) return false;
  zant::screens::InstallShowScreen(app.con, screens, [&app]() {
    return zant::screens::StatusFacts{app.FileName, zant::data::RecordCount(app.list)};
  });
  // The title screen is shown once per run: its store goes after that.
  auto show = app.con.show_screen;
  app.con.show_screen = [show, &screens](int n) {
    show(n);
    if (n == 13) screens.Release(13);
  };
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (zant::shell::IsCommandLine(argc)) {
    zant::host::Dos dos;
    zant::host::SystemTime time;
    return zant::shell::RunCommand(std::vector<std::string>(argv + 1, argv + argc), dos, time,
                                   {std::cin, std::cout, std::cerr});
  }
  const std::unique_ptr<zant::host::terminal::TerminalPc> terminal = zant::host::terminal::TerminalPc::Open("zant");
  if (!terminal) return kStartFailure;
  zant::kit::Console con(terminal->pc);
  zant::host::Dos dos;
  App app(con, dos);
  app.ProgramDirectory = zant::host::ExecutableDirectory().value_or(".");

  zant::screens::DisplayScreens screens;
  const zant::state::ProgramEnd end =
      zant::shell::RunProgram(app, [&screens](App& a) { return LoadAndInstallScreens(a, screens); },
                              zant::shell::SystemClockSetter(terminal->clock));

  if (end.start_program.empty()) {
    terminal->Close();
    return end.exit_status;
  }
  terminal->HandOver(end.start_program);
  return kStartFailure;
}

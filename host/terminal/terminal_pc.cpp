/*
 * Opens the terminal and wires it into the machine as its display and key source, with the host
 * clock beside it. It also registers the terminal as the one attended while a printer keeps the
 * program waiting. Close clears that hook before the terminal is released, so the hook never calls
 * a destroyed terminal. HandOver closes first and then replaces the program.
 */
#include "host/terminal/terminal_pc.h"

#include <cstdio>
#include <cstring>

#include "host/printer/printer_channel.h"

namespace zant::host::terminal {
namespace {

// AttendTerminal reads this at each printer wait; null makes the hook do nothing.
Terminal* g_attended = nullptr;

void AttendTerminal() {
  if (g_attended != nullptr) g_attended->Attend();
}

}  // namespace

std::unique_ptr<TerminalPc> TerminalPc::Open(std::string_view program_name) {
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "%.*s: cannot use this terminal: %s\n", static_cast<int>(program_name.size()),
                 program_name.data(), error.c_str());
    return nullptr;
  }
  return std::unique_ptr<TerminalPc>(new TerminalPc(program_name, std::move(terminal)));
}

TerminalPc::TerminalPc(std::string_view program_name, std::unique_ptr<Terminal> terminal)
    : program_name_(program_name), terminal_(std::move(terminal)) {
  pc.display = terminal_.get();
  pc.keys = terminal_.get();
  pc.time = &clock;
  g_attended = terminal_.get();
  SetPrinterWaitHook(AttendTerminal);
}

TerminalPc::~TerminalPc() { Close(); }

void TerminalPc::Close() {
  // After HandOver the destructor calls Close again; both pointers are then null, so this only
  // clears what is already clear.
  if (g_attended == terminal_.get()) {
    g_attended = nullptr;
    SetPrinterWaitHook(nullptr);
  }
  terminal_.reset();
}

int TerminalPc::HandOver(std::string_view program) {
  Close();
  // ExecSibling returns only when the start failed, and its value is printed through strerror as
  // an errno code.
  const int failure = ExecSibling(program);
  const std::string name(program);
  std::fprintf(stderr, "%s: could not start %s: %s\n", program_name_.c_str(), name.c_str(), std::strerror(failure));
  return failure;
}

}  // namespace zant::host::terminal

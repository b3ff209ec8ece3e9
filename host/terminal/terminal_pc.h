// The stand-in PC on the real terminal, as both programs start it: the
// terminal for display and keys, the host clock (with the offset a sibling
// may have left), and the machine that ties them together. While a printer
// keeps the program waiting, the terminal is attended (Terminal::Attend).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/machine.h"
#include "host/system.h"
#include "host/terminal/terminal.h"

namespace zant::host::terminal {

class TerminalPc {
 public:
  // Nothing, after saying why on stderr, when the terminal cannot be used.
  static std::unique_ptr<TerminalPc> Open(std::string_view program_name);

  Machine pc;
  SystemTime clock;

  ~TerminalPc();
  TerminalPc(const TerminalPc&) = delete;
  TerminalPc& operator=(const TerminalPc&) = delete;

  // Gives the terminal back; the screen is the shell's again.
  void Close();
  // Gives the terminal back and starts the sibling program in this one's
  // place. Returns only when it could not be started, after saying why.
  int HandOver(std::string_view program);

 private:
  TerminalPc(std::string_view program_name, std::unique_ptr<Terminal> terminal);
  std::string program_name_;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace zant::host::terminal

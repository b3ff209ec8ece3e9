// Names the key codes curses reports (KEY_UP, KEY_F(1), and the codes it
// gives at run time to the extended xterm names such as "kLFT5" for
// Ctrl-Left) as the terminal inputs of key_decoder.h.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace zant::host::terminal {

class CursesKeys {
 public:
  // Asks the running curses session for the codes of the Ctrl-forms of the
  // cursor keys, teaching it the xterm sequences where terminfo lacks them.
  // Call once after the screen is set up with keypad() on.
  void LoadExtended();

  // What a KEY_ code stands for, or nothing for a code the PC has no key
  // for (mouse events, KEY_RESIZE, unknown keys).
  std::optional<TermInput> Lookup(int code) const;

 private:
  std::vector<std::pair<int, NamedKey>> extended_;
};

}  // namespace zant::host::terminal

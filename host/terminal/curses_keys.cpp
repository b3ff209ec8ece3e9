#include "host/terminal/curses_keys.h"

#include <curses.h>

#include <string>

namespace zant::host::terminal {
namespace {

struct ExtendedName {
  const char* cap;       // terminfo extended capability
  const char* fallback;  // what xterm and tmux send when terminfo is silent
  NamedKey key;
};

constexpr ExtendedName kExtended[] = {
    {"kUP5", "\033[1;5A", NamedKey::kCtrlUp},
    {"kDN5", "\033[1;5B", NamedKey::kCtrlDown},
    {"kRIT5", "\033[1;5C", NamedKey::kCtrlRight},
    {"kLFT5", "\033[1;5D", NamedKey::kCtrlLeft},
    {"kHOM5", "\033[1;5H", NamedKey::kCtrlHome},
    {"kEND5", "\033[1;5F", NamedKey::kCtrlEnd},
    {"kPRV5", "\033[5;5~", NamedKey::kCtrlPageUp},
    {"kNXT5", "\033[6;5~", NamedKey::kCtrlPageDown},
    {"kIC5", "\033[2;5~", NamedKey::kCtrlInsert},
    {"kDC5", "\033[3;5~", NamedKey::kCtrlDelete},
};

// First code curses leaves free for the program's own key definitions.
constexpr int kFirstOwnCode = KEY_MAX + 1;

// The code curses gives to a sequence, defining one when it has none.
int CodeFor(const char* sequence, int own_code) {
  const int known = key_defined(sequence);
  if (known > 0) return known;
  if (known < 0) return 0;  // a prefix of a longer key: leave it alone
  return define_key(sequence, own_code) == OK ? own_code : 0;
}

std::optional<NamedKey> StaticNamed(int code) {
  switch (code) {
    case KEY_UP: case KEY_SR: return NamedKey::kUp;
    case KEY_DOWN: case KEY_SF: return NamedKey::kDown;
    case KEY_LEFT: case KEY_SLEFT: return NamedKey::kLeft;
    case KEY_RIGHT: case KEY_SRIGHT: return NamedKey::kRight;
    case KEY_HOME: case KEY_A1: case KEY_FIND: case KEY_SHOME: return NamedKey::kHome;
    case KEY_END: case KEY_C1: case KEY_SELECT: case KEY_SEND: return NamedKey::kEnd;
    case KEY_PPAGE: case KEY_A3: case KEY_SPREVIOUS: return NamedKey::kPageUp;
    case KEY_NPAGE: case KEY_C3: case KEY_SNEXT: return NamedKey::kPageDown;
    case KEY_IC: case KEY_SIC: return NamedKey::kInsert;
    case KEY_DC: case KEY_SDC: return NamedKey::kDelete;
    case KEY_BACKSPACE: return NamedKey::kBackspace;
    case KEY_BTAB: return NamedKey::kBackTab;
    case KEY_ENTER: return NamedKey::kEnter;
    default: return std::nullopt;
  }
}

}  // namespace

void CursesKeys::LoadExtended() {
  extended_.clear();
  int own_code = kFirstOwnCode;
  for (const ExtendedName& name : kExtended) {
    const char* from_terminfo = tigetstr(name.cap);
    const bool usable = from_terminfo != nullptr && from_terminfo != reinterpret_cast<char*>(-1);
    const std::string fallback = name.fallback;
    if (usable && fallback != from_terminfo) {
      if (int code = CodeFor(from_terminfo, own_code++); code > 0) extended_.emplace_back(code, name.key);
    }
    if (int code = CodeFor(name.fallback, own_code++); code > 0) extended_.emplace_back(code, name.key);
  }
}

std::optional<TermInput> CursesKeys::Lookup(int code) const {
  if (code >= KEY_F(1) && code <= KEY_F(63)) return TermInput::Function(code - KEY_F0);
  if (std::optional<NamedKey> named = StaticNamed(code)) return TermInput::Named(*named);
  for (const auto& [known, key] : extended_) {
    if (known == code) return TermInput::Named(key);
  }
  return std::nullopt;
}

}  // namespace zant::host::terminal

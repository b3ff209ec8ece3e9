// Keys as the terminal delivers them, turned into the (ascii, scan) pairs of
// the PC's BIOS keyboard service. Nothing here knows about curses: the
// terminal layer first names what it read (a character, an Alt-character, a
// cursor or editing key, a function key), and this table does the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/machine.h"

namespace zant::host::terminal {

// Cursor and editing keys, plain and with Ctrl.
enum class NamedKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kCtrlUp, kCtrlDown, kCtrlLeft, kCtrlRight, kCtrlHome, kCtrlEnd, kCtrlPageUp,
  kCtrlPageDown, kCtrlInsert, kCtrlDelete,
  kBackspace, kBackTab, kEnter,
};

// One thing read from the terminal.
struct TermInput {
  enum class Kind { kChar, kAltChar, kNamed, kFunction };
  Kind kind = Kind::kChar;
  char32_t ch = 0;                    // kChar, kAltChar: the code point
  NamedKey named = NamedKey::kEnter;  // kNamed
  int function = 0;                   // kFunction: F1 is 1 (F13-F24 are Shift-F1..)

  static TermInput Char(char32_t c) { return {Kind::kChar, c, NamedKey::kEnter, 0}; }
  static TermInput Alt(char32_t c) { return {Kind::kAltChar, c, NamedKey::kEnter, 0}; }
  static TermInput Named(NamedKey k) { return {Kind::kNamed, 0, k, 0}; }
  static TermInput Function(int n) { return {Kind::kFunction, 0, NamedKey::kEnter, n}; }
};

// The BIOS pair of an input, or nothing when the PC has no such key: a
// character with no CP437 form, one whose CP437 form is a control code (a
// typed "☺" must not act as Ctrl-A), an Alt-key other than Alt-letter or
// Alt-digit, a function key beyond F12 and its Shift/Ctrl/Alt forms.
std::optional<Key> DecodeKey(const TermInput& input);

// Decodes the inputs of one terminal in the order they came. A letter that
// can take an accent is held back until the next input shows whether a
// combining accent follows it, so that a letter typed or pasted as letter +
// accent arrives as the one accented key CP437 has. An accent CP437 cannot
// put on the letter before it is refused on its own; the letter stays.
// Every refusal stands alone: what follows is decoded as usual.
class KeyDecoder {
 public:
  // Appends the keys `input` completes, in order; a refused input appends
  // an empty slot (the caller rings the bell for it).
  void Feed(const TermInput& input, std::vector<std::optional<Key>>& out);
  // Nothing more came at once: the held letter goes out.
  void Flush(std::vector<std::optional<Key>>& out);
  bool holding() const { return held_.has_value(); }

 private:
  std::optional<char32_t> held_;
};

// The scan code of a printable ASCII character on the US keyboard (the key
// that types it, shifted or not); 0 for anything else.
uint8_t ScanOfAscii(char32_t c);

}  // namespace zant::host::terminal

// Keys for tests, typed by a script.
//
// A scripted key is typed when the program waits for one (ReadKey with a
// timeout other than 0); a poll (timeout 0) sees only keys pushed as type-
// ahead. So a program that empties the keyboard buffer between fields does
// not eat the keys meant for the next field, and a test can still put a key
// in the buffer before the program looks (PushTypeAhead).
//
// When the script has run out, a wait cannot be answered: ReadKey throws
// ScriptExhausted (for a wait without timeout at once, for timed waits once
// kIdleLimitMs, or the limit set, of waiting has gone by without a key). The test then fails
// with that message instead of hanging. Only the memory back end throws;
// the program itself never catches it.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "host/machine.h"

namespace zant::host {

class FakeTime;

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script ran out while the program waited for a key") {}
};

enum class KeyName {
  kEnter, kEsc, kTab, kShiftTab, kBackspace, kCtrlBackspace,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kCtrlLeft, kCtrlRight, kCtrlHome, kCtrlEnd,
};

// The BIOS (ascii, scan) pair of a named key.
Key KeyOf(KeyName name);
// Ctrl and a letter: ASCII 1-26.
Key CtrlKey(char letter);
// Alt and a letter: ASCII 0 with the letter's scan code.
Key AltKey(char letter);

class ScriptedKeys : public KeySource {
 public:
  static constexpr int64_t kIdleLimitMs = 10 * 60 * 1000;

  // With a FakeTime, pauses and timed waits move it on.
  explicit ScriptedKeys(FakeTime* time = nullptr) : time_(time) {}

  ScriptedKeys& Push(Key key);
  ScriptedKeys& Press(KeyName name) { return Push(KeyOf(name)); }
  ScriptedKeys& Ctrl(char letter) { return Push(CtrlKey(letter)); }
  ScriptedKeys& Alt(char letter) { return Push(AltKey(letter)); }
  // UTF-8 text, one key per character (CP437 codes); '\r' is Enter.
  ScriptedKeys& Type(std::string_view utf8);
  // Text with named keys in braces: "Smith{Tab}{Ctrl-Q}S{F10}{Enter}".
  // Names: Enter Esc Tab ShiftTab Backspace CtrlBackspace F1-F10 Up Down
  // Left Right Home End PgUp PgDn Ins Del CtrlLeft CtrlRight CtrlHome
  // CtrlEnd, Ctrl-<letter>, Alt-<letter>; "{{" is a brace. An unknown name
  // throws std::invalid_argument, so a typo fails the test at once.
  ScriptedKeys& Script(std::string_view script);
  // The user waits this long before the next key.
  ScriptedKeys& Pause(int64_t ms);
  // Already in the keyboard buffer: visible to polls as well.
  ScriptedKeys& PushTypeAhead(Key key);

  std::optional<Key> ReadKey(int timeout_ms) override;

  // How long timed waits go on once the script has run out. Runs that
  // stop there by the million (fuzzing) need not watch the clock for long.
  void set_idle_limit_ms(int64_t ms) { idle_limit_ms_ = ms; }

  // Keys not yet read (pauses not counted).
  size_t remaining() const;
  int reads() const { return reads_; }

 private:
  struct Entry {
    Key key;
    int64_t pause_ms = 0;  // > 0: a pause, not a key
    bool type_ahead = false;
  };
  void Pass(int64_t ms);

  FakeTime* time_;
  std::deque<Entry> script_;
  int64_t idle_ms_ = 0;
  int64_t idle_limit_ms_ = kIdleLimitMs;
  int reads_ = 0;
};

}  // namespace zant::host

/*
 * Turns a test's script of keys, pauses and text into a queue of entries that ReadKey hands out as
 * the program asks for keys. Push, Type, Script and the named-key helpers append entries to the
 * deque script_. Type decodes UTF-8 and maps each character to a CP437 byte, adding a scan code
 * from kLetterScans for ASCII letters; Script splits brace-named keys out of plain text. ReadKey
 * pops keys from the front, spends pauses against the wait's timeout, moves the optional FakeTime
 * on through Pass, and throws ScriptExhausted once waits go unanswered. idle_ms_ adds up the
 * waiting done after the script ran out and starts over at each key handed out.
 */
#include "host/memory/scripted_keys.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/cp437.h"
#include "host/memory/fake_time.h"

namespace zant::host {
namespace {

// Scan codes of the letter keys, "A" to "Z".
constexpr uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Index 0-25 into kLetterScans for either case of a letter, or -1 for anything else, so 'q' and
// 'Q' share one scan code.
int LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Decodes one UTF-8 code point; a cut-off sequence comes out byte by byte.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  // The lead byte's high bits give the number of continuation bytes: 0xC0-0xDF one, 0xE0-0xEF two,
  // 0xF0 and up three; ASCII and stray continuation bytes count none and come out unchanged.
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0 || at + extra >= text.size()) {
    ++at;
    return lead;
  }
  static constexpr uint8_t kLeadMask[] = {0xFF, 0x1F, 0x0F, 0x07};
  // Example: "é" is C3 A9; extra is 1, cp starts as C3 & 1F = 03, then (03 << 6) | (A9 & 3F) = E9.
  char32_t cp = lead & kLeadMask[extra];
  for (size_t i = 1; i <= extra; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
  at += extra + 1;
  return cp;
}

}  // namespace

Key KeyOf(KeyName name) {
  switch (name) {
    case KeyName::kEnter: return {13, 28};
    case KeyName::kEsc: return {27, 1};
    case KeyName::kTab: return {9, 15};
    case KeyName::kShiftTab: return {0, 15};
    case KeyName::kBackspace: return {8, 14};
    case KeyName::kCtrlBackspace: return {127, 14};
    case KeyName::kF1: return {0, 59};
    case KeyName::kF2: return {0, 60};
    case KeyName::kF3: return {0, 61};
    case KeyName::kF4: return {0, 62};
    case KeyName::kF5: return {0, 63};
    case KeyName::kF6: return {0, 64};
    case KeyName::kF7: return {0, 65};
    case KeyName::kF8: return {0, 66};
    case KeyName::kF9: return {0, 67};
    case KeyName::kF10: return {0, 68};
    case KeyName::kUp: return {0, 72};
    case KeyName::kDown: return {0, 80};
    case KeyName::kLeft: return {0, 75};
    case KeyName::kRight: return {0, 77};
    case KeyName::kHome: return {0, 71};
    case KeyName::kEnd: return {0, 79};
    case KeyName::kPgUp: return {0, 73};
    case KeyName::kPgDn: return {0, 81};
    case KeyName::kIns: return {0, 82};
    case KeyName::kDel: return {0, 83};
    case KeyName::kCtrlLeft: return {0, 115};
    case KeyName::kCtrlRight: return {0, 116};
    case KeyName::kCtrlHome: return {0, 119};
    case KeyName::kCtrlEnd: return {0, 117};
  }
  return {};
}

Key CtrlKey(char letter) {
  const int i = LetterIndex(letter);
  if (i < 0) return {};
  // Ctrl-A gives 1 through Ctrl-Z 26, with the letter's scan code; a non-letter yields a
  // value-initialized Key rather than throwing.
  return {static_cast<uint8_t>(i + 1), kLetterScans[i]};
}

Key AltKey(char letter) {
  const int i = LetterIndex(letter);
  if (i < 0) return {};
  return {0, kLetterScans[i]};
}

ScriptedKeys& ScriptedKeys::Push(Key key) {
  script_.push_back({key, 0, false});
  return *this;
}

ScriptedKeys& ScriptedKeys::PushTypeAhead(Key key) {
  script_.push_back({key, 0, true});
  return *this;
}

ScriptedKeys& ScriptedKeys::Pause(int64_t ms) {
  // A pause of zero or less adds nothing, so pause_ms > 0 alone marks the pause entries.
  if (ms > 0) script_.push_back({{}, ms, false});
  return *this;
}

ScriptedKeys& ScriptedKeys::Type(std::string_view utf8) {
  size_t at = 0;
  while (at < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, at);
    // Each '\r' and each '\n' becomes its own Enter, so "\r\n" presses Enter twice.
    if (cp == U'\r' || cp == U'\n') {
      Press(KeyName::kEnter);
      continue;
    }
    const std::optional<uint8_t> byte = UnicodeToCp437(cp);
    const int letter = cp < 128 ? LetterIndex(static_cast<char>(cp)) : -1;
    // A character with no CP437 code is typed as '?'; only ASCII letters get a scan code, and
    // every other key carries scan 0.
    Push({byte.value_or(static_cast<uint8_t>('?')), letter >= 0 ? kLetterScans[letter] : uint8_t{0}});
  }
  return *this;
}

ScriptedKeys& ScriptedKeys::Script(std::string_view script) {
  static constexpr std::pair<std::string_view, KeyName> kNames[] = {
      {"Enter", KeyName::kEnter}, {"Esc", KeyName::kEsc}, {"Tab", KeyName::kTab},
      {"ShiftTab", KeyName::kShiftTab}, {"Backspace", KeyName::kBackspace},
      {"CtrlBackspace", KeyName::kCtrlBackspace}, {"F1", KeyName::kF1}, {"F2", KeyName::kF2},
      {"F3", KeyName::kF3}, {"F4", KeyName::kF4}, {"F5", KeyName::kF5}, {"F6", KeyName::kF6},
      {"F7", KeyName::kF7}, {"F8", KeyName::kF8}, {"F9", KeyName::kF9}, {"F10", KeyName::kF10},
      {"Up", KeyName::kUp}, {"Down", KeyName::kDown}, {"Left", KeyName::kLeft},
      {"Right", KeyName::kRight}, {"Home", KeyName::kHome}, {"End", KeyName::kEnd},
      {"PgUp", KeyName::kPgUp}, {"PgDn", KeyName::kPgDn}, {"Ins", KeyName::kIns}, {"Del", KeyName::kDel},
      {"CtrlLeft", KeyName::kCtrlLeft}, {"CtrlRight", KeyName::kCtrlRight},
      {"CtrlHome", KeyName::kCtrlHome}, {"CtrlEnd", KeyName::kCtrlEnd},
  };
  size_t at = 0;
  while (at < script.size()) {
    const size_t open = script.find('{', at);
    // Text before the brace is typed first; when no brace is left, the rest of the script is typed
    // and the loop ends.
    Type(script.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
    if (open == std::string_view::npos) break;
    // "{{" types one brace, and scanning goes on after both of them.
    if (open + 1 < script.size() && script[open + 1] == '{') {
      Type("{");
      at = open + 2;
      continue;
    }
    const size_t close = script.find('}', open);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name in script");
    const std::string_view name = script.substr(open + 1, close - open - 1);
    at = close + 1;
    // Only a single character may follow "Ctrl-" or "Alt-" (names of length 6 and 5); longer names
    // fall through to the table lookup and throw when not found there, as "Ctrl-Home" would.
    if (name.size() == 6 && (name.starts_with("Ctrl-") || name.starts_with("ctrl-"))) {
      Ctrl(name[5]);
      continue;
    }
    if (name.size() == 5 && (name.starts_with("Alt-") || name.starts_with("alt-"))) {
      Alt(name[4]);
      continue;
    }
    const auto* found = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) { return n.first == name; });
    if (found == std::end(kNames)) throw std::invalid_argument("unknown key name in script: " + std::string(name));
    Press(found->second);
  }
  return *this;
}

void ScriptedKeys::Pass(int64_t ms) {
  if (time_ != nullptr) time_->Advance(ms);
}

std::optional<Key> ScriptedKeys::ReadKey(int timeout_ms) {
  ++reads_;
  // A poll answers only when the very front entry is a type-ahead key; a pause or an ordinary key
  // at the front hides any type-ahead behind it.
  if (timeout_ms == 0) {
    if (!script_.empty() && script_.front().pause_ms == 0 && script_.front().type_ahead) {
      const Key key = script_.front().key;
      script_.pop_front();
      return key;
    }
    return std::nullopt;
  }
  // A negative timeout waits with no practical end: every pause is spent and the first key behind
  // the pauses is returned.
  int64_t budget = timeout_ms < 0 ? INT64_MAX : timeout_ms;
  while (!script_.empty()) {
    Entry& front = script_.front();
    if (front.pause_ms == 0) {
      const Key key = front.key;
      script_.pop_front();
      idle_ms_ = 0;
      return key;
    }
    // Example: a wait of 500 with a pause of 800 then a key spends 500, leaves 300 of the pause
    // and returns nullopt; the next wait of 500 spends the 300, pops the pause, and returns the
    // key.
    const int64_t spent = std::min(front.pause_ms, budget);
    Pass(spent);
    front.pause_ms -= spent;
    budget -= spent;
    if (front.pause_ms == 0) script_.pop_front();
    if (budget == 0) return std::nullopt;
  }
  // Out of script: a wait without timeout can never be answered. A timed wait passes its whole
  // leftover budget and counts it as idle; with the default limit, 600 empty waits of 1000 ms
  // reach the limit and throw.
  if (timeout_ms < 0) throw ScriptExhausted();
  Pass(budget);
  idle_ms_ += budget;
  if (idle_ms_ >= idle_limit_ms_) throw ScriptExhausted();
  return std::nullopt;
}

size_t ScriptedKeys::remaining() const {
  // Pause entries are skipped, so a script of two keys and one pause reports 2.
  return static_cast<size_t>(std::count_if(script_.begin(), script_.end(), [](const Entry& e) { return e.pause_ms == 0; }));
}

}  // namespace zant::host

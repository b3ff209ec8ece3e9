#include "host/terminal/key_sequences.h"

#include <algorithm>
#include <cstdlib>

namespace zant::host::terminal {
namespace {

// A terminal sends an Alt-key in one write; two keys typed by hand are
// never this close.
constexpr int64_t kTogetherMs = 5;
// Longer than any key sequence: past it the gathering stops.
constexpr size_t kLongestSequence = 32;

using TI = TermInput;

// xterm's modifier parameter is 1 + a sum of these.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

NamedKey WithCtrl(NamedKey k) {
  switch (k) {
    case NamedKey::kUp: return NamedKey::kCtrlUp;
    case NamedKey::kDown: return NamedKey::kCtrlDown;
    case NamedKey::kLeft: return NamedKey::kCtrlLeft;
    case NamedKey::kRight: return NamedKey::kCtrlRight;
    case NamedKey::kHome: return NamedKey::kCtrlHome;
    case NamedKey::kEnd: return NamedKey::kCtrlEnd;
    case NamedKey::kPageUp: return NamedKey::kCtrlPageUp;
    case NamedKey::kPageDown: return NamedKey::kCtrlPageDown;
    case NamedKey::kInsert: return NamedKey::kCtrlInsert;
    case NamedKey::kDelete: return NamedKey::kCtrlDelete;
    default: return k;
  }
}

TermInput Named(NamedKey k, int modifiers) { return TI::Named((modifiers & kCtrl) ? WithCtrl(k) : k); }

// F1-F10 have Shift, Ctrl and Alt forms on the PC (numbered as xterm does:
// +12, +24, +48); other modifiers, and any on F11/F12, are ignored.
TermInput Function(int n, int modifiers) {
  int numbered = n;
  if (modifiers & kCtrl) {
    numbered = n + 24;
  } else if (modifiers & kAlt) {
    numbered = n + 48;
  } else if (modifiers & kShift) {
    numbered = n + 12;
  }
  if (numbered != n && !DecodeKey(TI::Function(numbered))) numbered = n;
  return TI::Function(numbered);
}

// The key of ESC [ n ~ (VT220, Linux console, rxvt, PuTTY, screen, tmux).
std::optional<TermInput> TildeKey(int n, int modifiers) {
  switch (n) {
    case 1: case 7: return Named(NamedKey::kHome, modifiers);
    case 2: return Named(NamedKey::kInsert, modifiers);
    case 3: return Named(NamedKey::kDelete, modifiers);
    case 4: case 8: return Named(NamedKey::kEnd, modifiers);
    case 5: return Named(NamedKey::kPageUp, modifiers);
    case 6: return Named(NamedKey::kPageDown, modifiers);
    case 11: case 12: case 13: case 14: case 15: return Function(n - 10, modifiers);
    case 17: case 18: case 19: case 20: case 21: return Function(n - 11, modifiers);
    case 23: case 24: return Function(n - 12, modifiers);
    default: return std::nullopt;
  }
}

// The key of a letter final, after ESC [ or ESC O.
std::optional<TermInput> LetterKey(char32_t final, bool ss3, int modifiers) {
  switch (final) {
    case 'A': return Named(NamedKey::kUp, modifiers);
    case 'B': return Named(NamedKey::kDown, modifiers);
    case 'C': return Named(NamedKey::kRight, modifiers);
    case 'D': return Named(NamedKey::kLeft, modifiers);
    case 'H': return Named(NamedKey::kHome, modifiers);
    case 'F': return Named(NamedKey::kEnd, modifiers);
    case 'P': case 'Q': case 'R': case 'S': return Function(static_cast<int>(final - 'P') + 1, modifiers);
    // rxvt: ESC O a..d with Ctrl, ESC [ a..d with Shift.
    case 'a': return Named(NamedKey::kUp, ss3 ? kCtrl : 0);
    case 'b': return Named(NamedKey::kDown, ss3 ? kCtrl : 0);
    case 'c': return Named(NamedKey::kRight, ss3 ? kCtrl : 0);
    case 'd': return Named(NamedKey::kLeft, ss3 ? kCtrl : 0);
    default: break;
  }
  if (!ss3) {
    if (final == 'Z') return TI::Named(NamedKey::kBackTab);
    return std::nullopt;
  }
  // The numeric keypad in application mode.
  if (final == 'M') return TI::Named(NamedKey::kEnter);
  if (final >= 'p' && final <= 'y') return TI::Char(U'0' + (final - 'p'));
  switch (final) {
    case 'j': return TI::Char('*');
    case 'k': return TI::Char('+');
    case 'l': return TI::Char(',');
    case 'm': return TI::Char('-');
    case 'n': return TI::Char('.');
    case 'o': return TI::Char('/');
    case 'X': return TI::Char('=');
    default: return std::nullopt;
  }
}

// Numbers separated by ';' (an empty one is 0); nothing for anything else.
std::optional<std::vector<int>> Parameters(std::u32string_view text) {
  std::vector<int> numbers(1, 0);
  for (char32_t c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() > 9999) return std::nullopt;
      numbers.back() = numbers.back() * 10 + static_cast<int>(c - '0');
    } else {
      return std::nullopt;
    }
  }
  if (text.empty()) numbers.clear();
  return numbers;
}

bool IsFinal(char32_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::optional<TermInput> BuiltInMeaning(std::u32string_view seq) {
  if (seq.size() < 3 || seq[0] != kEsc || (seq[1] != '[' && seq[1] != 'O')) return std::nullopt;
  const bool ss3 = seq[1] == 'O';
  // Linux console: ESC [ [ A..E are F1-F5.
  if (!ss3 && seq[2] == '[') {
    if (seq.size() == 4 && seq[3] >= 'A' && seq[3] <= 'E') return Function(static_cast<int>(seq[3] - 'A') + 1, 0);
    return std::nullopt;
  }
  const char32_t final = seq.back();
  const std::optional<std::vector<int>> params = Parameters(seq.substr(2, seq.size() - 3));
  if (!params) return std::nullopt;
  const std::vector<int>& p = *params;
  const int first = p.empty() ? 0 : p[0];
  switch (final) {
    case '~': return TildeKey(first, p.size() > 1 ? p[1] - 1 : 0);
    case '^': return TildeKey(first, kCtrl);
    case '$': return TildeKey(first, kShift);
    case '@': return TildeKey(first, kCtrl | kShift);
    default: break;
  }
  // ESC [ 1 ; m A (xterm), ESC O m A (older xterm).
  int modifiers = 0;
  if (p.size() >= 2) {
    modifiers = p[1] - 1;
  } else if (p.size() == 1 && first > 1) {
    modifiers = first - 1;
  }
  return LetterKey(final, ss3, std::max(0, modifiers));
}

int EscDelayFromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscDelayMs;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0) return kDefaultEscDelayMs;
  return static_cast<int>(std::min(ms, 10000L));
}

const KnownSequence* SequenceReader::FindKnown() const {
  for (const KnownSequence& k : known_) {
    if (k.sequence == gathered_) return &k;
  }
  return nullptr;
}

bool SequenceReader::KnownPrefix() const {
  for (const KnownSequence& k : known_) {
    if (k.sequence.size() > gathered_.size() && k.sequence.starts_with(gathered_)) return true;
  }
  return false;
}

SequenceReader::State SequenceReader::Examine() const {
  if (KnownPrefix()) return State::kIncomplete;
  if (FindKnown() != nullptr) return State::kComplete;
  if (gathered_.size() > kLongestSequence) return State::kBroken;
  if (gathered_.size() < 2) return State::kIncomplete;
  const char32_t intro = gathered_[1];
  if (intro != '[' && intro != 'O') return State::kComplete;  // ESC and one character
  if (gathered_.size() == 2) return State::kIncomplete;
  const char32_t last = gathered_.back();
  if (intro == '[' && gathered_[2] == '[') {
    if (gathered_.size() == 3) return State::kIncomplete;
    return IsFinal(last) ? State::kComplete : State::kBroken;
  }
  // Parameters, then intermediates, then the final character.
  bool in_intermediates = false;
  for (size_t i = 2; i + 1 < gathered_.size(); ++i) {
    const char32_t c = gathered_[i];
    if (c >= 0x30 && c <= 0x3F && !in_intermediates) continue;
    if (c >= 0x20 && c <= 0x2F && intro == '[') {
      in_intermediates = true;
      continue;
    }
    return State::kBroken;
  }
  if (IsFinal(last)) return State::kComplete;
  // rxvt ends Shift forms with '$' (an intermediate elsewhere) after a number.
  const char32_t before = gathered_[gathered_.size() - 2];
  if (last == '$' && intro == '[' && !in_intermediates && before >= '0' && before <= '9') return State::kComplete;
  if (last >= 0x30 && last <= 0x3F && !in_intermediates) return State::kIncomplete;
  if (last >= 0x20 && last <= 0x2F && intro == '[') return State::kIncomplete;
  return State::kBroken;
}

void SequenceReader::Feed(char32_t c, int64_t now_ms, std::vector<TermInput>& out) {
  if (gathered_.empty()) {
    if (c != kEsc) {
      out.push_back(TI::Char(c));
      return;
    }
    gathered_ = kEsc;
    esc_at_ = now_ms;
    return;
  }
  if (gathered_.size() == 1) second_together_ = now_ms - esc_at_ <= kTogetherMs;
  gathered_ += c;
  switch (Examine()) {
    case State::kIncomplete: return;
    case State::kBroken:
      // What was gathered is dropped; the character that broke it counts
      // on its own (it may be an ESC that starts the next sequence).
      gathered_.clear();
      Feed(c, now_ms, out);
      return;
    case State::kComplete: break;
  }
  if (const KnownSequence* known = FindKnown()) {
    out.push_back(known->input);
    gathered_.clear();
    return;
  }
  if (gathered_.size() == 2) {
    gathered_.clear();
    const bool printable = c >= 0x20 && c != 0x7F;
    if (second_together_ && printable && DecodeKey(TI::Alt(c))) {
      out.push_back(TI::Alt(c));
      return;
    }
    out.push_back(TI::Char(kEsc));
    Feed(c, now_ms, out);
    return;
  }
  if (std::optional<TermInput> meaning = BuiltInMeaning(gathered_)) out.push_back(*meaning);
  gathered_.clear();
}

void SequenceReader::Expire(std::vector<TermInput>& out) {
  if (gathered_.empty()) return;
  if (const KnownSequence* known = FindKnown()) {
    out.push_back(known->input);
  } else if (gathered_.size() == 1) {
    out.push_back(TI::Char(kEsc));
  } else if (gathered_.size() == 2) {
    // ESC [ or ESC O and nothing more: sent together, an Alt-key (or an
    // unfinished sequence); typed apart, Esc and then the character.
    const char32_t c = gathered_[1];
    if (second_together_) {
      if (DecodeKey(TI::Alt(c))) out.push_back(TI::Alt(c));
    } else {
      out.push_back(TI::Char(kEsc));
      out.push_back(TI::Char(c));
    }
  }
  gathered_.clear();
}

}  // namespace zant::host::terminal

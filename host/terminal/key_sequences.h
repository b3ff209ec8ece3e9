// The escape sequences terminals send for their keys, and the reader that
// gathers them from the characters as they come.
//
// Beside whatever the TERM's terminfo entry names, every sequence that
// xterm, VT220, the Linux console, rxvt, PuTTY, screen and tmux send for the
// keys the screens use means its key, whatever TERM says:
//   cursor keys   ESC [ A..D, ESC O A..D, with modifiers ESC [ 1 ; m A
//   Home / End    ESC [ H / F, ESC O H / F, ESC [ 1 ~ / 4 ~, ESC [ 7 ~ / 8 ~
//   Ins Del PgUp PgDn   ESC [ 2 ~, 3 ~, 5 ~, 6 ~
//   F1-F4         ESC O P..S, ESC [ 11 ~ .. 14 ~, ESC [ [ A..D (F5: ESC [ [ E)
//   F5-F12        ESC [ 15 ~, 17-21 ~, 23 ~, 24 ~
//   Shift-Tab     ESC [ Z; the application keypad ESC O j..y, ESC O M
// Modifiers are ignored except Ctrl on the cursor and editing keys and
// Shift/Ctrl/Alt on F1-F10, which the PC has keys for. rxvt's ^ $ @ finals
// and lower-case cursor finals count as Ctrl/Shift forms.
//
// A sequence that follows the grammar of one (ESC [ params final, ESC O
// final) but names no key is dropped whole; it never turns into Esc and
// letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace zant::host::terminal {

constexpr char32_t kEsc = 0x1B;

// What a whole sequence (starting with ESC) means by the built-in table, or
// nothing when it names no key the PC has.
std::optional<TermInput> BuiltInMeaning(std::u32string_view sequence);

// A sequence a terminfo entry names, with its key.
struct KnownSequence {
  std::u32string sequence;
  TermInput input;
};

// How long a sequence is gathered after its ESC unless ESCDELAY says
// otherwise (in milliseconds, as ncurses programs read it).
constexpr int kDefaultEscDelayMs = 100;
int EscDelayFromEnvironment(const char* value);

// Gathers the characters read from a terminal into inputs. Times are in
// milliseconds of any steady clock; characters read together carry the
// same time.
//
// After an ESC, characters are gathered until the sequence is complete or
// the delay has passed since the ESC. When it passes, a lone ESC is the Esc
// key; ESC with '[' or 'O' that came later is Esc and that character; any
// longer unfinished sequence is dropped whole. An ESC with a character that
// came with it (one write of the terminal) is that key with Alt, when the
// PC has such an Alt-key; otherwise it is Esc and the character.
class SequenceReader {
 public:
  explicit SequenceReader(int esc_delay_ms = kDefaultEscDelayMs) : delay_ms_(esc_delay_ms) {}

  // Sequences of the terminal's own entry; they win over the built-in table.
  void AddKnown(std::vector<KnownSequence> known) { known_ = std::move(known); }

  void Feed(char32_t c, int64_t now_ms, std::vector<TermInput>& out);
  // A sequence is being gathered; when nothing more comes by deadline_ms(),
  // Expire ends it.
  bool pending() const { return !gathered_.empty(); }
  int64_t deadline_ms() const { return esc_at_ + delay_ms_; }
  void Expire(std::vector<TermInput>& out);

 private:
  enum class State { kIncomplete, kComplete, kBroken };
  State Examine() const;
  const KnownSequence* FindKnown() const;
  bool KnownPrefix() const;
  void Finish(std::vector<TermInput>& out);

  int delay_ms_;
  std::vector<KnownSequence> known_;
  std::u32string gathered_;
  int64_t esc_at_ = 0;
  bool second_together_ = false;  // the character after ESC came with it
};

}  // namespace zant::host::terminal

// Key sequences through the real reader and decoder: every terminal's
// spelling of a key means that key under every TERM, and the timing of the
// gathering is driven by a fake clock.
#include "host/terminal/key_sequences.h"

#include <curses.h>
#include <term.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/terminal/curses_keys.h"

namespace zant::host::terminal {
namespace {

// Widens each byte on its own, with no UTF-8 decoding, because the reader is fed escape sequences
// one byte at a time.
std::u32string Wide(std::string_view text) {
  std::u32string out;
  for (char c : text) out += static_cast<char32_t>(static_cast<unsigned char>(c));
  return out;
}

// Characters arriving at the given times, as the terminal's wait sees them:
// before each arrival, and at `end`, a sequence whose time has passed ends.
struct Arrival {
  // Arrival time in milliseconds, passed to the reader as the current time.
  int64_t at_ms;
  std::string text;
};

// Plays the arrivals into the reader. Before each arrival, and once more at end_ms, it expires a
// pending sequence whose deadline has passed, as a terminal's timed wait would. The gathered
// inputs are decoded only afterwards, and Flush releases any letter the decoder still holds.
std::vector<std::optional<Key>> Feed(SequenceReader& reader, const std::vector<Arrival>& arrivals, int64_t end_ms) {
  KeyDecoder decoder;
  std::vector<std::optional<Key>> keys;
  std::vector<TermInput> inputs;
  auto expire_by = [&](int64_t now) {
    // Expire is called only once the deadline is reached; a sequence still within its time keeps
    // gathering the next arrival's characters.
    if (reader.pending() && now >= reader.deadline_ms()) reader.Expire(inputs);
  };
  for (const Arrival& a : arrivals) {
    expire_by(a.at_ms);
    for (char32_t c : Wide(a.text)) reader.Feed(c, a.at_ms, inputs);
  }
  expire_by(end_ms);
  for (const TermInput& input : inputs) decoder.Feed(input, keys);
  decoder.Flush(keys);
  return keys;
}

std::vector<std::optional<Key>> RunTogether(SequenceReader& reader, const std::string& text) {
  // Everything arrives at time 0, and the check at 1000 ms closes any sequence still pending.
  return Feed(reader, {{0, text}}, 1000);
}

std::string Describe(const std::vector<std::optional<Key>>& keys) {
  std::string out;
  for (const std::optional<Key>& k : keys) {
    out += k ? "(" + std::to_string(k->ascii) + "," + std::to_string(k->scan) + ")" : std::string("refused");
  }
  return out;
}

constexpr Key kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77}, kHome{0, 71}, kEnd{0, 79};
constexpr Key kPgUp{0, 73}, kPgDn{0, 81}, kIns{0, 82}, kDel{0, 83}, kEsc{27, 1};
// F1 to F10 give scans 59 to 68 (58 + n), and F11 and F12 give 133 and 134 (122 + n).
constexpr Key F(int n) { return Key{0, static_cast<uint8_t>(n <= 10 ? 58 + n : 122 + n)}; }

struct SequenceCase {
  const char* sequence;
  Key key;
};

// xterm (both cursor modes), VT220, the Linux console, rxvt, PuTTY, screen
// and tmux; modifiers the PC has no key for are ignored.
const SequenceCase kSequences[] = {
    {"\033[A", kUp},       {"\033OA", kUp},       {"\033[B", kDown},     {"\033OB", kDown},
    {"\033[C", kRight},    {"\033OC", kRight},    {"\033[D", kLeft},     {"\033OD", kLeft},
    {"\033[H", kHome},     {"\033OH", kHome},     {"\033[1~", kHome},    {"\033[7~", kHome},
    {"\033[F", kEnd},      {"\033OF", kEnd},      {"\033[4~", kEnd},     {"\033[8~", kEnd},
    {"\033[2~", kIns},     {"\033[3~", kDel},     {"\033[5~", kPgUp},    {"\033[6~", kPgDn},
    {"\033OP", F(1)},      {"\033[11~", F(1)},    {"\033[[A", F(1)},     {"\033OQ", F(2)},
    {"\033[12~", F(2)},    {"\033[[B", F(2)},     {"\033OR", F(3)},      {"\033[13~", F(3)},
    {"\033[[C", F(3)},     {"\033OS", F(4)},      {"\033[14~", F(4)},    {"\033[[D", F(4)},
    {"\033[15~", F(5)},    {"\033[[E", F(5)},     {"\033[17~", F(6)},    {"\033[18~", F(7)},
    {"\033[19~", F(8)},    {"\033[20~", F(9)},    {"\033[21~", F(10)},   {"\033[23~", F(11)},
    {"\033[24~", F(12)},   {"\033[Z", Key{0, 15}},
    // Modifiers: Ctrl forms the PC has, others ignored.
    {"\033[1;5D", Key{0, 115}}, {"\033[1;5C", Key{0, 116}}, {"\033Od", Key{0, 115}},
    {"\033[1;5H", Key{0, 119}}, {"\033[1;5F", Key{0, 117}}, {"\033[3;5~", Key{0, 147}},
    {"\033[7^", Key{0, 119}},   {"\033[1;2A", kUp},         {"\033[a", kUp},
    {"\033[1;3H", kHome},       {"\033[2$", kIns},          {"\033[1;2P", Key{0, 84}},
    {"\033O2P", Key{0, 84}},    {"\033[15;5~", Key{0, 98}}, {"\033[23;2~", F(11)},
    {"\033[1;6B", Key{0, 145}}, {"\033[6;3~", kPgDn},
};

// TERMs whose terminfo entry is not installed are skipped by the test below.
const char* const kTerms[] = {"xterm", "xterm-256color", "vt100", "vt220", "linux", "rxvt", "rxvt-unicode",
                              "rxvt-unicode-256color", "putty", "screen", "screen-256color", "tmux",
                              "tmux-256color"};

// Each TERM's own key strings are added to the reader. Every spelling in the table, followed by x,
// must still give its key and then x, so no terminfo string may change how another spelling is
// read. At least five entries must load for the test to count.
TEST(KeySequencesTest, EverySpellingMeansItsKeyUnderEveryTerm) {
  int tried = 0;
  for (const char* term : kTerms) {
    int error = 0;
    if (setupterm(term, -1, &error) != OK) continue;  // entry not installed here
    ++tried;
    SequenceReader reader;
    reader.AddKnown(TerminfoKeySequences());
    // Frees the entry that setupterm loaded, so the next TERM starts fresh; the cases run after it
    // is gone.
    del_curterm(cur_term);
    for (const SequenceCase& c : kSequences) {
      const std::vector<std::optional<Key>> keys = RunTogether(reader, std::string(c.sequence) + "x");
      const std::vector<std::optional<Key>> want = {c.key, Key{'x', 45}};
      EXPECT_EQ(Describe(keys), Describe(want)) << "TERM=" << term << " sequence ESC" << (c.sequence + 1);
    }
  }
  EXPECT_GE(tried, 5) << "too few terminfo entries installed to mean anything";
}

// A reader given no terminfo sequences must still know every spelling in the table.
TEST(KeySequencesTest, WithoutAnyTerminfoEntryTheBuiltInTableServes) {
  SequenceReader reader;
  for (const SequenceCase& c : kSequences) {
    EXPECT_EQ(Describe(RunTogether(reader, c.sequence)), Describe({c.key})) << "ESC" << (c.sequence + 1);
  }
}

// Sequences added through AddKnown count as keys even when no built-in spelling has that shape.
TEST(KeySequencesTest, TheTerminalsOwnSpellingIsKnownToo) {
  SequenceReader reader;
  reader.AddKnown({{Wide("\033[192z"), TermInput::Function(7)}, {Wide("\033Z9"), TermInput::Named(NamedKey::kEnd)}});
  EXPECT_EQ(Describe(RunTogether(reader, "\033[192z\033Z9")), Describe({F(7), kEnd}));
}

// A sequence no terminal sends for a PC key goes whole: never Esc and letters.
TEST(KeySequencesTest, AnUnknownSequenceIsDroppedWhole) {
  // Each of these must vanish with all its bytes, leaving only the a that follows.
  for (const char* unknown : {"\033[99~", "\033[?1;2c", "\033[1;5X", "\033Oz", "\033[27;5;9~", "\033[>0;95;0c",
                              "\033[25~", "\033[M", "\033[I"}) {
    SequenceReader reader;
    EXPECT_EQ(Describe(RunTogether(reader, std::string(unknown) + "a")), Describe({Key{'a', 30}}))
        << "ESC" << (unknown + 1);
  }
}

// An interrupted sequence is dropped, and the character that interrupted it is read afresh: here
// Enter, and then a second ESC that starts a new Up.
TEST(KeySequencesTest, ABrokenSequenceGivesTheCharacterThatBrokeIt) {
  SequenceReader reader;
  // ESC [ 1 cut short by Enter, then a whole sequence cut short by another.
  EXPECT_EQ(Describe(RunTogether(reader, "\033[1\r\033[\033[A")), Describe({Key{13, 28}, kUp}));
}

struct TimingCase {
  const char* name;
  std::vector<Arrival> arrivals;
  std::vector<std::optional<Key>> keys;
};

// With the default delay of 100 ms, parts arriving within the delay make one key (Up at 90 ms),
// while a lone ESC left longer than that is Esc. An ESC and a letter, O included, give Alt only
// when they arrive in the same write; a character arriving later gives Esc and that character. An
// ESC [ or ESC [ 1 that arrived in one write and timed out is dropped, and any later character
// stands alone.
TEST(KeySequencesTest, SplitSequencesAndEscapeTiming) {
  const TimingCase cases[] = {
      {"rest of Home after 30 ms", {{0, "\033"}, {30, "[1~"}}, {kHome}},
      {"F1 one byte at a time to 60 ms", {{0, "\033"}, {30, "["}, {45, "1"}, {50, "1"}, {60, "~"}}, {F(1)}},
      {"Up with its final at 90 ms", {{0, "\033["}, {90, "A"}}, {kUp}},
      {"SS3 F1 split at 30 and 60 ms", {{0, "\033"}, {30, "O"}, {60, "P"}}, {F(1)}},
      {"Home then typing", {{0, "\033"}, {90, "[H"}, {200, "M"}}, {kHome, Key{'M', 50}}},
      {"bare Esc", {{0, "\033"}}, {kEsc}},
      {"Esc, then a letter after the delay", {{0, "\033"}, {150, "X"}}, {kEsc, Key{'X', 45}}},
      {"Esc, then a letter typed 30 ms later", {{0, "\033"}, {30, "x"}}, {kEsc, Key{'x', 45}}},
      {"Alt-x in one write", {{0, "\033x"}}, {Key{0, 45}}},
      {"Esc twice in one write", {{0, "\033\033"}}, {kEsc, kEsc}},
      {"Alt-O in one write", {{0, "\033O"}}, {Key{0, 24}}},
      {"Esc, then O typed later", {{0, "\033"}, {40, "O"}}, {kEsc, Key{'O', 24}}},
      {"ESC [ then nothing", {{0, "\033["}}, {}},
      {"Esc, then [ typed later", {{0, "\033"}, {40, "["}}, {kEsc, Key{'[', 26}}},
      {"unfinished sequence past its time", {{0, "\033[1"}, {150, "~"}}, {Key{'~', 41}}},
  };
  for (const TimingCase& c : cases) {
    SequenceReader reader;
    EXPECT_EQ(Describe(Feed(reader, c.arrivals, 1000)), Describe(c.keys)) << c.name;
  }
}

TEST(KeySequencesTest, EscDelayIsSettable) {
  // Unset, empty, non-numeric and negative values fall back to 100 ms; 0 is accepted.
  EXPECT_EQ(EscDelayFromEnvironment(nullptr), 100);
  EXPECT_EQ(EscDelayFromEnvironment(""), 100);
  EXPECT_EQ(EscDelayFromEnvironment("250"), 250);
  EXPECT_EQ(EscDelayFromEnvironment("0"), 0);
  EXPECT_EQ(EscDelayFromEnvironment("fast"), 100);
  EXPECT_EQ(EscDelayFromEnvironment("-5"), 100);

  // With 20 ms, a sequence split at 30 ms is Esc and the rest as typed.
  SequenceReader short_delay(20);
  // With a 20 ms delay the ESC expires at 20 ms, before the rest arrives at 30 ms, so [ and H come
  // through as typed.
  EXPECT_EQ(Describe(Feed(short_delay, {{0, "\033"}, {30, "[H"}}, 1000)),
            Describe({kEsc, Key{'[', 26}, Key{'H', 35}}));
  SequenceReader long_delay(250);
  // A 250 ms delay is still waiting at 200 ms, so the split sequence is Home.
  EXPECT_EQ(Describe(Feed(long_delay, {{0, "\033"}, {200, "[H"}}, 1000)), Describe({kHome}));
}

}  // namespace
}  // namespace zant::host::terminal

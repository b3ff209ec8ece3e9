/*
 * Checks how terminal input becomes PC keyboard pairs of an ASCII byte and a scan code. DecodeKey
 * is tried one input at a time against tables grouped by kind: characters, Alt letters and digits,
 * numbered function keys and named keys, where an empty expected key means the input is refused.
 * KeyDecoder is then fed whole strings, because it holds a letter back to see whether a combining
 * accent follows, and Flush releases whatever is still held. ScanOfAscii is checked across
 * printable ASCII.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zant::host::terminal {
namespace {

struct DecodeCase {
  const char* name;
  TermInput input;
  std::optional<Key> key;
};

// Lets gtest print the case name instead of raw bytes when it shows a parameter.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeKeyTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeKeyTest, GivesTheBiosPair) {
  const DecodeCase& c = GetParam();
  const std::optional<Key> got = DecodeKey(c.input);
  // Presence must match before the fields are compared, and only then are both optionals
  // dereferenced.
  ASSERT_EQ(got.has_value(), c.key.has_value());
  if (got) {
    // Widened to int so that a mismatch prints as numbers rather than as raw characters.
    EXPECT_EQ(int{got->ascii}, int{c.key->ascii});
    EXPECT_EQ(int{got->scan}, int{c.key->scan});
  }
}

using TI = TermInput;
using NK = NamedKey;

// Letters take the scan of their key whatever the case ('a' and 'A' both give 30), and so do
// shifted symbols ('1' and '!' both give 2). DEL (0x7F) and Ctrl-H both give Backspace. Control
// codes other than the null give scan 0. Non-ASCII text becomes its CP437 byte with scan 0.
// Characters that CP437 lacks are refused, and so are glyphs it has only at control-code
// positions.
INSTANTIATE_TEST_SUITE_P(
    Characters, DecodeKeyTest,
    testing::Values(
        DecodeCase{"a", TI::Char('a'), Key{'a', 30}},
        DecodeCase{"A", TI::Char('A'), Key{'A', 30}},
        DecodeCase{"digit1", TI::Char('1'), Key{'1', 2}},
        DecodeCase{"bang", TI::Char('!'), Key{'!', 2}},
        DecodeCase{"zero", TI::Char('0'), Key{'0', 11}},
        DecodeCase{"space", TI::Char(' '), Key{' ', 57}},
        DecodeCase{"slash", TI::Char('/'), Key{'/', 53}},
        DecodeCase{"backslash", TI::Char('\\'), Key{'\\', 43}},
        DecodeCase{"tilde", TI::Char('~'), Key{'~', 41}},
        DecodeCase{"Enter", TI::Char(13), Key{13, 28}},
        DecodeCase{"Esc", TI::Char(27), Key{27, 1}},
        DecodeCase{"Tab", TI::Char(9), Key{9, 15}},
        DecodeCase{"BackspaceDel", TI::Char(0x7F), Key{8, 14}},
        DecodeCase{"BackspaceCtrlH", TI::Char(8), Key{8, 14}},
        DecodeCase{"CtrlC", TI::Char(3), Key{3, 0}},
        DecodeCase{"CtrlQ", TI::Char(17), Key{17, 0}},
        DecodeCase{"CtrlS", TI::Char(19), Key{19, 0}},
        DecodeCase{"CtrlAt", TI::Char(0), Key{0, 3}},
        DecodeCase{"eAcute", TI::Char(U'é'), Key{0x82, 0}},
        DecodeCase{"CCedilla", TI::Char(U'Ç'), Key{0x80, 0}},
        DecodeCase{"sharpS", TI::Char(U'ß'), Key{0xE1, 0}},
        DecodeCase{"nbsp", TI::Char(0xA0), Key{0xFF, 0}},
        DecodeCase{"boxCorner", TI::Char(U'╔'), Key{0xC9, 0}},
        DecodeCase{"euroRefused", TI::Char(U'€'), std::nullopt},
        DecodeCase{"cjkRefused", TI::Char(U'語'), std::nullopt},
        DecodeCase{"smileyIsControlRefused", TI::Char(U'☺'), std::nullopt},
        DecodeCase{"upArrowGlyphRefused", TI::Char(U'↑'), std::nullopt},
        DecodeCase{"houseGlyphRefused", TI::Char(U'⌂'), std::nullopt}));

// Alt gives ASCII 0 and the scan of the key, ignoring case. Digits have their own Alt scans: 1
// gives 120 and 0 gives 129. Punctuation and accented letters have no Alt form.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, DecodeKeyTest,
    testing::Values(
        DecodeCase{"AltQ", TI::Alt('q'), Key{0, 16}},
        DecodeCase{"AltUpperQ", TI::Alt('Q'), Key{0, 16}},
        DecodeCase{"AltA", TI::Alt('a'), Key{0, 30}},
        DecodeCase{"AltL", TI::Alt('l'), Key{0, 38}},
        DecodeCase{"AltZ", TI::Alt('z'), Key{0, 44}},
        DecodeCase{"AltM", TI::Alt('m'), Key{0, 50}},
        DecodeCase{"Alt1", TI::Alt('1'), Key{0, 120}},
        DecodeCase{"Alt0", TI::Alt('0'), Key{0, 129}},
        DecodeCase{"AltPunctuationNone", TI::Alt('['), std::nullopt},
        DecodeCase{"AltAccentNone", TI::Alt(U'é'), std::nullopt}));

// As the names show, function numbers come in blocks of twelve by modifier: 13 is Shift-F1, 25 is
// Ctrl-F1 and 58 is Alt-F10. F11 and F12 jump to 133 and 134 instead of following on from F10's
// 68. Shift-F11 has no key, and 0 and 63 are out of range.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, DecodeKeyTest,
    testing::Values(
        DecodeCase{"F1", TI::Function(1), Key{0, 59}},
        DecodeCase{"F10", TI::Function(10), Key{0, 68}},
        DecodeCase{"F11", TI::Function(11), Key{0, 133}},
        DecodeCase{"F12", TI::Function(12), Key{0, 134}},
        DecodeCase{"ShiftF1", TI::Function(13), Key{0, 84}},
        DecodeCase{"ShiftF10", TI::Function(22), Key{0, 93}},
        DecodeCase{"ShiftF11None", TI::Function(23), std::nullopt},
        DecodeCase{"CtrlF1", TI::Function(25), Key{0, 94}},
        DecodeCase{"AltF10", TI::Function(58), Key{0, 113}},
        DecodeCase{"F0None", TI::Function(0), std::nullopt},
        DecodeCase{"F63None", TI::Function(63), std::nullopt}));

// Backspace and keypad Enter keep their ASCII codes 8 and 13. Back-tab shares Tab's scan 15, but
// with ASCII 0.
INSTANTIATE_TEST_SUITE_P(
    NamedKeys, DecodeKeyTest,
    testing::Values(
        DecodeCase{"Home", TI::Named(NK::kHome), Key{0, 71}},
        DecodeCase{"Up", TI::Named(NK::kUp), Key{0, 72}},
        DecodeCase{"PgUp", TI::Named(NK::kPageUp), Key{0, 73}},
        DecodeCase{"Left", TI::Named(NK::kLeft), Key{0, 75}},
        DecodeCase{"Right", TI::Named(NK::kRight), Key{0, 77}},
        DecodeCase{"End", TI::Named(NK::kEnd), Key{0, 79}},
        DecodeCase{"Down", TI::Named(NK::kDown), Key{0, 80}},
        DecodeCase{"PgDn", TI::Named(NK::kPageDown), Key{0, 81}},
        DecodeCase{"Ins", TI::Named(NK::kInsert), Key{0, 82}},
        DecodeCase{"Del", TI::Named(NK::kDelete), Key{0, 83}},
        DecodeCase{"CtrlLeft", TI::Named(NK::kCtrlLeft), Key{0, 115}},
        DecodeCase{"CtrlRight", TI::Named(NK::kCtrlRight), Key{0, 116}},
        DecodeCase{"CtrlEnd", TI::Named(NK::kCtrlEnd), Key{0, 117}},
        DecodeCase{"CtrlPgDn", TI::Named(NK::kCtrlPageDown), Key{0, 118}},
        DecodeCase{"CtrlHome", TI::Named(NK::kCtrlHome), Key{0, 119}},
        DecodeCase{"CtrlPgUp", TI::Named(NK::kCtrlPageUp), Key{0, 132}},
        DecodeCase{"ShiftTab", TI::Named(NK::kBackTab), Key{0, 15}},
        DecodeCase{"KeyBackspace", TI::Named(NK::kBackspace), Key{8, 14}},
        DecodeCase{"KeypadEnter", TI::Named(NK::kEnter), Key{13, 28}}));

// Feeds characters in order and shows what comes out: CP437 bytes, with
// "[refused]" for each refusal.
std::string Decoded(std::u32string_view typed) {
  KeyDecoder decoder;
  std::vector<std::optional<Key>> out;
  for (const char32_t c : typed) decoder.Feed(TI::Char(c), out);
  // The last letter is still held in case an accent follows it; Flush releases it so that the
  // string's final character is not lost.
  decoder.Flush(out);
  std::string shown;
  // Each key's ASCII byte becomes one char, so the result compares directly with escaped CP437
  // strings such as "\x82".
  for (const std::optional<Key>& key : out) shown += key ? std::string(1, static_cast<char>(key->ascii)) : "[refused]";
  return shown;
}

struct DecoderCase {
  const char* name;
  std::u32string_view typed;
  std::string_view keys;
};

void PrintTo(const DecoderCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTest : public testing::TestWithParam<DecoderCase> {};

TEST_P(KeyDecoderTest, DecodesInOrder) { EXPECT_EQ(Decoded(GetParam().typed), GetParam().keys); }

// A letter is held until the next character shows whether a combining accent follows: e plus
// U+0301 gives 0x82. A composition that CP437 lacks keeps the base letter and refuses the accent.
// A lone accent, an accent after a digit and a second accent are each refused, and the text after
// a refusal carries on. "\x9a" "ber" is split so the hex escape does not swallow the b. The lambda
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Text, KeyDecoderTest,
    testing::Values(
        DecoderCase{"pasteGoesOnAfterRefusal", U"M\u00fcller\u2605Str", "M\x81ller[refused]Str"},
        DecoderCase{"everyRefusalAlone", U"a\u20ac\u20acb\u8a9ec", "a[refused][refused]b[refused]c"},
        DecoderCase{"combiningAcuteComposes", U"Jose\u0301", "Jos\x82"},
        DecoderCase{"composesMidText", U"U\u0308ber", "\x9a" "ber"},
        DecoderCase{"composesCedilla", U"Franc\u0327ois", "Fran\x87ois"},
        DecoderCase{"noCp437LetterKeepsBase", U"c\u030cx", "c[refused]x"},
        DecoderCase{"composedOutsideCp437KeepsBase", U"E\u0300", "E[refused]"},
        DecoderCase{"secondAccentRefused", U"e\u0301\u0301", "\x82[refused]"},
        DecoderCase{"loneAccentRefused", U"\u0301a", "[refused]a"},
        DecoderCase{"accentAfterDigitRefused", U"1\u0301", "1[refused]"},
        DecoderCase{"precomposedUnchanged", U"Jos\u00e9", "Jos\x82"},
        DecoderCase{"heldLetterBeforeEnter", U"e\r", "e\r"}),
    [](const testing::TestParamInfo<DecoderCase>& param_info) { return std::string(param_info.param.name); });

// A held letter gives nothing until the next input arrives. A named key then releases it first, in
// order, and afterwards nothing is held.
TEST(KeyDecoderTest, HeldLetterComesOutBeforeTheNextKey) {
  KeyDecoder decoder;
  std::vector<std::optional<Key>> out;
  decoder.Feed(TI::Char('a'), out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.holding());
  decoder.Feed(TI::Named(NK::kLeft), out);
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0]->ascii, 'a');
  EXPECT_EQ(out[0]->scan, 30);
  EXPECT_EQ(out[1]->scan, 75);
  EXPECT_FALSE(decoder.holding());
}

// ScanOfAscii returns 0 for no key, so every character from space to tilde must have one, while
// DEL and non-ASCII characters have none.
TEST(ScanOfAsciiTest, EveryPrintableAsciiCharacterHasAKey) {
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_NE(ScanOfAscii(c), 0) << "character " << char(c);
  EXPECT_EQ(ScanOfAscii(0x7F), 0);
  EXPECT_EQ(ScanOfAscii(U'é'), 0);
}

}  // namespace
}  // namespace zant::host::terminal

/*
 * Tests EditField, the one-line field editor. It draws the text at a row and column in the field
 * attribute and edits it with the scripted keys. It writes the result back into text and width and
 * leaves KeyCode set by the key that ended editing. The table covers typing, insert and overwrite,
 * cursor moves through both the cursor keys and the Ctrl-letter forms, deletion, character
 * classes, must-fill and ending keys. Separate tests check the drawn field, the cursor shape, the
 * tone options, pasted text and when the display is presented. To inspect mid-edit state, a test
 * gives a short script, so the first key wait throws ScriptExhausted.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/testing/test_console.h"
#include "host/terminal/key_decoder.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

using kit::TestConsole;

// Cursor columns below are 10 plus the cursor's offset in the text. For example, "12" typed into
// an empty field leaves the cursor at 12.
constexpr int kRow = 5;
constexpr int kCol = 10;
constexpr uint8_t kFieldAttr = kAttrYellow;

// One EditField call, with its starting text and width, the field options and the expected
// outcome.
struct EditCase {
  const char* name;
  const char* text;
  int width;
  // A bit set of accepted character classes, with 255 accepting everything these cases type. With
  // 0, every character is dropped silently, without a bell.
  uint8_t classes;
  // When set, ending keys (Enter, F1, Esc, Ctrl-E) are refused with a bell until the text fills
  // the width. Ctrl-E then ends the field once "x" fills a width of 1.
  bool must_fill;
  // Seeds pc.insert_on. Ins and Ctrl-V toggle it during editing: Ins turns insert ABCD into
  // overwrite, and Ctrl-V turns overwrite into insert.
  bool insert;
  // Ctrl-Q starts a two-key command. With S it moves home, with D to the end, and with Y it clears
  // to the end. With any other letter that letter is typed. Ctrl-S alone steps left, and Ctrl-Y
  // alone is refused.
  const char* script;
  // Ctrl-A and Ctrl-F (or CtrlLeft and CtrlRight) move to the previous or next word start,
  // skipping blanks, and stop at the text's start and end. For example, from the end of "AB CD EF"
  // the first CtrlLeft reaches position 6 and the second reaches 3.
  const char* result;
  int cursor_col;  // where the cursor was left, field at column 10
  // KeyCode after the call: 13 for Enter, 27 for Esc, and minus the scan byte for extended keys,
  // e.g. F1 gives -59 and Alt-X gives -45. Ctrl-E, Ctrl-X, Ctrl-R and Ctrl-C report the codes of
  // Up, Down, PgUp and PgDn.
  int key_code;
  // Display bells ring for typing past a full field in overwrite mode, Backspace at the start,
  // refused keys such as Tab, and characters outside the classes. A full field in insert mode
  // drops the key without a bell.
  int bells;
};

// clang-format off
const EditCase kCases[] = {
  {"TypeIntoEmpty",          "",         8, 255, false, true,  "12{Enter}",              "12",        12, 13, 0},
  {"InsertFullDropsSilently","ABCDEFGH", 8, 255, false, true,  "{Home}X{Enter}",         "ABCDEFGH",  10, 13, 0},
  {"OverwriteAtEndRings",    "ABCDEFGH", 8, 255, false, false, "X{Enter}",               "ABCDEFGH",  18, 13, 1},
  {"OverwriteMiddle",        "ABCD",     8, 255, false, false, "{Home}xy{Enter}",        "xyCD",      12, 13, 0},
  {"OverwriteExtends",       "AB",       8, 255, false, false, "{Left}xyz{Enter}",       "Axyz",      14, 13, 0},
  {"InsertMiddle",           "ABCD",     8, 255, false, true,  "{Home}xy{Enter}",        "xyABCD",    12, 13, 0},
  {"BackspaceAtStartRings",  "AB",       8, 255, false, true,  "{Home}{Backspace}{Enter}","AB",       10, 13, 1},
  {"BackspaceDeletesLeft",   "ABCD",     8, 255, false, true,  "{Left}{Backspace}{Enter}","ABD",      12, 13, 0},
  {"CtrlBackspaceDeletes",   "ABCD",     8, 255, false, true,  "{CtrlBackspace}{Enter}", "ABC",       13, 13, 0},
  {"DelAtEndDoesNothing",    "AB",       8, 255, false, true,  "{Del}{Enter}",           "AB",        12, 13, 0},
  {"DelUnderCursor",         "ABCD",     8, 255, false, true,  "{Home}{Del}{Enter}",     "BCD",       10, 13, 0},
  {"CtrlGDeletes",           "ABCD",     8, 255, false, true,  "{Home}{Ctrl-G}{Enter}",  "BCD",       10, 13, 0},
  {"LeftStopsAtStart",       "AB",       8, 255, false, true,  "{Left}{Left}{Left}x{Enter}","xAB",    11, 13, 0},
  {"RightStopsAtLength",     "AB",       8, 255, false, true,  "{Home}{Right}{Right}{Right}x{Enter}","ABx",13,13,0},
  {"CtrlQSGoesHome",         "ABCD",     8, 255, false, true,  "{Ctrl-Q}Sx{Enter}",      "xABCD",     11, 13, 0},
  {"CtrlQLowerSGoesHome",    "ABCD",     8, 255, false, true,  "{Ctrl-Q}sx{Enter}",      "xABCD",     11, 13, 0},
  {"CtrlSAloneStepsLeft",    "ABCD",     8, 255, false, true,  "{Ctrl-S}x{Enter}",       "ABCxD",     14, 13, 0},
  {"CtrlDStepsRight",        "ABCD",     8, 255, false, true,  "{Home}{Ctrl-D}x{Enter}", "AxBCD",     12, 13, 0},
  {"CtrlQDGoesToEnd",        "ABCD",     8, 255, false, true,  "{Home}{Ctrl-Q}Dx{Enter}","ABCDx",     15, 13, 0},
  {"EndGoesToEnd",           "ABCD",     8, 255, false, true,  "{Home}{End}x{Enter}",    "ABCDx",     15, 13, 0},
  {"CtrlYAloneRefused",      "ABCD",     8, 255, false, true,  "{Ctrl-Y}{Enter}",        "ABCD",      14, 13, 1},
  {"CtrlQYClearsToEnd",      "ABCD",     8, 255, false, true,  "{Home}{Right}{Ctrl-Q}Y{Enter}","A",   11, 13, 0},
  {"CtrlEndClearsToEnd",     "ABCD",     8, 255, false, true,  "{Home}{Right}{CtrlEnd}{Enter}","A",   11, 13, 0},
  {"CtrlQThenLetterTypes",   "",         8, 255, false, true,  "{Ctrl-Q}x{Enter}",       "x",         11, 13, 0},
  {"TabRefused",             "AB",       8, 255, false, true,  "{Tab}{Enter}",           "AB",        12, 13, 1},
  {"EscEnds",                "AB",       8, 255, false, true,  "c{Esc}",                 "ABc",       13, 27, 0},
  {"F1EndsWithTextSoFar",    "",        30, 255, false, true,  "Smi{F1}",                "Smi",       13, -59, 0},
  {"F10Ends",                "",         8, 255, false, true,  "{F10}",                  "",          10, -68, 0},
  {"UpEnds",                 "",         8, 255, false, true,  "{Up}",                   "",          10, -72, 0},
  {"PgDnEnds",               "",         8, 255, false, true,  "{PgDn}",                 "",          10, -81, 0},
  {"ShiftTabEnds",           "",         8, 255, false, true,  "{ShiftTab}",             "",          10, -15, 0},
  {"CtrlHomeEnds",           "",         8, 255, false, true,  "{CtrlHome}",             "",          10, -119, 0},
  {"AltLetterEnds",          "",         8, 255, false, true,  "{Alt-X}",                "",          10, -45, 0},
  {"CtrlEIsUp",              "",         8, 255, false, true,  "{Ctrl-E}",               "",          10, -72, 0},
  {"CtrlXIsDown",            "",         8, 255, false, true,  "{Ctrl-X}",               "",          10, -80, 0},
  {"CtrlRIsPgUp",            "",         8, 255, false, true,  "{Ctrl-R}",               "",          10, -73, 0},
  {"CtrlCIsPgDn",            "",         8, 255, false, true,  "{Ctrl-C}",               "",          10, -81, 0},
  {"WidthBecomesLength",     "",        30, 255, false, true,  "ABC{Enter}",             "ABC",       13, 13, 0},
  {"TypedTrailingBlanksKept","",         8, 255, false, true,  "AB  {Enter}",            "AB  ",      14, 13, 0},
  {"LongTextIsCut",          "ABCDEFGHIJ", 4, 255, false, true, "{Enter}",               "ABCD",      14, 13, 0},
  {"DigitsOnlyRefuseLetter", "",         8, kClassDigits, false, true, "a1{Enter}",      "1",         11, 13, 1},
  {"DatesTakePunctuation",   "",         8, 6,   false, true,  "03/21a{Enter}",          "03/21",     15, 13, 1},
  {"ClassZeroIgnoresSilently","",        8, 0,   false, true,  "a1 {Enter}",             "",          10, 13, 0},
  {"BlankNeedsItsClass",     "",         8, kClassLetters, false, true, "a b{Enter}",    "ab",        12, 13, 1},
  {"BlankClassTakesBlank",   "",         8, kClassLetters | kClassBlank, false, true, "a b{Enter}", "a b", 13, 13, 0},
  {"HighNeedsItsClass",      "",         8, kClassLetters, false, true, "\xC3\xA9{Enter}","",         10, 13, 1},
  {"HighClassTakesHigh",     "",         8, kClassHigh, false, true, "\xC3\xA9{Enter}",  "\x82",      11, 13, 0},
  {"MustFillRefusesEnter",   "AB",       4, 255, true,  true,  "{Enter}CD{Enter}",       "ABCD",      14, 13, 1},
  {"MustFillRefusesF1",      "AB",       4, 255, true,  true,  "{F1}{Esc}CD{F1}",        "ABCD",      14, -59, 2},
  {"MustFillRefusesCtrlE",   "",         1, 255, true,  true,  "{Ctrl-E}x{Ctrl-E}",      "x",         11, -72, 1},
  {"WordLeftToWordStart",    "AB CD EF", 10, 255, false, true, "{CtrlLeft}x{Enter}",     "AB CD xEF", 17, 13, 0},
  {"WordLeftTwice",          "AB CD EF", 10, 255, false, true, "{CtrlLeft}{Ctrl-A}x{Enter}","AB xCD EF",14,13, 0},
  {"WordLeftFromWordStart",  "AB CD",    10, 255, false, true, "{CtrlLeft}{CtrlLeft}x{Enter}","xAB CD",11,13, 0},
  {"WordLeftOverBlanks",     "AB   CD",  10, 255, false, true, "{CtrlLeft}{CtrlLeft}x{Enter}","xAB   CD",11,13,0},
  {"WordLeftAtStartStays",   "AB",       10, 255, false, true, "{Home}{CtrlLeft}x{Enter}","xAB",      11, 13, 0},
  {"WordRightToNextWord",    "AB CD EF", 10, 255, false, true, "{Home}{CtrlRight}x{Enter}","AB xCD EF",14,13, 0},
  {"WordRightToEnd",         "AB CD",    10, 255, false, true, "{Home}{Ctrl-F}{Ctrl-F}{Ctrl-F}x{Enter}","AB CDx",16,13,0},
  {"InsSwitchesToOverwrite", "ABCD",     8, 255, false, true,  "{Home}{Ins}X{Enter}",    "XBCD",      11, 13, 0},
  {"CtrlVSwitchesToInsert",  "ABCD",     8, 255, false, false, "{Home}{Ctrl-V}X{Enter}", "XABCD",     11, 13, 0},
};
// clang-format on

class EditFieldTable : public testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTable, Edits) {
  const EditCase& c = GetParam();
  TestConsole t;
  // The insert state lives in pc, outside the call, so each case sets it before editing.
  t.pc.insert_on = c.insert;
  t.keys.Script(c.script);
  std::string text = c.text;
  int width = c.width;
  EditField(t.con, text, width, kRow, kCol, c.classes, c.must_fill, kFieldAttr);
  EXPECT_EQ(text, c.result);
  // Width is written back as the result's length. A 30-wide field holding "ABC" returns 3, and
  // "ABCDEFGHIJ" in a 4-wide field is cut to "ABCD" with width 4.
  EXPECT_EQ(width, static_cast<int>(std::string(c.result).size()));
  EXPECT_EQ(t.con.KeyCode, c.key_code);
  EXPECT_EQ(t.cursor().col, c.cursor_col);
  EXPECT_EQ(t.display.bell_count(), c.bells);
  EXPECT_TRUE(t.pc.tones.empty()) << "the editor rings the bell, it plays no tone";
  EXPECT_EQ(t.keys.remaining(), 0u) << "the script was not used up";
}

INSTANTIATE_TEST_SUITE_P(Keys, EditFieldTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& param_info) { return std::string(param_info.param.name); });

// "ABC" at column 78 fills columns 78 to 80. After Enter the cursor would move to column 81, so it
// stays on 80.
TEST(EditField, CursorOnLastScreenColumnWhenPastTheEdge) {
  TestConsole t;
  t.keys.Script("{Enter}");
  std::string text = "ABC";
  int width = 3;
  EditField(t.con, text, width, kRow, 78, 255, false, kFieldAttr);
  EXPECT_EQ(t.cursor().col, 80);
}

TEST(EditField, DrawsFieldWithFillCharacters) {
  TestConsole t;
  t.con.fill_char = '-';
  std::string text;
  int width = 8;
  // Nothing typed yet: the script runs out at the first wait.
  EXPECT_THROW(EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr), host::ScriptExhausted);
  // substr(kCol - 1, 9) is columns 10 to 18: eight fill characters, then the untouched blank just
  // past the field.
  EXPECT_EQ(t.ShownRow(kRow).substr(kCol - 1, 9), "-------- ");
  EXPECT_EQ(t.cursor().col, kCol);
  for (int col = kCol; col < kCol + 8; ++col) EXPECT_EQ(t.Attr(kRow, col), kFieldAttr);

  TestConsole typed;
  typed.con.fill_char = '-';
  typed.keys.Type("12");
  text.clear();
  width = 8;
  EXPECT_THROW(EditField(typed.con, text, width, kRow, kCol, 255, false, kFieldAttr), host::ScriptExhausted);
  // Typed characters replace the fill from the left, and the cursor follows them to column 12.
  EXPECT_EQ(typed.ShownRow(kRow).substr(kCol - 1, 8), "12------");
  EXPECT_EQ(typed.cursor().col, kCol + 2);
}

TEST(EditField, UntouchedPositionsAreNotText) {
  TestConsole t;
  // Right stops at the text's length, so stepping past AB adds no blank positions to the result.
  t.keys.Script("AB{Home}{Right}{Right}{Right}{Enter}");
  std::string text;
  int width = 8;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_EQ(text, "AB");
}

TEST(EditField, CursorShapeFollowsInsertAndIsRestored) {
  for (const bool insert : {true, false}) {
    TestConsole t;
    t.pc.insert_on = insert;
    ShowCursor(t.con, false);
    SetCursorShape(t.con, 6, 7);
    ShowCursor(t.con, false);
    std::string text;
    int width = 8;
    EXPECT_THROW(EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr), host::ScriptExhausted);
    EXPECT_TRUE(t.cursor().visible);
    EXPECT_EQ(t.cursor().first_line, insert ? 0 : 4);
    EXPECT_EQ(t.cursor().last_line, 7);
  }
  TestConsole t;
  SetCursorShape(t.con, 6, 7);
  ShowCursor(t.con, false);
  t.keys.Script("{Ins}a{Enter}");
  std::string text;
  int width = 8;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_FALSE(t.pc.insert_on) << "Ins switches the Insert state for the next field too";
  EXPECT_FALSE(t.cursor().visible);
  EXPECT_EQ(t.cursor().first_line, 6);
  EXPECT_EQ(t.cursor().last_line, 7);
}

TEST(EditField, InsChangesShapeWhileEditing) {
  TestConsole t;
  t.keys.Script("{Ins}");
  std::string text;
  int width = 8;
  EXPECT_THROW(EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr), host::ScriptExhausted);
  EXPECT_EQ(t.cursor().first_line, 4);
}

TEST(EditField, ToneOptionsSilenceTheBell) {
  TestConsole t;
  t.con.end_tone = false;
  t.con.refuse_tone = false;
  t.pc.insert_on = false;
  // Width 2 in overwrite mode. Tab and a Backspace at the start are refused, A and B fill the
  // field, and X would ring past the end. With both options off, none of them rings.
  t.keys.Script("{Tab}{Backspace}ABX{Enter}");
  std::string text;
  int width = 2;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(t.display.bell_count(), 0);
}

TEST(EditField, EndToneAloneRingsOnlyAtTheEnd) {
  TestConsole t;
  t.con.refuse_tone = false;
  t.pc.insert_on = false;
  // With only refuse_tone off, Tab is silent. The single bell is the X typed past the full field,
  // which end_tone governs.
  t.keys.Script("{Tab}ABX{Enter}");
  std::string text;
  int width = 2;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_EQ(t.display.bell_count(), 1);
}

TEST(EditField, ExtendedKeysRefusedWhenTheyDoNotEnd) {
  TestConsole t;
  t.con.extended_ends = false;
  // With extended_ends off, F1 and Up each ring as refused keys instead of ending; Enter then ends
  // with "a".
  t.keys.Script("{F1}{Up}a{Enter}");
  std::string text;
  int width = 8;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(t.con.KeyCode, kKeyEnter);
  EXPECT_EQ(t.display.bell_count(), 2);
}

// Text pasted into a terminal reaches the field as the terminal's decoder
// hands it on; a refused character never gets as far as the field.
TEST(EditField, TakesPastedTextAsTheTerminalDecodesIt) {
  const struct {
    std::u32string_view pasted;
    std::string_view text;
  } cases[] = {
      {U"M\u00fcller\u2605Str", "M\x81llerStr"},
      {U"Jose\u0301", "Jos\x82"},
      {U"C\u030cesky\u0301", "Cesky"},
  };
  for (const auto& c : cases) {
    TestConsole t;
    host::terminal::KeyDecoder decoder;
    std::vector<std::optional<host::Key>> decoded;
    // Feed may emit empty optionals. Only emitted keys are pushed, and the final carriage return
    // ends the field with Enter.
    for (const char32_t ch : c.pasted) decoder.Feed(host::terminal::TermInput::Char(ch), decoded);
    decoder.Feed(host::terminal::TermInput::Char('\r'), decoded);
    for (const std::optional<host::Key>& key : decoded) {
      if (key) t.keys.Push(*key);
    }
    std::string text;
    int width = 20;
    EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
    // The field holds exactly what the decoder emitted; characters it emitted nothing for are
    // simply absent.
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(t.con.KeyCode, kKeyEnter);
  }
}

TEST(EditField, EmptiesKeyboardBufferAtTheEnd) {
  TestConsole t;
  t.keys.Script("a{Enter}");
  // The type-ahead z is discarded when the field ends, not left for a later read.
  t.keys.PushTypeAhead({'z', 44});
  std::string text;
  int width = 8;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(text, "a");
}

TEST(EditField, PresentsOnlyWhenWaitingForAKey) {
  TestConsole t;
  t.keys.Script("abc{Home}{Del}{Enter}");
  std::string text;
  int width = 20;
  EditField(t.con, text, width, kRow, kCol, 255, false, kFieldAttr);
  // a, b, c, Home, Del and Enter are six key waits. The last picture is the one taken before
  // Enter, after Del removed the a.
  EXPECT_EQ(t.display.present_count(), 6) << "one picture per key wait, none per cell or per redraw";
  EXPECT_EQ(t.ShownRow(kRow).substr(kCol - 1, 3), "bc_");
}

}  // namespace
}  // namespace zant::kit

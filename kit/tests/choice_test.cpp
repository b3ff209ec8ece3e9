/*
 * Tests GetChoice, IsLeaveKey and WaitKey on a TestConsole, then checks its scripted keyboard,
 * tone log and video cells. The table runs GetChoice once per case. A key in the choice set sets
 * Reply to that letter in upper case. An ending key empties Reply and stores a negative code in
 * KeyCode. Any other key plays one refusal tone and GetChoice keeps waiting. Every run must use up
 * its whole script.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/testing/test_console.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

using kit::TestConsole;

// One GetChoice run. It holds the choice letters, the key script, and the expected Reply, KeyCode
// and refusal count. With "\r" in the set, Enter answers Y in these cases; without it, Enter is
// refused.
struct ChoiceCase {
  const char* name;
  std::string_view choices;
  const char* script;
  const char* reply;
  int key_code;
  int refusals;  // ErrorBeep tones
};

// clang-format off
const ChoiceCase kCases[] = {
  {"LowerCaseAnswersUpper", "YN\r",    "y",          "Y", 0, 0},
  {"EnterMeansYes",         "YN\r",    "{Enter}",    "Y", 0, 0},
  {"WrongLetterWaitsOn",    "YN\r",    "Xn",         "N", 0, 1},
  {"EnterRefusedWithoutCR", "YN",      "{Enter}y",   "Y", 0, 1},
  {"HomeRefusedAtMenu",     "ACEFPTU", "{Home}a",    "A", 0, 1},
  {"ShiftTabRefused",       "ACEFPTU", "{ShiftTab}{Ctrl-A}P", "P", 0, 2},
  {"EscEnds",               "YN\r",    "{Esc}",      "",  -27, 0},
  {"F1Ends",                "ACEFPTU", "{F1}",       "",  -59, 0},
  {"F10Ends",               "ACEFPTU", "{F10}",      "",  -68, 0},
  {"UpEnds",                "ACEFPTU", "{Up}",       "",  -72, 0},
  {"PgUpEnds",              "ACEFPTU", "{PgUp}",     "",  -73, 0},
  {"DownEnds",              "ACEFPTU", "{Down}",     "",  -80, 0},
  {"PgDnEnds",              "ACEFPTU", "{PgDn}",     "",  -81, 0},
  {"F2Refused",             "AB",      "{F2}b",      "B", 0, 1},
};
// clang-format on

class GetChoiceTable : public testing::TestWithParam<ChoiceCase> {};

TEST_P(GetChoiceTable, Answers) {
  const ChoiceCase& c = GetParam();
  TestConsole t;
  // These stale values show that GetChoice overwrites both fields. KeyCode becomes 0 after an
  // answer, and Reply becomes "" after an ending key.
  t.con.KeyCode = 99;
  t.con.Reply = "old";
  t.keys.Script(c.script);
  GetChoice(t.con, c.choices);
  EXPECT_EQ(t.con.Reply, c.reply);
  EXPECT_EQ(t.con.KeyCode, c.key_code);
  // Each refused key adds the same tone, so the expected log is `refusals` copies of it.
  EXPECT_EQ(t.pc.tones, std::vector<host::Tone>(static_cast<size_t>(c.refusals), host::Tone{100, 1}));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

// Each instance is named after its case, so a failure names the key sequence.
INSTANTIATE_TEST_SUITE_P(Keys, GetChoiceTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChoiceCase>& param_info) { return std::string(param_info.param.name); });

TEST(IsLeaveKey, OnlyF1AndF10Leave) {
  for (int key : {kKeyF1, kKeyF10}) EXPECT_TRUE(IsLeaveKey(key));
  for (int key : {0, int{'q'}, int{kKeyEnter}, int{kKeyChoiceEsc}, int{kKeyF2}, int{kKeyF9}, int{kKeyUp}}) {
    EXPECT_FALSE(IsLeaveKey(key)) << key;
  }
}

TEST(GetChoice, EchoesAnswerAtCursorInConsoleColours) {
  TestConsole t;
  t.con.console_attr = kAttrWhiteOnBlue;
  SetCursor(t.con, 20, 61);
  t.keys.Script("a");
  GetChoice(t.con, "ACEFPTU");
  EXPECT_EQ(t.Text(20, 61, 1), "A");
  EXPECT_EQ(t.Attr(20, 61), kAttrWhiteOnBlue);
  EXPECT_EQ(t.cursor().row, 20);
  EXPECT_EQ(t.cursor().col, 62);
}

// An ending key leaves the cell and cursor unchanged. The 'y' already waiting in type-ahead is
// discarded, not taken as an answer.
TEST(GetChoice, EndingKeyEchoesNothingAndEmptiesBuffer) {
  TestConsole t;
  SetCursor(t.con, 20, 61);
  const host::Cell before = t.pc.video.At(20, 61);
  t.keys.Script("{F10}");
  t.keys.PushTypeAhead({'y', 21});
  GetChoice(t.con, "YN\r");
  EXPECT_EQ(t.pc.video.At(20, 61), before);
  EXPECT_EQ(t.cursor().col, 61);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST(WaitKey, TakesOneKeyAndEmptiesBuffer) {
  TestConsole t;
  t.keys.Script("x");
  t.keys.PushTypeAhead({'a', 30});
  t.keys.PushTypeAhead({'b', 48});
  t.keys.PushTypeAhead({'c', 46});
  // WaitKey takes the scripted x and flushes a, b and c from the buffer, so only z is left.
  t.keys.Script("z");  // typed later, after the wait
  WaitKey(t.con);
  EXPECT_EQ(t.keys.remaining(), 1u);
  EXPECT_EQ(WaitInput(t.con).ascii, 'z');
}

}  // namespace
}  // namespace zant::kit

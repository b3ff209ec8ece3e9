// zantkeys in a real terminal: what the terminal back end draws, which keys
// it hears, and that it gives the terminal back however it ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/tmux_session.h"

namespace zant::tests {
namespace {

// The path is fixed at build time; every test passes it through TmuxSession::Quote so the shell
// sees it as one word.
const std::string kProgram = ZANTKEYS_PATH;
// Row that shows the pair of the last key heard. Line() counts rows from 1 while tmux's cursor_y
// counts from 0, which is why the cursor test expects kKeyRow - 1.
constexpr int kKeyRow = 21;

class ZantKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  }

  // The defaults are the 80 by 25 picture. "KEYS 0" is the counter before any key, so waiting for
  // it means the program is listening before the first key is sent.
  void StartAndWait(int cols = 80, int lines = 25) {
    ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kProgram), cols, lines));
    ASSERT_TRUE(tmux.WaitFor("KEYS 0")) << tmux.Capture();
  }

  // Sends one key and returns the pair shown for it.
  std::string Press(const std::vector<std::string>& keys) {
    tmux.SendKeys(keys);
    return AfterKey();
  }
  // Like Press, but the text goes as literal characters, so a character such as "é" reaches the
  // program as its UTF-8 bytes rather than as a tmux key name.
  std::string Type(const std::string& text) {
    tmux.SendText(text);
    return AfterKey();
  }
  // The program raises the number after "KEYS " once for each key it shows. Waiting for the next
  // number, with the trailing space so that 1 cannot match 10, ties the row read here to this key.
  // The 22 characters from "KEY ascii=" are the pair, e.g. "KEY ascii= 97 scan= 30"; without them
  // the whole row is returned so a failure shows what was there.
  std::string AfterKey() {
    // count must follow every key the program shows. Text sent without AfterKey, such as the
    // refused euro sign, leaves it alone.
    ++count;
    EXPECT_TRUE(tmux.WaitFor("KEYS " + std::to_string(count) + " ")) << tmux.Capture();
    const std::string line = tmux.Line(kKeyRow);
    const size_t at = line.find("KEY ascii=");
    return at == std::string::npos ? line : line.substr(at, 22);
  }

  TmuxSession tmux;
  int count = 0;
};

TEST_F(ZantKeysTest, BoxCharactersAndGlyphsReadBackAsUnicode) {
  StartAndWait();
  const std::string top = tmux.Line(1);
  // rfind with position 0 is a starts-with test: the border must begin at column 1.
  EXPECT_EQ(top.rfind("╔═", 0), 0u) << top;
  EXPECT_NE(top.find("═╗"), std::string::npos) << top;
  EXPECT_EQ(tmux.Line(2).rfind("║ ZANTKEYS", 0), 0u);
  EXPECT_EQ(tmux.Line(20).rfind("╟──", 0), 0u);
  EXPECT_EQ(tmux.Line(25).rfind("╚═", 0), 0u);
  // Arrows, a smiley, a heart, byte 0 as a blank, the shades.
  EXPECT_NE(tmux.Line(15).find("Glyphs: ↑↓→←☺♥ ░▒▓█"), std::string::npos) << tmux.Line(15);
}

TEST_F(ZantKeysTest, AttributesReadBackAsTerminalColours) {
  StartAndWait();
  struct Case {
    int row;
    int fg, bg;
    bool blink;
  };
  // Rows of the attributes 7, 14, 15, 23, 31, 47, 63, 79, 112, 143.
  const Case cases[] = {
      {4, 7, 0, false},   {5, 11, 0, false}, {6, 15, 0, false}, {7, 7, 4, false},  {8, 15, 4, false},
      {9, 15, 2, false},  {10, 15, 6, false}, {11, 15, 1, false}, {12, 0, 7, false}, {13, 15, 0, true},
  };
  // Each attribute byte holds the foreground in the low four bits, the background in the next
  // three and blink in the top bit. E.g. 23 is 0x17: foreground 7, background 1 (PC blue), which
  // reads back as terminal colour 4 because the terminal numbers red before blue. 143 is 0x8F:
  // blink, white on black.
  for (const Case& c : cases) {
    const std::vector<StyledCell> row = tmux.StyledRow(c.row);
    ASSERT_GT(row.size(), 40u) << "row " << c.row;
    const StyledCell& cell = row[40];  // column 41: the "A" of "Attribute"
    EXPECT_EQ(cell.glyph, "A") << "row " << c.row;
    EXPECT_EQ(cell.fg, c.fg) << "row " << c.row;
    EXPECT_EQ(cell.bg, c.bg) << "row " << c.row;
    EXPECT_EQ(cell.blink, c.blink) << "row " << c.row;
  }
  // The sixteen foregrounds on black, in PC order.
  const int curses_order[] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // Rows 4 to 19 show the sixteen foregrounds at column 3. PC 1 (blue) must come back as 4 and PC
  // 4 (red) as 1; the bright half is the same plus 8, e.g. PC 14 comes back as 11.
  for (int colour = 0; colour < 16; ++colour) {
    const std::vector<StyledCell> row = tmux.StyledRow(4 + colour);
    ASSERT_GT(row.size(), 2u);
    EXPECT_EQ(row[2].fg, curses_order[colour]) << "PC colour " << colour;
    EXPECT_EQ(row[2].bg, 0) << "PC colour " << colour;
  }
}

TEST_F(ZantKeysTest, KeysArriveAsBiosPairs) {
  StartAndWait();
  struct Case {
    std::vector<std::string> keys;
    const char* shown;
  };
  const Case cases[] = {
      {{"F1"}, "KEY ascii=  0 scan= 59"},     {{"F9"}, "KEY ascii=  0 scan= 67"},
      {{"Up"}, "KEY ascii=  0 scan= 72"},     {{"Down"}, "KEY ascii=  0 scan= 80"},
      {{"Left"}, "KEY ascii=  0 scan= 75"},   {{"Right"}, "KEY ascii=  0 scan= 77"},
      {{"Home"}, "KEY ascii=  0 scan= 71"},   {{"End"}, "KEY ascii=  0 scan= 79"},
      {{"PPage"}, "KEY ascii=  0 scan= 73"},  {{"NPage"}, "KEY ascii=  0 scan= 81"},
      {{"DC"}, "KEY ascii=  0 scan= 83"},     {{"C-Left"}, "KEY ascii=  0 scan=115"},
      {{"C-Right"}, "KEY ascii=  0 scan=116"}, {{"C-End"}, "KEY ascii=  0 scan=117"},
      {{"C-Home"}, "KEY ascii=  0 scan=119"}, {{"C-NPage"}, "KEY ascii=  0 scan=118"},
      {{"C-PPage"}, "KEY ascii=  0 scan=132"}, {{"BTab"}, "KEY ascii=  0 scan= 15"},
      {{"Enter"}, "KEY ascii= 13 scan= 28"},  {{"Tab"}, "KEY ascii=  9 scan= 15"},
      {{"BSpace"}, "KEY ascii=  8 scan= 14"}, {{"Escape"}, "KEY ascii= 27 scan=  1"},
      {{"C-c"}, "KEY ascii=  3 scan=  0"},    {{"C-s"}, "KEY ascii= 19 scan=  0"},
      {{"C-q"}, "KEY ascii= 17 scan=  0"},    {{"M-q"}, "KEY ascii=  0 scan= 16"},
      {{"M-m"}, "KEY ascii=  0 scan= 50"},    {{"a"}, "KEY ascii= 97 scan= 30"},
  };
  // Each key goes through Press, so count climbs by one per case. A key that shows nothing fails
  // at its own wait instead of shifting the pairs of the later cases.
  for (const Case& c : cases) EXPECT_EQ(Press(c.keys), c.shown) << c.keys[0];
  tmux.SendKeys({"F10"});  // ends the program
  int status = 0;
  EXPECT_TRUE(tmux.WaitForExit(status, std::chrono::seconds(2))) << tmux.Capture();
  EXPECT_TRUE(status == 0 || status == -1) << status;
}

TEST_F(ZantKeysTest, TypedAccentedLetterBecomesCp437AndShowsBack) {
  StartAndWait();
  // The UTF-8 "é" is shown as its CP437 code. The char= field then proves that the code maps back
  // to the same character on screen.
  EXPECT_EQ(Type("é"), "KEY ascii=130 scan=  0");
  EXPECT_NE(tmux.Line(kKeyRow).find("char=é"), std::string::npos) << tmux.Line(kKeyRow);
  EXPECT_EQ(Type("Ç"), "KEY ascii=128 scan=  0");
}

TEST_F(ZantKeysTest, CharacterWithoutCp437FormIsRefused) {
  StartAndWait();
  // Sent without Type because nothing is shown for it. count stays 0, so the next Type waits for
  // "KEYS 1 ", and the x lands first.
  tmux.SendText("€");
  EXPECT_EQ(Type("x"), "KEY ascii=120 scan= 45");  // the euro sign never arrived
  EXPECT_NE(tmux.Capture().find("KEYS 1 "), std::string::npos);
}

TEST_F(ZantKeysTest, InsertSwitchesTheCursorShapeAndPlace) {
  StartAndWait();
  // Before any key, the cursor is visible on the key row.
  EXPECT_EQ(tmux.Format("#{cursor_y} #{cursor_flag}"), std::to_string(kKeyRow - 1) + " 1");
  Press({"IC"});
  EXPECT_TRUE(tmux.WaitFor("OVERWRITE"));
  Press({"IC"});
  EXPECT_TRUE(tmux.WaitFor("INSERT "));
}

TEST_F(ZantKeysTest, AKeystrokeSendsOnlyWhatChanged) {
  StartAndWait();
  ASSERT_TRUE(tmux.StartRecording("out.bin"));
  EXPECT_EQ(Press({"a"}), "KEY ascii= 97 scan= 30");
  // Waits out 200 ms for text that never appears, so any late output from the keystroke is
  // recorded before recording stops.
  tmux.WaitFor("never", std::chrono::milliseconds(200));
  tmux.StopRecording();
  // The changed cells are the pair, the character and the count: a few
  // dozen bytes, where the whole picture takes several thousand.
  const size_t sent = tmux.ReadFile("out.bin").size();
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, 120u);
}

TEST_F(ZantKeysTest, SmallWindowShowsTheSizeNoticeUntilEnlarged) {
  // 60 by 20 is below the 80 by 25 minimum. The notice replaces the picture, so no box corner may
  // be drawn.
  ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kProgram), 60, 20));
  ASSERT_TRUE(tmux.WaitFor("ZANT needs a terminal of at least 80 columns by 25 lines.")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("This one has 60 columns by 20 lines."));
  EXPECT_EQ(tmux.Capture().find("╔"), std::string::npos);
  // Growing to the minimum brings the picture back without the notice. Shrinking only the width
  // brings the notice back with the new size.
  ASSERT_TRUE(tmux.Resize(80, 25));
  ASSERT_TRUE(tmux.WaitFor("KEYS 0")) << tmux.Capture();
  EXPECT_EQ(tmux.Line(1).rfind("╔═", 0), 0u);
  EXPECT_EQ(tmux.Capture().find("ZANT needs"), std::string::npos);
  ASSERT_TRUE(tmux.Resize(70, 25));
  EXPECT_TRUE(tmux.WaitFor("This one has 70 columns by 25 lines."));
}

TEST_F(ZantKeysTest, LargerWindowKeepsThePictureAtTheTopLeft) {
  StartAndWait(100, 30);
  EXPECT_EQ(tmux.Line(1).rfind("╔═", 0), 0u);
  // "╔", "═" and "╗" have the same UTF-8 length, so a top border of exactly 80 cells has this byte
  // length: the picture does not stretch to 100 columns.
  EXPECT_EQ(tmux.Line(1).size(), std::string("╗").size() * 80);
  EXPECT_EQ(tmux.Line(26), "");
}

// The pane runs the program from a shell that, once it has ended, records
// the tty settings and the screen mode the program left behind.
std::string Wrapped(const std::string& program) {
  // The inner sh writes its pid and then execs, so the pid file names the program itself and the
  // signal test hits it, not the outer shell. ulimit -c 0 keeps a QUIT from leaving a core file.
  // The final sleep keeps the pane alive for the checks.
  return "ulimit -c 0; sh -c 'echo $$ > pid; exec " + program + "'; stty -a > stty.txt; echo AFTER-EXIT; exec sleep 600";
}

void ExpectTerminalRestored(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitFor("AFTER-EXIT")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForFile("stty.txt"));
  // Padding with spaces and turning newlines into spaces lets each flag be found as a whole word:
  // " echo " cannot match "-echo" or "echoe".
  std::string stty = " " + tmux.ReadFile("stty.txt") + " ";
  for (char& c : stty) {
    if (c == '\n') c = ' ';
  }
  // These cooked-mode settings must all be back on once the program has gone.
  for (const char* flag : {" icanon ", " echo ", " isig ", " icrnl ", " opost ", " ixon "}) {
    EXPECT_NE(stty.find(flag), std::string::npos) << flag << " in\n" << stty;
  }
  // Back on the primary screen, with the cursor shown.
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

TEST_F(ZantKeysTest, NormalEndRestoresTheTerminal) {
  ASSERT_TRUE(tmux.Start(Wrapped(TmuxSession::Quote(kProgram))));
  ASSERT_TRUE(tmux.WaitFor("KEYS 0")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ExpectTerminalRestored(tmux);
}

TEST_F(ZantKeysTest, HandOffGivesTheTerminalToTheNextProgram) {
  // The script does the wrapper's job: it records the terminal as zantkeys leaves it for the
  // program named on its command line.
  ASSERT_TRUE(tmux.Shell("printf '#!/bin/sh\\nstty -a > stty.txt\\necho AFTER-EXIT\\nexec sleep 600\\n' > next && chmod +x next"));
  ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kProgram) + " ./next"));
  ASSERT_TRUE(tmux.WaitFor("KEYS 0")) << tmux.Capture();
  // M-x ends zantkeys by handing the terminal to ./next.
  tmux.SendKeys({"M-x"});
  ExpectTerminalRestored(tmux);
}

class ZantKeysSignalTest : public ZantKeysTest, public testing::WithParamInterface<const char*> {};

TEST_P(ZantKeysSignalTest, FatalSignalRestoresTheTerminal) {
  ASSERT_TRUE(tmux.Start(Wrapped(TmuxSession::Quote(kProgram))));
  ASSERT_TRUE(tmux.WaitFor("KEYS 0")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForFile("pid"));
  // The pid file holds the exec'd program's pid, so each signal in the list reaches zantkeys
  // directly.
  ASSERT_TRUE(tmux.Shell(std::string("kill -") + GetParam() + " $(cat pid)"));
  ExpectTerminalRestored(tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, ZantKeysSignalTest, testing::Values("TERM", "HUP", "INT", "QUIT"));

}  // namespace
}  // namespace zant::tests

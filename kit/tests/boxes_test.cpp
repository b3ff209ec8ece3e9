/*
 * Checks the kit's centring, printing, box, alert, prompt and tone routines against the memory PC
 * of TestConsole, reading video cells, attributes, cursor, presented frames and recorded tones
 * after each call. Routines that wait for a key are called once with an empty key script, so the
 * throw stops them mid-wait and the drawn screen can be inspected. They are then called again with
 * scripted keys to check the answer and what is left on screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/testing/test_console.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

using kit::TestConsole;

// Repeats a UTF-8 string n times; Text returns box characters in UTF-8, so frames are compared
// this way.
std::string Times(const char* utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += utf8;
  return out;
}

// (80 - length) / 2 with .5 going to the even neighbour: 13 gives 33.5 → 34, 15 gives 32.5 → 32, 1
// gives 39.5 → 40; 79 gives 0.5, raised to 1.
TEST(CentreColumn, HalvesGoToEvenNeighbour) {
  const struct {
    int length, col;
  } cases[] = {{13, 34}, {15, 32}, {17, 32}, {19, 30}, {14, 33}, {0, 40}, {1, 40}, {3, 38}, {79, 1}, {80, 1}, {85, 1}};
  for (const auto& c : cases) EXPECT_EQ(CentreColumn(c.length), c.col) << "length " << c.length;
}

TEST(PrintAt, CentresAtColumnZeroOrWritesAtTheColumn) {
  TestConsole t;
  PrintAt(t.con, "Thirteen char", 4, 0, kAttrYellow, 0);
  EXPECT_EQ(t.Text(4, 34, 13), "Thirteen char");
  EXPECT_FALSE(t.cursor().visible);
  PrintAt(t.con, "Thirteen char", 6, 5, kAttrYellow, 0);
  EXPECT_EQ(t.Text(6, 5, 13), "Thirteen char");
  PrintCentred(t.con, "Thirteen char", 8, kAttrYellow);
  EXPECT_EQ(t.Text(8, 34, 13), "Thirteen char");
}

// The blank after the text takes white, not the text's yellow; the cursor sits on it at column 7,
// and column 8 keeps its old text.
TEST(PrintAt, CursorAfterAddsWhiteBlank) {
  TestConsole t;
  VideoWrite(t.con, "xxxxxxxx", 7, 1, kAttrWhiteOnRed);
  int col = 2;
  PrintAt(t.con, "Name:", 7, col, kAttrYellow, 1);
  EXPECT_EQ(t.Text(7, 2, 6), "Name: ");
  EXPECT_EQ(t.Attr(7, 6), kAttrYellow);
  EXPECT_EQ(t.Attr(7, 7), kAttrWhite);
  EXPECT_EQ(t.Text(7, 8, 1), "x");
  EXPECT_TRUE(t.cursor().visible);
  EXPECT_EQ(t.cursor().row, 7);
  EXPECT_EQ(t.cursor().col, 7);
}

// Frame spans columns 22-57; two columns of frame colour line each inner side, and only columns
// 24-55 get the fill colour.
TEST(DrawBox, FrameMarginAndInterior) {
  TestConsole t;
  DrawBox(t.con, 9, 22, 12, 58, kAttrWhiteOnGreen, kAttrWhite);
  EXPECT_EQ(t.Text(9, 22, 36), "╔" + Times("═", 34) + "╗");
  EXPECT_EQ(t.Text(10, 22, 36), "║" + Times(" ", 34) + "║");
  EXPECT_EQ(t.Text(12, 22, 1), "╚");
  EXPECT_EQ(t.Text(12, 57, 1), "╝");
  EXPECT_EQ(t.Text(10, 22, 1), "║");
  EXPECT_EQ(t.Text(11, 57, 1), "║");
  EXPECT_EQ(t.Text(10, 58, 1), " ");
  EXPECT_EQ(t.Attr(10, 58), 7) << "the right argument is one past the box";
  EXPECT_EQ(t.Attr(10, 21), 7);
  for (int row : {10, 11}) {
    EXPECT_EQ(t.Attr(row, 22), kAttrWhiteOnGreen);
    EXPECT_EQ(t.Attr(row, 23), kAttrWhiteOnGreen);
    EXPECT_EQ(t.Attr(row, 56), kAttrWhiteOnGreen);
    EXPECT_EQ(t.Attr(row, 57), kAttrWhiteOnGreen);
    for (int col = 24; col <= 55; ++col) EXPECT_EQ(t.Attr(row, col), kAttrWhite) << "row " << row << " col " << col;
  }
  for (int col = 22; col <= 57; ++col) EXPECT_EQ(t.Attr(9, col), kAttrWhiteOnGreen);
}

TEST(AlertBox, PadsCentresFramesAndRestores) {
  TestConsole t;
  // Filling every cell with '.' in attr 23 makes any cell the alert leaves behind show up when the
  // screen is compared with before.
  for (int i = 0; i < host::kCells; ++i) t.pc.video.cells()[static_cast<size_t>(i)] = {'.', 23};
  const auto before = t.pc.video.cells();
  const std::string message(49, 'M');

  EXPECT_THROW(AlertBox(t.con, message, 12, 0), host::ScriptExhausted);  // look while it waits
  EXPECT_EQ(t.Text(11, 12, 1), "╔");
  EXPECT_EQ(t.Text(11, 67, 1), "╗");
  EXPECT_EQ(t.Text(11, 68, 1), ".");
  EXPECT_EQ(t.Text(11, 11, 1), ".");
  // The 49 characters plus a blank either side make 51; centred at 14, they give a frame from 12
  // to 67.
  EXPECT_EQ(t.Text(12, 14, 51), " " + message + " ");
  EXPECT_EQ(t.Attr(12, 14), kAttrWhite);
  EXPECT_EQ(t.Attr(12, 12), kAttrWhiteOnRed);
  EXPECT_EQ(t.cursor().row, 12);
  EXPECT_EQ(t.cursor().col, 65);
  EXPECT_TRUE(t.cursor().visible);

  TestConsole u;
  u.pc.video.cells() = before;
  u.keys.Script("x{Enter}");
  AlertBox(u.con, message, 12, 0);
  EXPECT_EQ(u.pc.video.cells(), before);
  EXPECT_EQ(u.con.Reply, "Y");
  // 'x' is not among Y, N and Enter, so ErrorBeep records one tone; Enter is taken as Y.
  EXPECT_EQ(u.pc.tones.size(), 1u) << "x was refused";
}

TEST(AlertBox, KeepsGivenColumn) {
  TestConsole t;
  // A given column is kept: the padded text starts at 20 and the frame two columns left, one row
  // above.
  EXPECT_THROW(AlertBox(t.con, "Disk full", 5, 20), host::ScriptExhausted);  // look while it waits
  EXPECT_EQ(t.Text(5, 20, 11), " Disk full ");
  EXPECT_EQ(t.Text(4, 18, 1), "╔");
  t.keys.Script("{F1}");
  AlertBox(t.con, "Disk full", 5, 20);
  EXPECT_EQ(t.con.KeyCode, kKeyF1);
}

TEST(HitAnyKeyBox, LayoutAndWait) {
  TestConsole t;
  EXPECT_THROW(HitAnyKeyBox(t.con, 22), host::ScriptExhausted);
  EXPECT_EQ(t.Text(21, 25, 32), "╔" + Times("═", 30) + "╗");
  EXPECT_EQ(t.Text(22, 25, 32), "║  Hit Any Key To Continue...  ║");
  EXPECT_EQ(t.Text(23, 25, 32), "╚" + Times("═", 30) + "╝");
  EXPECT_EQ(t.Attr(22, 25), kAttrWhiteOnRed);
  EXPECT_EQ(t.Attr(22, 26), kAttrWhiteOnRed);
  EXPECT_EQ(t.Attr(22, 27), kAttrWhite);
  EXPECT_EQ(t.Attr(22, 54), kAttrWhite);
  EXPECT_EQ(t.Attr(22, 56), kAttrWhiteOnRed);
  EXPECT_EQ(t.Attr(22, 57), 7);
  EXPECT_EQ(t.cursor().col, 54);
  EXPECT_TRUE(t.cursor().visible);
}

TEST(HitAnyKeyBox, KeyAlreadyWaitingIsTheAnswer) {
  TestConsole t;
  // The type-ahead key answers the box; the scripted 'z' is left unread.
  t.keys.PushTypeAhead({'q', 16});
  t.keys.Script("z");
  HitAnyKeyBox(t.con, 22);
  EXPECT_EQ(t.keys.remaining(), 1u);
  EXPECT_EQ(t.Text(22, 28, 3), "Hit") << "the window stays";
}

TEST(ShowWorking, LayoutHiddenCursorAndShown) {
  TestConsole t;
  ShowCursor(t.con, true);
  ShowWorking(t.con, 15);
  EXPECT_EQ(t.Text(14, 32, 1), "╔");
  EXPECT_EQ(t.Text(14, 48, 1), "╗");
  EXPECT_EQ(t.Text(16, 48, 1), "╝");
  EXPECT_EQ(t.Attr(14, 49), 7);
  EXPECT_EQ(t.Text(15, 34, 13), "W O R K I N G");
  for (int col = 34; col <= 46; ++col) EXPECT_EQ(t.Attr(15, col), kAttrBlinkWhite);
  EXPECT_EQ(t.Attr(15, 33), kAttrWhiteOnRed);
  EXPECT_EQ(t.Attr(15, 47), kAttrWhiteOnRed);
  EXPECT_FALSE(t.cursor().visible);
  // Shown once at once, because the job after it does not wait for keys.
  EXPECT_EQ(t.display.present_count(), 1) << "shown before the long job starts";
  EXPECT_EQ(host::CellText(t.display.frame(), 15, 34, 13), "W O R K I N G");
}

TEST(PromptLine, ShowsStripThenCentredPrompt) {
  TestConsole t;
  int shown = 0;
  t.con.show_screen = [&](int n) { shown = n; };
  PromptLine(t.con, "Enter Name:");
  // Screen 7 is the prompt strip; "Enter Name:" is 11 long, so it centres at 34 and the cursor
  // lands on the blank at 45.
  EXPECT_EQ(shown, 7);
  EXPECT_EQ(t.Text(20, 34, 12), "Enter Name: ");
  EXPECT_EQ(t.cursor().col, 45);
  EXPECT_TRUE(t.cursor().visible);

  TestConsole plain;  // no screens yet: the prompt alone
  PromptLine(plain.con, "Enter Name:");
  EXPECT_EQ(plain.Text(20, 34, 11), "Enter Name:");
}

TEST(Tones, RecordedAndBellRungForErrorAndWarning) {
  TestConsole t;
  ErrorBeep(t.con);
  EXPECT_EQ(t.pc.tones, (std::vector<host::Tone>{{100, 1}}));
  EXPECT_EQ(t.display.bell_count(), 1);
  t.pc.tones.clear();
  WarningTone(t.con);
  EXPECT_EQ(t.pc.tones, (std::vector<host::Tone>{{75, 4}, {55, 5}}));
  EXPECT_EQ(t.display.bell_count(), 2);
  t.pc.tones.clear();
  ChimeTone(t.con);
  EXPECT_EQ(t.pc.tones, (std::vector<host::Tone>{{400, 1}, {600, 1}, {810, 1}}));
  // The chime records its tones without ringing the bell again.
  EXPECT_EQ(t.display.bell_count(), 2);
}

}  // namespace
}  // namespace zant::kit

namespace zant::kit {
namespace {

TEST(DrawBox, TooNarrowDrawsCornersOnly) {
  kit::TestConsole t;
  // With right - left below 2 only the four corners are drawn and nothing is filled.
  DrawBox(t.con, 5, 10, 7, 11, kAttrWhiteOnRed, kAttrWhite);  // right - left below 2
  EXPECT_EQ(t.Text(5, 10, 2), "╔╗");
  EXPECT_EQ(t.Text(7, 10, 2), "╚╝");
  EXPECT_EQ(t.Attr(6, 12), 7);
}

}  // namespace
}  // namespace zant::kit

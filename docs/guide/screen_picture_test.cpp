/*
 * Checks the screen picture on screens parsed from escape-sequence text: blank cells keep their
 * colours to the row's end, runs and clocks get their own spans, bold, reverse and blink map to
 * the palette, and pages compare without clocks or picture data. Base64 is checked against fixed
 * cases. The last two tests drive a real tmux session and are skipped when tmux is absent.
 */
#include "docs/guide/screen_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/tmux_session.h"

namespace zant::docs {
namespace {

using tests::ParseStyledScreen;
using tests::StyledCell;
using tests::TmuxSession;

// A title bar: white on blue across the whole row, text only at its start.
Screen TitleBar(const std::string& clock) {
  // The row is 80 wide: " MAIN MENU" (10 cells) plus 62 blanks ends at column 71. The clock takes
  // columns 72-78 and the final blank is column 79.
  Screen screen = ParseStyledScreen("\033[97m\033[44m MAIN MENU" + std::string(62, ' ') + clock + " \n", 80);
  return screen;
}

TEST(ScreenPicture, BlankCellsKeepTheirColoursToTheEndOfTheRow) {
  // At width 6, row 0 writes five cells in blue and leaves cell 5 unwritten. Row 1 writes two
  // blanks without restating the colour, and row 2 resets first.
  const Screen screen = ParseStyledScreen("\033[97;44m ab  \n  \n\033[0mx\n", 6);
  ASSERT_EQ(screen.size(), 3u);
  for (const auto& row : screen) ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(screen[0][4].bg, 4);  // a blank the program wrote in blue
  EXPECT_EQ(screen[0][5].bg, -1);  // a cell it never wrote
  EXPECT_EQ(screen[1][0].bg, 4);  // tmux does not repeat the colours on the next line
  EXPECT_EQ(screen[2][0].bg, -1);
  EXPECT_EQ(screen[2][0].glyph, "x");
}

TEST(ScreenPicture, ATitleBarIsBlueToItsLastCell) {
  const std::string html = ScreenHtml(TitleBar("10:00am"));
  // Palette 4, blue, closing the style attribute.
  const std::string blue = "background:#0000aa\">";
  // Text, then the clock in a span of its own, then the last blank: all blue.
  EXPECT_EQ(html, "<span style=\"color:#ffffff;" + blue + " MAIN MENU" + std::string(62, ' ') +
                      "</span><span class=\"clock\" style=\"color:#ffffff;" + blue +
                      "10:00am</span><span style=\"color:#ffffff;" + blue + " </span>\n");
}

TEST(ScreenPicture, BoldIsBrightReverseSwapsAndBlinkBlinks) {
  EXPECT_EQ(ScreenHtml(ParseStyledScreen("\033[1;34;47mA\033[0;7;31mB\033[0;5;97;41mC\n", 3)),
            "<span style=\"color:#5555ff;background:#aaaaaa\">A</span>"
            "<span style=\"color:#000000;background:#aa0000\">B</span>"
            "<span style=\"color:#ffffff;background:#aa0000;animation:blink 1s step-end infinite\">C</span>\n");
}

TEST(ScreenPicture, PagesCompareWithoutTheirClocks) {
  const std::string page = ScreenHtml(TitleBar("10:00am"));
  // " 9:59pm" is seven cells like "10:00am", and its leading blank falls inside the clock match,
  // so the spans line up and only emptied clock text differs.
  EXPECT_FALSE(FirstDifference(page, ScreenHtml(TitleBar("10:01am"))));
  EXPECT_FALSE(FirstDifference(page, ScreenHtml(TitleBar(" 9:59pm"))));

  Screen other_colour = TitleBar("10:00am");
  // Cell 79 is the trailing blank after the clock. Its new background changes the last span's
  // style, which Comparable keeps.
  other_colour[0][79].bg = 0;
  EXPECT_TRUE(FirstDifference(page, ScreenHtml(other_colour)));

  Screen other_text = TitleBar("10:00am");
  // This change lies outside the clock, so the text differs and the report shows the tag-stripped
  // line.
  other_text[0][1].glyph = "X";
  const auto difference = FirstDifference(page, ScreenHtml(other_text));
  ASSERT_TRUE(difference);
  EXPECT_NE(difference->find("XAIN MENU"), std::string::npos) << *difference;

  // The expected page ends first, so its side reads "(end of page)".
  EXPECT_TRUE(FirstDifference(page, page + "<p>more</p>\n"));
}

TEST(ScreenPicture, PicturesOfPdfsAreKeptInThePageAndLeftOutOfTheComparison) {
  const struct {
    std::string bytes, base64;
  } kCases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                {std::string("\x89PNG\0\xff", 6), "iVBORwD/"}};
  for (const auto& c : kCases) EXPECT_EQ(Base64(c.bytes), c.base64) << c.bytes;

  const std::string picture = "<p><img alt=\"labels\" src=\"data:image/png;base64,";
  // The pictures differ only in their data, so the pages agree.
  EXPECT_FALSE(FirstDifference(picture + "Zm9v\"></p>", picture + "YmFy\"></p>"));
  // Same data but another alt text, so the pages differ.
  EXPECT_TRUE(FirstDifference(picture + "Zm9v\"></p>", "<p><img alt=\"cards\" src=\"data:image/png;base64,Zm9v\"></p>"));
}

TEST(ScreenPicture, TheCaptureOfAPaneKeepsTrailingColouredBlanks) {
  TmuxSession tmux;
  if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  // printf pads an empty string to 80 blanks on blue, and "ready", uncoloured, wraps to row 1. The
  // sleep keeps the pane alive while it is captured.
  ASSERT_TRUE(tmux.Start("printf '\\033[44m%80s\\033[0mready'; sleep 30", 80, 25));
  ASSERT_TRUE(tmux.WaitFor("ready"));
  const Screen screen = tmux.StyledScreen();
  ASSERT_EQ(screen.size(), 25u);
  ASSERT_EQ(screen[0].size(), 80u);
  for (const StyledCell& cell : screen[0]) EXPECT_EQ(cell.bg, 4);
  EXPECT_EQ(screen[1][0].glyph, "r");
  EXPECT_EQ(screen[1][0].bg, -1);
}

TEST(ScreenPicture, ACommandsOutputAndStatus) {
  TmuxSession tmux;
  if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  int status = -1;
  // Standard output and error both come back, in the order written, and status takes the exit
  // code.
  EXPECT_EQ(tmux.ShellOutput("echo out; echo err >&2; exit 3", status), "out\nerr\n");
  EXPECT_EQ(status, 3);
}

}  // namespace
}  // namespace zant::docs

/*
 * Tests the report screen helpers and the no-match notice. Each test runs on a fresh TestConsole,
 * which records the screen, tones and unread scripted keys.
 */
#include "forms/report_screen.h"

#include <gtest/gtest.h>

#include "kit/testing/test_console.h"
#include "forms/no_match_notice.h"

namespace zant::forms {
namespace {

TEST(CenteredBox, EdgesAreFortyLessAndPlusHalfTheWidthHalvesToEven) {
  struct Case {
    int width, left, right;
  };
  // Width 55 shows both rounding directions: 12.5 rounds to 12 and 67.5 rounds to 68. Width 1 puts
  // both edges at 40.
  const Case cases[] = {{70, 5, 75}, {44, 18, 62}, {60, 10, 70}, {57, 12, 68}, {55, 12, 68}, {1, 40, 40}};
  for (const Case& c : cases) {
    EXPECT_EQ(CenteredBoxLeft(c.width), c.left) << c.width;
    EXPECT_EQ(CenteredBoxRight(c.width), c.right) << c.width;
  }
}

TEST(CenteredBox, DrawsTheFrameAndAWhiteInside) {
  kit::TestConsole t;
  CenteredBox(t.con, 5, 17, 70, kit::kAttrWhiteOnCyan);
  // The kit's boxes end one column before their right edge.
  EXPECT_EQ(t.pc.video.At(5, 5).ch, 0xC9);
  EXPECT_EQ(t.pc.video.At(17, 74).ch, 0xBC);
  EXPECT_EQ(t.Attr(5, 5), kit::kAttrWhiteOnCyan);
  EXPECT_EQ(t.Attr(10, 40), kit::kAttrWhite);
  EXPECT_EQ(t.Text(5, 4, 1), " ");
  EXPECT_EQ(t.Text(17, 75, 1), " ");
}

TEST(ReportScreen, ClearsWhiteOnBlueThenYellowOnBlack) {
  kit::TestConsole t;
  kit::VideoWrite(t.con, "left over", 12, 30, kit::kAttrYellow);
  ReportScreen(t.con);
  // Row 12 held the text written earlier. Each row is checked at both ends for spaces and for the
  // attribute.
  for (int row : {1, 12, 25}) {
    EXPECT_EQ(t.Row(row), std::string(80, ' '));
    EXPECT_EQ(t.Attr(row, 1), kit::MakeAttr(15, 1));
    EXPECT_EQ(t.Attr(row, 80), kit::MakeAttr(15, 1));
  }
  EXPECT_EQ(t.con.console_attr, kit::MakeAttr(14, 0));
}

TEST(NoMatchNotice, BeepsShowsTheNoticeAndReportsTheKey) {
  // "x" takes the ASCII path, while F1 and F10 are extended keys and take the negative scan code
  // path. Each case expects exactly one beep.
  const std::pair<const char*, int> cases[] = {{"x", 'x'}, {"{F1}", kit::kKeyF1}, {"{F10}", kit::kKeyF10}};
  for (const auto& [script, code] : cases) {
    kit::TestConsole t;
    t.keys.Script(script);
    NoMatchNotice(t.con);
    EXPECT_NE(t.Row(20).find("END OF FILE - NO MATCH FOUND"), std::string::npos);
    EXPECT_EQ(t.con.KeyCode, code) << script;
    EXPECT_EQ(t.pc.tones.size(), 1u);
    EXPECT_EQ(t.keys.remaining(), 0u);
  }
}

}  // namespace
}  // namespace zant::forms

/*
 * Checks how PC text attributes become curses styles and colour pairs. An attribute byte holds the
 * foreground in its low four bits, the background in bits 4 to 6 and blink in bit 7. StyleFor
 * turns the byte into colours and bold, blink and reverse flags for a colour depth. PairFor
 * numbers each foreground and background combination, PairColours maps the number back, and
 * DepthFor picks the depth from what the terminal reports.
 */
#include "host/terminal/pc_colours.h"

#include <gtest/gtest.h>

namespace zant::host::terminal {
namespace {

// Bits 0 and 2 trade places while bit 3, brightness, stays: 1 gives 4, 3 gives 6 and 9 gives 12.
TEST(CursesColourTest, SwapsRedAndBlueAndKeepsBrightness) {
  struct Case { int pc; int curses; };
  const Case cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7},
                        {8, 8}, {9, 12}, {10, 10}, {11, 14}, {12, 9}, {13, 13}, {14, 11}, {15, 15}};
  for (const Case& c : cases) EXPECT_EQ(CursesColour(c.pc), c.curses) << "PC colour " << c.pc;
}

struct StyleCase {
  uint8_t attr;
  ColourDepth depth;
  TermStyle style;
};

class StyleForTest : public testing::TestWithParam<StyleCase> {};

// Worked example: 31 is 0x1F, foreground 15 on PC background 1, which becomes curses 4. With eight
// colours, 63 (0x3F) drops the brightness to give foreground 7 with bold, and background 3 becomes
// 6. In mono both colours are -1, and a bright foreground becomes bold.
TEST_P(StyleForTest, MapsAttribute) {
  const StyleCase& c = GetParam();
  EXPECT_EQ(StyleFor(c.attr, c.depth), c.style) << "attribute " << int{c.attr};
}

// fg, bg, bold, blink, reverse
INSTANTIATE_TEST_SUITE_P(
    Attributes, StyleForTest,
    testing::Values(
        // Sixteen colours: bright foregrounds are colours 8-15, never bold.
        StyleCase{7, ColourDepth::kSixteen, {7, 0, false, false, false}},
        StyleCase{14, ColourDepth::kSixteen, {11, 0, false, false, false}},   // yellow
        StyleCase{31, ColourDepth::kSixteen, {15, 4, false, false, false}},   // white on blue
        StyleCase{79, ColourDepth::kSixteen, {15, 1, false, false, false}},   // white on red
        StyleCase{76, ColourDepth::kSixteen, {9, 1, false, false, false}},    // light red on red
        StyleCase{112, ColourDepth::kSixteen, {0, 7, false, false, false}},   // black on grey
        StyleCase{143, ColourDepth::kSixteen, {15, 0, false, true, false}},   // blinking white
        StyleCase{0xFF, ColourDepth::kSixteen, {15, 7, false, true, false}},  // bit 7 is blink, not bright bg
        // Eight colours: bright foregrounds become bold.
        StyleCase{14, ColourDepth::kEight, {3, 0, true, false, false}},
        StyleCase{63, ColourDepth::kEight, {7, 6, true, false, false}},
        StyleCase{23, ColourDepth::kEight, {7, 4, false, false, false}},
        // Monochrome: black and blue backgrounds are plain, others reversed.
        StyleCase{7, ColourDepth::kMono, {-1, -1, false, false, false}},
        StyleCase{31, ColourDepth::kMono, {-1, -1, true, false, false}},
        StyleCase{23, ColourDepth::kMono, {-1, -1, false, false, false}},
        StyleCase{112, ColourDepth::kMono, {-1, -1, false, false, true}},
        StyleCase{79, ColourDepth::kMono, {-1, -1, true, false, true}},
        StyleCase{63, ColourDepth::kMono, {-1, -1, true, false, true}},
        StyleCase{143, ColourDepth::kMono, {-1, -1, true, true, false}},
        // Input fields (yellow on black or blue) stand out reversed.
        StyleCase{14, ColourDepth::kMono, {-1, -1, true, false, true}},
        StyleCase{30, ColourDepth::kMono, {-1, -1, true, false, true}}));

// Sixteen colours need a pair for each of 16 foregrounds on 8 backgrounds, and eight colours need
// 8 by 8. Bit 7 is blink, so backgrounds stop at 7. Each pair must be in range, used only once,
// and lead back through PairColours to the same colours.
TEST(PairTest, EveryCombinationHasItsOwnPairWhichLeadsBack) {
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    const int foregrounds = depth == ColourDepth::kSixteen ? 16 : 8;
    std::vector<bool> used(static_cast<size_t>(PairCount(depth)), false);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        const auto attr = static_cast<uint8_t>(bg * 16 + fg);
        const int pair = PairFor(attr, depth);
        ASSERT_GE(pair, 0);
        ASSERT_LT(pair, PairCount(depth));
        EXPECT_FALSE(used[static_cast<size_t>(pair)]) << "pair " << pair << " used twice";
        used[static_cast<size_t>(pair)] = true;
        int back_fg = -1, back_bg = -1;
        PairColours(pair, depth, back_fg, back_bg);
        EXPECT_EQ(back_fg, fg);
        EXPECT_EQ(back_bg, bg);
      }
    }
  }
}

// With eight colours both blink and brightness are dropped, so 0x8F shares 0x07's pair; with
// sixteen only blink is dropped. 0x70 gives 112, which is 7 × 16 + 0.
TEST(PairTest, BlinkAndBrightnessDoNotChangeThePairWithEightColours) {
  EXPECT_EQ(PairFor(0x8F, ColourDepth::kEight), PairFor(0x07, ColourDepth::kEight));
  EXPECT_EQ(PairFor(0x8F, ColourDepth::kSixteen), PairFor(0x0F, ColourDepth::kSixteen));
  EXPECT_EQ(PairFor(0x70, ColourDepth::kSixteen), 112);
}

// The arguments are whether the terminal has colour, its colour count and its pair count. 64 pairs
// allow eight colours and 63 do not, 16 colours with 64 pairs are still only eight, and no colour
// means mono whatever the counts.
TEST(DepthForTest, ChoosesTheRichestTheTerminalCanHold) {
  EXPECT_EQ(DepthFor(true, 256, 65536), ColourDepth::kSixteen);
  EXPECT_EQ(DepthFor(true, 16, 256), ColourDepth::kSixteen);
  EXPECT_EQ(DepthFor(true, 16, 64), ColourDepth::kEight);
  EXPECT_EQ(DepthFor(true, 8, 64), ColourDepth::kEight);
  EXPECT_EQ(DepthFor(true, 8, 63), ColourDepth::kMono);
  EXPECT_EQ(DepthFor(false, 256, 65536), ColourDepth::kMono);
}

}  // namespace
}  // namespace zant::host::terminal

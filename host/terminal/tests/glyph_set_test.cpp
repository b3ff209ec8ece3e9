// CP437 glyphs for a terminal whose locale is Latin-1: the letters in the
// set's own bytes, the box lines from the terminal's line-drawing set.
#include "host/terminal/glyph_set.h"

#include <gtest/gtest.h>

#include "host/terminal/screen_writer.h"

namespace zant::host::terminal {
namespace {

// xterm's acsc, as its terminfo entry gives it.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(GlyphSetTest, Latin1LettersAreTheirBytesAndBoxLinesTheLineSet) {
  const GlyphSet set = MakeGlyphSet("ISO-8859-1", kXtermAcsc);
  ASSERT_FALSE(set.utf8);
  struct Case {
    uint8_t cp437;
    std::string bytes;
    bool line_drawing;
  };
  const Case cases[] = {
      {'A', "A", false},    {0x82, "\xE9", false}, {0x9A, "\xDC", false}, {0xE1, "\xDF", false},  // A é Ü ß
      {0xF8, "\xB0", false}, {0xFA, "\xB7", false},                                               // ° ·
      {0xC9, "l", true},    {0xCD, "q", true},     {0xBA, "x", true},     {0xBC, "j", true},     // ╔ ═ ║ ╝
      {0xC4, "q", true},    {0xC7, "t", true},     {0xB6, "u", true},     {0xB1, "a", true},     // ─ ╟ ╢ ▒
      // Beyond xterm's line set: plain ASCII; nothing near: '?'.
      {0xDB, "#", false},   {0x10, ">", false},    {0x01, "?", false},                            // █ ► ☺
  };
  for (const Case& c : cases) {
    const Glyph& glyph = set.glyphs[c.cp437];
    EXPECT_EQ(glyph.bytes, c.bytes) << "CP437 " << int{c.cp437};
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << "CP437 " << int{c.cp437};
  }
}

TEST(GlyphSetTest, WithoutALineSetBoxesArePlainAscii) {
  const GlyphSet set = MakeGlyphSet("ISO-8859-1", "");
  EXPECT_EQ(set.glyphs[0xC9].bytes, "+");
  EXPECT_EQ(set.glyphs[0xCD].bytes, "-");
  EXPECT_EQ(set.glyphs[0xBA].bytes, "|");
  EXPECT_FALSE(set.glyphs[0xBA].line_drawing);
}

TEST(GlyphSetTest, Utf8NeedsNoTable) { EXPECT_TRUE(MakeGlyphSet("UTF-8", kXtermAcsc).utf8); }

// The writer switches the line set on for a run of box characters and off
// before the next letter, and leaves it off when the terminal is handed back.
TEST(GlyphSetTest, WriterEntersAndLeavesTheLineSet) {
  TermStrings s;
  for (int i = 0; i < kCells; ++i) s.move_to[static_cast<size_t>(i)] = "<" + std::to_string(i) + ">";
  s.reset = "<sgr0>";
  s.glyphs = MakeGlyphSet("ISO-8859-1", kXtermAcsc);
  s.enter_line_drawing = "<smacs>";
  s.leave_line_drawing = "<rmacs>";
  ScreenWriter writer(s, ColourDepth::kMono);
  Video video;
  for (int col = 1; col <= kCols; ++col) video.At(1, col) = {' ', 7};
  for (int row = 2; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) video.At(row, col) = {' ', 7};
  }
  std::string first;
  writer.Update(video.cells(), video.cursor, first);
  video.At(3, 1) = {0xC9, 7};
  video.At(3, 2) = {0xCD, 7};
  video.At(3, 3) = {0x82, 7};
  video.At(3, 4) = {0xBB, 7};
  std::string out;
  writer.Update(video.cells(), video.cursor, out);
  EXPECT_EQ(out.substr(0, out.find("<0>")), "<160><smacs>lq<rmacs>\xE9<smacs>k");
  std::string reset;
  writer.ResetAttributes(reset);
  EXPECT_EQ(reset, "<rmacs><sgr0>");
}

}  // namespace
}  // namespace zant::host::terminal

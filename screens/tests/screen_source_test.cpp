/*
 * Checks the screen source text form: parsing a small window screen into cells, formatting back
 * without loss, the error messages for faults in the text, and the full image a window expands to.
 * Each error case alters the good text with one replacement and looks for part of the message.
 */
#include "screens/screen_source.h"

#include <gtest/gtest.h>

namespace zant::screens {
namespace {

// A 2 x 3 window with two legend symbols, one of them without a note, and ␀ standing for byte 0.
const char* kGood =
    "# a small window\n"
    "screen 7\n"
    "size 2x3\n"
    "legend\n"
    "c 63 frame\n"
    "w 15\n"
    "chars\n"
    "|╔═╗|\n"
    "|║ ␀|\n"
    "attrs\n"
    "|ccc|\n"
    "|cwc|\n"
    "end\n";

TEST(ParseScreenSource, ReadsBothLayers) {
  const ParseResult r = ParseScreenSource(kGood);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.source.number, 7);
  EXPECT_EQ(r.source.rows, 2);
  EXPECT_EQ(r.source.cols, 3);
  ASSERT_EQ(r.source.cells.size(), 6u);
  EXPECT_EQ(r.source.cells[0], (host::Cell{0xC9, 63}));  // ╔
  EXPECT_EQ(r.source.cells[1], (host::Cell{0xCD, 63}));  // ═
  // Cells go row after row, so index 4 is row 2, column 2: the blank under symbol w.
  EXPECT_EQ(r.source.cells[4], (host::Cell{' ', 15}));
  EXPECT_EQ(r.source.cells[5], (host::Cell{0x00, 63}));  // ␀ is byte 0
}

TEST(FormatScreenSource, FormatThenParseIsLossless) {
  ScreenSource s;
  s.number = 12;
  s.rows = 4;
  s.cols = 70;
  // Every byte value and many attributes, more than the ASCII symbols hold.
  for (int i = 0; i < 280; ++i) s.cells.push_back(host::Cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>((i * 7) % 256)});
  const std::string text = FormatScreenSource(s);
  const ParseResult r = ParseScreenSource(text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.source.cells, s.cells);
  // Formatting the parsed source again must give the same text, so the symbols chosen for unnamed
  // attributes come out the same each time.
  EXPECT_EQ(FormatScreenSource(r.source), text);
}

TEST(FormatScreenSource, KeepsTheSourcesOwnSymbolsAndNotes) {
  const ParseResult r = ParseScreenSource(kGood);
  ASSERT_TRUE(r.ok);
  const std::string text = FormatScreenSource(r.source);
  EXPECT_NE(text.find("c 63 frame\n"), std::string::npos) << text;
  EXPECT_NE(text.find("|cwc|"), std::string::npos);
}

struct BadCase {
  const char* name;
  std::string from, to;  // replace in kGood
  const char* error_part;
};

class ParseErrors : public testing::TestWithParam<BadCase> {};

TEST_P(ParseErrors, NamesTheFault) {
  std::string text = kGood;
  const BadCase& c = GetParam();
  const size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  const ParseResult r = ParseScreenSource(text);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ParseErrors,
    testing::Values(BadCase{"short_row", "|╔═╗|", "|╔═|", "line 8: holds 2 cells, expected 3"},
                    BadCase{"no_bars", "|cwc|", "cwc", "line 12"},
                    BadCase{"unknown_symbol", "|cwc|", "|cxc|", "symbol not in the legend"},
                    BadCase{"not_cp437", "|║ ␀|", "|║ €|", "no CP437 form"},
                    BadCase{"missing_row", "|cwc|\n", "", "layer has 1 rows"},
                    BadCase{"extra_row", "|cwc|\n", "|cwc|\n|cwc|\n", "more than 2 rows"},
                    BadCase{"missing_end", "|\nend\n", "|\n", "missing 'end'"},
                    BadCase{"attr_twice", "w 15\n", "w 63\n", "attribute 63 given twice"},
                    BadCase{"attr_range", "w 15\n", "w 256\n", "0-255"},
                    BadCase{"size_too_big", "size 2x3", "size 26x80", "bad size"},
                    BadCase{"order", "chars\n", "attrs\n", "out of order"}),
    [](const testing::TestParamInfo<BadCase>& case_info) { return std::string(case_info.param.name); });

TEST(ImageOf, WindowTailRepeatsItsLastCell) {
  const ParseResult r = ParseScreenSource(kGood);
  ASSERT_TRUE(r.ok);
  const std::vector<host::Cell> image = ImageOf(r.source);
  ASSERT_EQ(image.size(), static_cast<size_t>(host::kCells));
  EXPECT_EQ(image[5], (host::Cell{0x00, 63}));
  // Cell 5, the window's last, byte 0 on 63, is repeated through cell 1999.
  EXPECT_EQ(image[1999], (host::Cell{0x00, 63}));
}

}  // namespace
}  // namespace zant::screens

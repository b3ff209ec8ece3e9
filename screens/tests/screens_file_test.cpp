/*
 * Checks the built screens file against its layout table and its sources: exact length,
 * back-to-back offsets, each screen expanding within its slice with zero padding after it, and
 * lossless round trips from sources to file and from file to sources. Further tests check the
 * build's error messages, that the window drawn over the record form matches the form, that text
 * added at run time still fits, and that every cell the program writes into is blank. Windows are
 * first placed on a full display by OnDisplay, so that display coordinates apply to every screen
 * alike.
 */
#include "screens/screens_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "screens/codec.h"

namespace zant::screens {
namespace {

// Reads the whole file in binary mode, so the bytes come back unchanged.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screens file as built, found through the ZANT_SCREENS_FILE path set at compile time.
std::vector<uint8_t> BuiltFile() {
  const std::string text = ReadAll(ZANT_SCREENS_FILE);
  return {text.begin(), text.end()};
}

// Finds the source of screen `n` by the two-digit number that starts its file name, as in
// "07-prompt-strip.scr" for 7. It returns an empty path when no entry matches, and the first match
// in directory order when several do.
std::string SourcePath(int n) {
  for (const auto& entry : std::filesystem::directory_iterator(ZANT_SCREENS_SOURCE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 3 && std::stoi(name.substr(0, 2)) == n) return entry.path().string();
  }
  return {};
}

// The screen as it lands on the display: a full image, with a window put
// at its rectangle over blanks.
ScreenImage OnDisplay(int n, const std::vector<uint8_t>& file) {
  // A full screen is returned as expanded. A window's image holds only its own rows times cols
  // cells, row by row, so cell (r, c) of a 16x49 window sits at r*49+c and is copied to row top+r,
  // column left+c of the display. Cells outside the window keep the '?' fill with attribute 0, so
  // a live-cell entry that falls outside a window never reads as a space.
  const ScreenLayout& layout = LayoutOf(n);
  ScreenImage decoded;
  ExpandScreen(ScreenBytes(file, n), decoded);
  if (!layout.IsWindow()) return decoded;
  ScreenImage display;
  display.fill(host::Cell{'?', 0});
  for (int r = 0; r < layout.rows; ++r) {
    for (int c = 0; c < layout.cols; ++c) {
      display[static_cast<size_t>(host::Video::Index(layout.top + r, layout.left + c))] =
          decoded[static_cast<size_t>(r * layout.cols + c)];
    }
  }
  return display;
}

// The file must be exactly kScreensFileLength bytes, neither short nor padded.
TEST(ScreensFile, IsBuiltAtItsFixedLength) { EXPECT_EQ(BuiltFile().size(), kScreensFileLength); }

// Screens lie back to back in table order: each file_offset equals the sum of the file_length
// values before it, and the lengths add up to the whole file. store_length may exceed file_length
// but never fall below it.
TEST(ScreensFile, TableOffsetsFollowOneAnother) {
  size_t offset = 0;
  for (const ScreenLayout& l : kScreenLayouts) {
    EXPECT_EQ(l.file_offset, offset) << "screen " << l.number;
    EXPECT_GE(l.store_length, l.file_length);
    offset += l.file_length;
  }
  EXPECT_EQ(offset, kScreensFileLength);
}

// Each screen must expand without error, use no more than its file_length, and leave only zero
// bytes in the rest of its slice.
TEST(ScreensFile, EveryScreenDecodesWithinItsLengthAndIsPaddedWithZeros) {
  const std::vector<uint8_t> file = BuiltFile();
  ASSERT_EQ(file.size(), kScreensFileLength);
  for (int n = 1; n <= kScreenCount; ++n) {
    const std::span<const uint8_t> bytes = ScreenBytes(file, n);
    ScreenImage image;
    const ExpandResult r = ExpandScreen(bytes, image);
    ASSERT_EQ(r.status, ExpandStatus::kOk) << "screen " << n;
    EXPECT_LE(r.consumed, LayoutOf(n).file_length) << "screen " << n;
    for (size_t i = r.consumed; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "screen " << n;
  }
}

// Decoding each screen and formatting it must reproduce its source file byte for byte.
TEST(ScreensFile, SourcesToFileToSourcesIsLossless) {
  const std::vector<uint8_t> file = BuiltFile();
  for (int n = 1; n <= kScreenCount; ++n) {
    const std::string path = SourcePath(n);
    ASSERT_FALSE(path.empty()) << "screen " << n;
    const DecodeResult d = DecodeScreen(n, ScreenBytes(file, n));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(FormatScreenSource(d.source), ReadAll(path)) << path;
  }
}

// The reverse trip: each decoded screen is formatted, parsed again and rebuilt, and the result
// must equal the built file.
TEST(ScreensFile, FileToSourcesToFileIsLossless) {
  const std::vector<uint8_t> file = BuiltFile();
  std::vector<ScreenSource> sources;
  for (int n = 1; n <= kScreenCount; ++n) {
    const ParseResult p = ParseScreenSource(FormatScreenSource(DecodeScreen(n, ScreenBytes(file, n)).source));
    ASSERT_TRUE(p.ok) << p.error;
    sources.push_back(p.source);
  }
  const BuildResult rebuilt = BuildScreensFile(sources);
  ASSERT_TRUE(rebuilt.ok) << rebuilt.error;
  EXPECT_EQ(rebuilt.bytes, file);
}

TEST(BuildScreensFile, AScreenThatDoesNotFitIsNamed) {
  std::vector<ScreenSource> sources;
  const std::vector<uint8_t> file = BuiltFile();
  for (int n = 1; n <= kScreenCount; ++n) sources.push_back(DecodeScreen(n, ScreenBytes(file, n)).source);
  // Screen 7 holds 68 bytes: a strip of all different characters cannot fit.
  for (size_t i = 0; i < sources[6].cells.size(); ++i) sources[6].cells[i].ch = static_cast<uint8_t>(i + 1);
  // The build must fail with a message that names the screen and how many bytes it holds.
  const BuildResult r = BuildScreensFile(sources);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("screen 7: compresses to"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("holds 68"), std::string::npos) << r.error;
}

// Each case breaks one thing in an otherwise complete set and expects the build's message for it.
// Dropping index 4 leaves screen 5 missing, appending a copy of screen 1 gives it twice, and a
// 25x80 screen 2 disagrees with its 16x49 layout.
TEST(BuildScreensFile, MissingOrMisshapenScreensAreNamed) {
  std::vector<ScreenSource> sources;
  const std::vector<uint8_t> file = BuiltFile();
  for (int n = 1; n <= kScreenCount; ++n) sources.push_back(DecodeScreen(n, ScreenBytes(file, n)).source);
  auto missing = sources;
  missing.erase(missing.begin() + 4);
  EXPECT_EQ(BuildScreensFile(missing).error, "screen 5: missing");
  auto twice = sources;
  twice.push_back(sources[0]);
  EXPECT_EQ(BuildScreensFile(twice).error, "screen 1: given twice");
  auto wrong = sources;
  wrong[1].rows = 25, wrong[1].cols = 80, wrong[1].cells.resize(2000);
  EXPECT_NE(BuildScreensFile(wrong).error.find("screen 2: size 25x80, must be 16x49"), std::string::npos);
}

TEST(ScreensFile, RecordWindowIsTheFormsOwnRectangle) {
  // ShowRecord paints screen 6 over screen 4: they must agree cell for cell.
  const std::vector<uint8_t> file = BuiltFile();
  const ScreenImage form = OnDisplay(4, file);
  const ScreenImage window = OnDisplay(6, file);
  // Both images are compared in display coordinates, since OnDisplay places screen 6 at its
  // rectangle first.
  for (int r = 4; r <= 15; ++r) {
    for (int c = 8; c <= 78; ++c) {
      const auto i = static_cast<size_t>(host::Video::Index(r, c));
      ASSERT_EQ(window[i], form[i]) << "row " << r << " col " << c;
    }
  }
}

// Writes the 11 characters of "Version 1.4" into row 2 from column 51, which are the cells 51 to
// 61 listed in kLiveCells. The recompressed screen must then fit store_length rather than
// file_length.
TEST(ScreensFile, MainMenuWithVersionTextStillFitsItsStore) {
  const std::vector<uint8_t> file = BuiltFile();
  ScreenImage image;
  ExpandScreen(ScreenBytes(file, 1), image);
  const std::string version = "Version 1.4";
  for (size_t i = 0; i < version.size(); ++i) image[static_cast<size_t>(host::Video::Index(2, 51)) + i] = host::Cell{static_cast<uint8_t>(version[i]), 112};
  EXPECT_LE(CompressScreen(image).size(), LayoutOf(1).store_length);
}

// Cells the program writes into: they must hold blanks, and where an
// attribute is given, that attribute (the title bar under the date and clock).
struct LiveCells {
  int screen;
  // first_col to last_col are inclusive, so a single cell has both equal, as in the choice
  // entries.
  int row, first_col, last_col;
  // Names the cells in failure messages.
  const char* what;
  // When empty, only the character is checked.
  std::optional<uint8_t> attr = std::nullopt;
};

// Each entry is checked against the screen as OnDisplay places it, so window screens are given in
// display coordinates.
const LiveCells kLiveCells[] = {
    {1, 2, 4, 11, "date", 112},
    {1, 2, 51, 61, "version text", 112},
    {1, 2, 69, 77, "clock", 112},
    {1, 20, 61, 61, "choice"},
    {2, 8, 21, 60, "notice text"},
    {2, 19, 21, 60, "notice text"},
    {2, 16, 25, 56, "hit-any-key box"},
    {3, 5, 20, 60, "record count line"},
    {3, 21, 61, 61, "choice"},
    {4, 2, 2, 9, "date", 112},
    {4, 2, 72, 79, "clock", 112},
    {4, 4, 8, 18, "ID number (shown and typed)"},
    {4, 4, 26, 33, "entry date"},
    {4, 4, 49, 56, "last mail date"},
    {4, 4, 74, 78, "label count"},
    {4, 6, 40, 69, "last name", 14},
    {4, 7, 40, 59, "first name", 14},
    {4, 8, 40, 69, "attention", 14},
    {4, 9, 40, 69, "street", 14},
    {4, 10, 40, 59, "city", 14},
    {4, 11, 40, 41, "state", 14},
    {4, 11, 43, 52, "ZIP code", 14},
    {4, 11, 55, 69, "country", 14},
    {4, 13, 11, 13, "area code 1", 14},
    {4, 13, 16, 23, "telephone 1", 14},
    {4, 13, 32, 37, "extension 1", 14},
    {4, 13, 51, 53, "area code 2", 14},
    {4, 13, 56, 63, "telephone 2", 14},
    {4, 13, 72, 77, "extension 2", 14},
    {4, 15, 12, 78, "comment", 14},
    {4, 17, 28, 52, "F5 line"},
    {4, 23, 1, 80, "status line"},
    {5, 2, 2, 9, "date", 112},
    {5, 2, 73, 79, "clock", 112},
    {5, 5, 20, 60, "record count line"},
    {5, 21, 59, 59, "choice"},
    {6, 4, 8, 18, "ID number"},
    {6, 4, 26, 33, "entry date"},
    {6, 4, 49, 56, "last mail date"},
    {6, 4, 74, 78, "label count"},
    {6, 6, 40, 69, "last name", 14},
    {6, 11, 55, 69, "country", 14},
    {6, 13, 72, 77, "extension 2", 14},
    {6, 15, 12, 78, "comment", 14},
    {7, 20, 18, 64, "prompt"},
    {8, 22, 25, 54, "file name field"},
    {9, 12, 20, 59, "file name"},
    {9, 14, 20, 59, "record count"},
    {9, 20, 58, 58, "choice"},
    {10, 15, 20, 59, "file name"},
    {10, 20, 57, 57, "choice"},
    {11, 14, 13, 68, "heading"},
    {11, 15, 13, 68, "first label and field"},
    {11, 16, 13, 68, "first label and field"},
    {11, 17, 13, 68, "second label and field"},
    {11, 20, 55, 55, "choice"},
    {11, 25, 1, 80, "F2 hint"},
    {13, 16, 4, 23, "version line", 112},
};

// Every cell of each range must be a space, and must also carry the entry's attribute when one is
// given.
TEST(ScreensFile, CellsTheProgramWritesIntoAreFree) {
  const std::vector<uint8_t> file = BuiltFile();
  for (const LiveCells& live : kLiveCells) {
    const ScreenImage image = OnDisplay(live.screen, file);
    for (int c = live.first_col; c <= live.last_col; ++c) {
      const host::Cell cell = image[static_cast<size_t>(host::Video::Index(live.row, c))];
      EXPECT_EQ(cell.ch, ' ') << "screen " << live.screen << " " << live.what << " at row " << live.row << " col " << c;
      if (live.attr) {
        EXPECT_EQ(cell.attr, *live.attr) << "screen " << live.screen << " " << live.what << " at row " << live.row
                                         << " col " << c;
      }
    }
  }
}

// For each listed screen, all 80 cells of row 2 must carry attribute 112. The first cell's bits 4
// to 6, which the HTML page reads as the background colour, must equal 1.
TEST(ScreensFile, WorkingScreensHaveTheTitleBarAndBlueGround) {
  const std::vector<uint8_t> file = BuiltFile();
  for (int n : {1, 3, 4, 5, 8, 9, 10, 11, 12}) {
    const ScreenImage image = OnDisplay(n, file);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(image[static_cast<size_t>(host::Video::Index(2, c))].attr, 112) << n;
    EXPECT_EQ(image[0].attr & 0x70, 0x10) << "screen " << n << " background";
  }
}

}  // namespace
}  // namespace zant::screens

/*
 * Tests the video helpers that work on the 80 by 25 cell buffer. They count regions, pack and
 * split attributes, and write text that wraps to the next row. They also save and restore
 * rectangles, fill attributes, and write into a separate screen image. Rows and columns are
 * 1-based and regions are inclusive. Writes change memory only; the display is presented later.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "kit/testing/test_console.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

using kit::TestConsole;

// Paints every cell differently so a misplaced write shows.
void Pattern(TestConsole& t) {
  // Cell i gets letter i mod 26 and attribute i mod 128, so neighbouring cells always differ.
  for (int i = 0; i < host::kCells; ++i) {
    t.pc.video.cells()[static_cast<size_t>(i)] = {static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i % 128)};
  }
}

TEST(RegionCells, CountsOrRefuses) {
  // Regions are inclusive: rows 6 to 21 and columns 17 to 65 give 16 times 49 = 784. A reversed
  // row or column range gives -1.
  EXPECT_EQ(RegionCells(3, 3, 3, 3), 1);
  EXPECT_EQ(RegionCells(6, 17, 21, 65), 784);
  EXPECT_EQ(RegionCells(1, 1, 25, 80), 2000);
  EXPECT_EQ(RegionCells(5, 1, 4, 1), -1);
  EXPECT_EQ(RegionCells(1, 5, 1, 4), -1);
}

TEST(MakeAttr, ComposesAndSplits) {
  // The background goes in the high nibble, so 7 times 16 = 112. A foreground above 15 sets bit 7:
  // 31 gives 15 + 128 = 143, and SplitAttr reads that bit back as background 8.
  EXPECT_EQ(MakeAttr(0, 7), 112);
  EXPECT_EQ(MakeAttr(31, 0), 143);
  EXPECT_EQ(MakeAttr(15, 1), 31);
  EXPECT_EQ(MakeAttr(14, 0), 14);
  int fg = -1, bg = -1;
  SplitAttr(112, fg, bg);
  EXPECT_EQ(fg, 0);
  EXPECT_EQ(bg, 7);
  SplitAttr(143, fg, bg);
  EXPECT_EQ(fg, 15);
  EXPECT_EQ(bg, 8);
}

TEST(VideoWrite, WritesTextAndAttribute) {
  TestConsole t;
  VideoWrite(t.con, "Hello", 3, 10, kAttrYellow);
  EXPECT_EQ(t.Text(3, 9, 7), " Hello ");
  for (int col = 10; col < 15; ++col) EXPECT_EQ(t.Attr(3, col), kAttrYellow);
  EXPECT_EQ(t.Attr(3, 9), 7);
  EXPECT_EQ(t.Attr(3, 15), 7);
  EXPECT_EQ(t.display.present_count(), 0) << "writing the screen does not send it";
}

TEST(VideoWrite, EmptyTextChangesNothing) {
  TestConsole t;
  Pattern(t);
  const auto before = t.pc.video.cells();
  VideoWrite(t.con, "", 12, 40, kAttrYellow);
  EXPECT_EQ(t.pc.video.cells(), before);
}

TEST(VideoWrite, RunsOnToNextRowAndStopsAtScreenEnd) {
  TestConsole t;
  // From column 79, "AB" fills the row's last two cells and "CD" continues at row 2, column 1.
  VideoWrite(t.con, "ABCD", 1, 79, kAttrWhite);
  EXPECT_EQ(t.Text(1, 79, 2), "AB");
  EXPECT_EQ(t.Text(2, 1, 2), "CD");
  VideoWrite(t.con, "XYZW", 25, 79, kAttrWhite);  // must not write past the last cell
  EXPECT_EQ(t.Text(25, 79, 2), "XY");
}

TEST(SaveRegion, RestoreGivesBackExactCells) {
  TestConsole t;
  Pattern(t);
  const auto before = t.pc.video.cells();
  const std::vector<host::Cell> saved = SaveRegion(t.con, 6, 17, 21, 65);
  ASSERT_EQ(saved.size(), 784u);
  EXPECT_EQ(saved[0], t.pc.video.At(6, 17));
  // Each saved row holds 49 cells, so index 49 is the first cell of the next row.
  EXPECT_EQ(saved[49], t.pc.video.At(7, 17)) << "rows packed without gaps";
  DrawBox(t.con, 6, 17, 21, 66, kAttrWhiteOnRed, kAttrWhite);
  FillAttr(t.con, 6, 17, 21, 65, 0);
  RestoreRegion(t.con, saved, 6, 17, 21, 65);
  EXPECT_EQ(t.pc.video.cells(), before);
}

TEST(SaveRegion, PartlyOffScreenRoundTrips) {
  TestConsole t;
  Pattern(t);
  const auto before = t.pc.video.cells();
  // Rows 24 to 26 by columns -1 to 3 is 3 times 5 = 15 cells. Only rows 24 to 25, columns 1 to 3,
  // are on screen, and restoring writes back only those.
  const std::vector<host::Cell> saved = SaveRegion(t.con, 24, -1, 26, 3);
  EXPECT_EQ(saved.size(), 15u);
  VideoWrite(t.con, "zzz", 24, 1, 1);
  RestoreRegion(t.con, saved, 24, -1, 26, 3);
  EXPECT_EQ(t.pc.video.cells(), before);
}

TEST(SaveRegion, OffScreenCellsAreBlanksAndShortBuffersRestoreWhatTheyHave) {
  TestConsole t;
  Pattern(t);
  // Rows 25 to 26 by columns 79 to 81 put only the first two cells on screen; the other four are
  // saved as default cells.
  const std::vector<host::Cell> saved = SaveRegion(t.con, 25, 79, 26, 81);
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[0], t.pc.video.At(25, 79));
  EXPECT_EQ(saved[1], t.pc.video.At(25, 80));
  for (size_t i : {2u, 3u, 4u, 5u}) EXPECT_EQ(saved[i], host::Cell{}) << i;

  const auto before = t.pc.video.cells();
  const std::vector<host::Cell> three(3, host::Cell{'#', 0x1F});
  // The buffer is used in row order, so only the first three cells of the region change.
  RestoreRegion(t.con, three, 3, 10, 4, 11);  // a 2x2 region, three cells given
  auto expected = before;
  for (const auto& [row, col] : {std::pair{3, 10}, {3, 11}, {4, 10}}) {
    expected[static_cast<size_t>(host::Video::Index(row, col))] = host::Cell{'#', 0x1F};
  }
  EXPECT_EQ(t.pc.video.cells(), expected);
}

TEST(FillAttr, PaintsAttributesOnly) {
  TestConsole t;
  Pattern(t);
  const auto before = t.pc.video.cells();
  FillAttr(t.con, 2, 3, 4, 5, kAttrWhiteOnCyan);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const host::Cell& was = before[static_cast<size_t>(host::Video::Index(row, col))];
      const bool inside = row >= 2 && row <= 4 && col >= 3 && col <= 5;
      EXPECT_EQ(t.pc.video.At(row, col).ch, was.ch);
      EXPECT_EQ(t.pc.video.At(row, col).attr, inside ? uint8_t{kAttrWhiteOnCyan} : was.attr);
    }
  }
}

TEST(BufferWrite, WritesIntoImageNotScreen) {
  TestConsole t;
  std::array<host::Cell, host::kCells> image{};
  // The image index is (row - 1) * 80 + column - 1, so row 2, column 51 is 130. The eleven
  // characters run to 140, and 141 stays blank.
  BufferWrite(image, "Version 1.4", 2, 51, 112);
  EXPECT_EQ(image[80 + 50].ch, 'V');
  EXPECT_EQ(image[80 + 50].attr, 112);
  EXPECT_EQ(image[80 + 60].ch, '4');
  EXPECT_EQ(image[80 + 61].ch, ' ');
  // Empty text writes no cell, so the attribute at 130 stays 112.
  BufferWrite(image, "", 2, 51, 7);
  EXPECT_EQ(image[80 + 50].attr, 112);
  // A lands at 1998 and B at 1999; C has no cell left and is dropped.
  BufferWrite(image, "ABC", 25, 79, 7);  // stops at the image's end
  EXPECT_EQ(image[1999].ch, 'B');
}

}  // namespace
}  // namespace zant::kit

/*
 * Checks the size limit, at least 80 columns by 25 lines, and the notice shown on a smaller
 * terminal, whose lines are centred in the width given.
 */
#include "host/terminal/size_notice.h"

#include <gtest/gtest.h>

namespace zant::host::terminal {
namespace {

TEST(LargeEnoughTest, NeedsEightyByTwentyFive) {
  EXPECT_TRUE(LargeEnough(80, 25));
  EXPECT_TRUE(LargeEnough(200, 60));
  EXPECT_FALSE(LargeEnough(79, 25));
  EXPECT_FALSE(LargeEnough(80, 24));
  EXPECT_FALSE(LargeEnough(0, 0));
}

TEST(SizeNoticeTest, IsCentredAndNamesTheSizes) {
  // With 20 lines, the three lines start at row 8. The left and right margins may differ by one
  // column when the space left over is odd.
  const std::vector<NoticeLine> notice = SizeNotice(60, 20);
  ASSERT_EQ(notice.size(), 3u);
  EXPECT_EQ(notice[0].text, "ZANT needs a terminal of at least 80 columns by 25 lines.");
  EXPECT_EQ(notice[1].text, "This one has 60 columns by 20 lines.");
  for (size_t i = 0; i < notice.size(); ++i) {
    const NoticeLine& line = notice[i];
    EXPECT_EQ(line.row, 8 + static_cast<int>(i));
    const int right_margin = 60 - line.col - static_cast<int>(line.text.size());
    EXPECT_LE(std::abs(line.col - right_margin), 1) << line.text;
  }
}

TEST(SizeNoticeTest, NarrowOrTinyTerminalStartsAtTheEdge) {
  // Lines wider than the terminal start at column 0 rather than at a negative column.
  for (const NoticeLine& line : SizeNotice(10, 1)) {
    EXPECT_GE(line.row, 0);
    EXPECT_EQ(line.col, 0);
  }
}

}  // namespace
}  // namespace zant::host::terminal

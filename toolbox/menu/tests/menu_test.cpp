/*
 * Checks the toolbox menu by reading screen text and attributes at fixed places, the keys the menu
 * loop takes, the exit box's text, and the centring arithmetic that places the menu lines.
 */
#include <gtest/gtest.h>

#include "toolbox/menu/toolbox_menu.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

using testing::ToolboxScreenTest;

class MenuTest : public ToolboxScreenTest {};

TEST_F(MenuTest, DrawsTheMenuOnItsGrid) {
  t.keys.Script("{F10}");
  ToolboxMenu(state);
  // The title is printed at column 17, one inside the 51-wide frame that starts at column 16.
  EXPECT_EQ(t.Text(3, 17, 49), "     ZANT's HANDY ADDRESS PROGRAM -- TOOLBOX     ");
  EXPECT_EQ(t.Text(8, 18, 47), " BACKUPS      Create or Copy Insurance Backups ");
  EXPECT_EQ(t.Text(14, 18, 47), " MAINTENANCE  Kill Deleted & Corrupted Records ");
  EXPECT_EQ(t.Attr(8, 18), 14);
  EXPECT_EQ(t.pc.video.At(2, 16).ch, 0xC9);
  EXPECT_EQ(t.Text(25, 1, 19), " F1 = Previous Menu");
  EXPECT_EQ(t.Text(21, 20, 43), "   ENTER '1st LETTER' OF YOUR SELECTION:   ");
}

TEST_F(MenuTest, EscRefusedLowerCaseRunsJobF10InJobReturnsToMenu) {
  // Esc beeps; 'm' starts maintenance; F10 there comes back; F10 leaves.
  t.keys.Script("{Esc}m{F10}{F1}{F10}");
  ToolboxMenu(state);
  EXPECT_EQ(ErrorBeeps(), 1);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MenuTest, ExitBoxIsCentred) {
  LeaveToolbox(state);
  EXPECT_EQ(t.Text(12, 12, 57), "EXITING 'ZANTTOOLS' - LOADING 'ZANT.EXE' - STANDBY PLEASE");
  EXPECT_TRUE(ScreenHas("W O R K I N G"));
}

// Odd and even widths round alike: 47 and 46 both start at column 18, 44 at 19, and
// CentredColumn's result is one right of kit::CentreColumn's.
TEST(Centring, PrintCentredIsOneRightOfPrintAt) {
  EXPECT_EQ(CentredColumn(47), 18);
  EXPECT_EQ(CentredColumn(51), 16);
  EXPECT_EQ(CentredColumn(46), 18);
  EXPECT_EQ(CentredColumn(44), 19);
  EXPECT_EQ(kit::CentreColumn(57), 12);
}

}  // namespace
}  // namespace zant::toolbox

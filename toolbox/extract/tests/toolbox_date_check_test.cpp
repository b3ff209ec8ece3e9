/*
 * Tests the toolbox date check. JudgeToolboxDate is given typed texts and must leave both a
 * verdict and the text it shows afterwards. ToolboxDateCheck is then run on a test console to see
 * its beep, the rebuilt text on screen, and the status and answer it sets.
 */
#include "toolbox/extract/toolbox_date_check.h"

#include <gtest/gtest.h>

#include "kit/testing/test_console.h"

namespace zant::toolbox {
namespace {

// `shown` is the text after judging, rebuilt or left as typed.
struct DateCase {
  std::string typed;
  std::string shown;  // the text afterwards
  DateVerdict verdict;
};

TEST(ToolboxDate, TypedDates) {
  // "1/2/93" is longer than 5, so it is rebuilt: taking out the slashes leaves "1293", which
  // becomes "12/93/93", and day 93 is invalid. "1/2/9" is only 5 long, so it is not rebuilt and is
  // too short. A year below "50" is too old only once the date is real.
  const std::vector<DateCase> cases{
      {"01/01/50", "01/01/50", DateVerdict::kAccepted},
      {"12/31/99", "12/31/99", DateVerdict::kAccepted},
      {"01-02-93", "01/02/93", DateVerdict::kAccepted},
      {"01.02.93", "01/02/93", DateVerdict::kAccepted},
      {"010293", "01/02/93", DateVerdict::kAccepted},
      {"1/2/93", "12/93/93", DateVerdict::kInvalid},  // day 93
      {"1/2/9", "1/2/9", DateVerdict::kInvalid},      // too short to rebuild
      {"03/15/45", "03/15/45", DateVerdict::kTooOld},
      {"12/31/49", "12/31/49", DateVerdict::kTooOld},
      {"02/29/92", "02/29/92", DateVerdict::kAccepted},
      {"02/29/93", "02/29/93", DateVerdict::kInvalid},
      {"04/31/93", "04/31/93", DateVerdict::kInvalid},
      {"13/01/93", "13/01/93", DateVerdict::kInvalid},
      {"ab/cd/ef", "ab/cd/ef", DateVerdict::kInvalid},
      {"01/01/5:", "01/01/5:", DateVerdict::kInvalid},  // would store a date of character codes
      {"", "", DateVerdict::kInvalid},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string text = c.typed;
    bool rebuilt = false;
    EXPECT_EQ(JudgeToolboxDate(text, rebuilt), c.verdict);
    EXPECT_EQ(text, c.shown);
  }
}

// The typed "y" answers the alert. The refusal returns 1, sets status 1, and prints the rebuilt
// text at row 9, column 56, after a 100 Hz tone.
TEST(ToolboxDate, RefusalBeepsShowsTheAlertAndSetsStatus) {
  kit::TestConsole t;
  host::Dos dos;
  ToolboxState state(t.con, dos);
  std::string text = "1/2/93";
  t.keys.Type("y");
  EXPECT_EQ(ToolboxDateCheck(state, text, 9, 56), 1);
  EXPECT_EQ(state.Status(), 1);
  EXPECT_EQ(t.Text(9, 56, 8), "12/93/93");
  ASSERT_FALSE(t.pc.tones.empty());
  EXPECT_EQ(t.pc.tones.front().hertz, 100);

  // An accepted date needs no key and resets the status to 0.
  text = "03/15/93";
  EXPECT_EQ(ToolboxDateCheck(state, text, 9, 56), 0);
  EXPECT_EQ(state.Status(), 0);
}

}  // namespace
}  // namespace zant::toolbox

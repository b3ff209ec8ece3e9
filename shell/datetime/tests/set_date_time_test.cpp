/*
 * Tests the time-text helpers and the date-and-time dialog, using a scripted console and a setter
 * that records what it is given. Each dialog test runs one key script through SetDateTime and then
 * checks the DateTime handed to the setter, the screens captured while it ran, the error tones and
 * the final KeyCode. A parameterised suite covers the keys that end the dialog with nothing
 * applied. SystemClockSetterTest exercises the program's own setter with injected host setters;
 * the shared environment variable that carries the clock offset is cleared after each of these
 * tests.
 */
#include "shell/datetime/set_date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kit/testing/test_console.h"
#include "host/testing/photographing_keys.h"

namespace zant::shell {
namespace {

// typed is what the user enters, completed is what CompleteTimeText must return for it, and
// possible is whether ParseTimeText accepts the completed text.
struct TimeCase {
  const char* typed;
  const char* completed;
  bool possible;
};

class TimeTexts : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTexts, CompleteAndCheck) {
  const TimeCase& c = GetParam();
  const std::string completed = CompleteTimeText(c.typed);
  EXPECT_EQ(completed, c.completed);
  EXPECT_EQ(ParseTimeText(completed).has_value(), c.possible) << c.typed;
}

// "12:3" has four characters, so it is completed blindly to "12::3:00" and then rejected by the
// parser. "12:30" has five and passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, TimeTexts,
                         ::testing::Values(TimeCase{"1230", "12:30:00", true}, TimeCase{"123045", "12:30:45", true},
                                           TimeCase{"23:59:59", "23:59:59", true}, TimeCase{"0000", "00:00:00", true},
                                           TimeCase{"12:30", "12:30", false}, TimeCase{"2500", "25:00:00", false},
                                           TimeCase{"25:99:00", "25:99:00", false}, TimeCase{"126000", "12:60:00", false},
                                           TimeCase{"12:30:60", "12:30:60", false}, TimeCase{"12:3", "12::3:00", false},
                                           TimeCase{"12-30-00", "12-30-00", false}, TimeCase{"", "", false}));

TEST(TimeTexts, ParsedValues) {
  const std::optional<TimeOfDay> time = ParseTimeText("07:08:09");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->hour, 7);
  EXPECT_EQ(time->minute, 8);
  EXPECT_EQ(time->second, 9);
}

class SetDateTimeTest : public ::testing::Test {
 protected:
  SetDateTimeTest() {
    // The fixed clock makes Enter-only answers predictable: today is 03/07/26 and now is 13:05:09.
    t.time.Set(host::DateTime{2026, 3, 7, 13, 5, 9, 0});
    // Key reads go through photos, so the tests can inspect snapshots of the screen taken while
    // the keys are consumed.
    t.pc.keys = &photos;
  }
  // Every script ends with a space that answers the final "Hit Any Key" box. The check on
  // remaining keys catches a dialog that returns early or waits for more keys than the script
  // provides.
  void Run(std::string_view script) {
    t.keys.Script(script);
    // The setter records each DateTime it receives and answers with whatever result the test chose
    // in answer.
    SetDateTime(app, [this](const host::DateTime& wanted) {
      applied.push_back(wanted);
      return answer;
    });
    EXPECT_EQ(t.keys.remaining(), 0u) << "keys left over";
  }
  int ErrorBeeps() const {
    int count = 0;
    // Error beeps are the 100 Hz tones. Other tones played during the run are not counted.
    for (const host::Tone& tone : t.pc.tones) count += tone.hertz == 100;
    return count;
  }
  static void ExpectApplied(const host::DateTime& got, const host::DateTime& want) {
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
  }

  kit::TestConsole t;
  host::testing::PhotographingKeys photos{t.keys, t.pc.video};
  host::Dos dos;
  state::App app{t.con, dos};
  std::vector<host::DateTime> applied;
  // Tests that need a different outcome line overwrite answer before calling Run.
  ClockApplied answer = ClockApplied::kHostClock;
};

TEST_F(SetDateTimeTest, TypedDateAndTimeAreAppliedAndTheResultIsShown) {
  Run("031595{Enter}1230{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {1995, 3, 15, 12, 30, 0});
  // The question box, then the confirmation with the values.
  const host::Video& asking = photos.photos.at(0);
  EXPECT_EQ(host::CellText(asking, 10, 26, 20), "Enter Today's Date: ");
  EXPECT_EQ(asking.cursor.row, 10);
  EXPECT_EQ(asking.cursor.col, 46);
  const host::Video& done = photos.photos.back();
  EXPECT_NE(host::RowText(done, 7).find("RESETTING THE SYSTEM DATE & TIME"), std::string::npos);
  EXPECT_NE(host::RowText(done, 11).find("DATE: 03/15/95"), std::string::npos);
  EXPECT_NE(host::RowText(done, 12).find("TIME: 12:30:00"), std::string::npos);
  EXPECT_NE(host::RowText(done, 13).find("THE SYSTEM CLOCK HAS BEEN SET"), std::string::npos);
  EXPECT_NE(host::RowText(done, 16).find("Hit Any Key"), std::string::npos);
  EXPECT_EQ(t.con.KeyCode, 0);
}

TEST_F(SetDateTimeTest, WithoutPrivilegeTheScreenSaysAnOffsetIsKept) {
  answer = ClockApplied::kOffset;
  Run("010105{Enter}235959{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {2005, 1, 1, 23, 59, 59});
  EXPECT_TRUE(photos.Saw(13, "NO RIGHT TO SET THE SYSTEM CLOCK:"));
  EXPECT_TRUE(photos.Saw(14, "NEW TIME KEPT FOR THIS RUN ONLY"));
  EXPECT_FALSE(photos.Saw(13, "HAS BEEN SET"));
}

TEST_F(SetDateTimeTest, EnterInBothFieldsTakesTodayAndNow) {
  Run("{Enter}{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {2026, 3, 7, 13, 5, 9});
  EXPECT_TRUE(photos.Saw(11, "DATE: 03/07/26"));
}

TEST_F(SetDateTimeTest, AnImpossibleDateIsRefusedAndAskedAgain) {
  // 02/29/95 and 02/30/95 do not exist; the alert waits for a key.
  Run("022995{Enter}{Enter}02/30/95{Enter}{Enter}022896{Enter}0800{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {1996, 2, 28, 8, 0, 0});
  EXPECT_EQ(ErrorBeeps(), 2);
  EXPECT_TRUE(photos.Saw(7, "INVALID DATE:"));
}

TEST_F(SetDateTimeTest, ImpossibleOrShortTimesSoundAToneAndAreAskedAgain) {
  // Four of the five times are rejected: 25 hours, 99 minutes, the five-character "12:30" and 61
  // minutes. That gives four beeps before "123045" is accepted.
  Run("031595{Enter}2500{Enter}25:99:00{Enter}12:30{Enter}1261{Enter}123045{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {1995, 3, 15, 12, 30, 45});
  EXPECT_EQ(ErrorBeeps(), 4);
}

TEST_F(SetDateTimeTest, UpInTheTimeFieldGoesBackToTheDate) {
  Run("031595{Enter}{Up}040196{Enter}0930{Enter} ");
  ASSERT_EQ(applied.size(), 1u);
  ExpectApplied(applied[0], {1996, 4, 1, 9, 30, 0});
}

struct EndCase {
  const char* what;
  const char* script;
  int key_code;
};

// Reuses the dialog fixture, so each ending key goes through the same Run and its leftover-key
// check.
class EndingKeys : public SetDateTimeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingKeys, ReturnWithNothingChanged) {
  Run(GetParam().script);
  EXPECT_TRUE(applied.empty()) << GetParam().what;
  EXPECT_EQ(t.con.KeyCode, GetParam().key_code) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingKeys,
                         ::testing::Values(EndCase{"F1 in the date", "03{F1}", kit::kKeyF1},
                                           EndCase{"F10 in the date", "{F10}", kit::kKeyF10},
                                           EndCase{"F1 in the time", "031595{Enter}12{F1}", kit::kKeyF1},
                                           EndCase{"F10 in the time", "031595{Enter}{F10}", kit::kKeyF10}));

// The program's own setter, with a host that refuses to set its clock as an
// unprivileged process would.
class SystemClockSetterTest : public ::testing::Test {
 protected:
  // The offset variable lives in the process environment, so it is cleared here to keep one test's
  // offset from reaching the next.
  void TearDown() override { ::unsetenv(host::kClockOffsetVariable); }
  static int64_t SecondsApart(const host::DateTime& a, const host::DateTime& b) {
    const auto seconds = [](const host::DateTime& d) {
      // This is a rough count, not real calendar seconds. For two times on the same day the
      // difference is exact, which is all the two-second check needs.
      return ((static_cast<int64_t>(d.year) * 400 + d.month * 31 + d.day) * 24 + d.hour) * 3600 + d.minute * 60 +
             d.second;
    };
    return std::llabs(seconds(a) - seconds(b));
  }
};

TEST_F(SystemClockSetterTest, WithoutPrivilegeAnOffsetIsKeptAndCarried) {
  host::SystemTime clock;
  const ClockSetter set = SystemClockSetter(clock, [](const host::DateTime&) { return false; });
  const host::DateTime wanted{1999, 6, 15, 12, 0, 0, 0};
  EXPECT_EQ(set(wanted), ClockApplied::kOffset);
  // 1999 is far from the time the test runs, so the offset kept for it cannot be zero.
  EXPECT_NE(clock.OffsetSeconds(), 0);
  EXPECT_LE(SecondsApart(clock.Now(), wanted), 2);
  const char* carried = std::getenv(host::kClockOffsetVariable);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(std::string(carried), std::to_string(clock.OffsetSeconds()));
  // The started program reads the same time.
  host::SystemTime next_program;
  EXPECT_EQ(next_program.OffsetSeconds(), clock.OffsetSeconds());
}

TEST_F(SystemClockSetterTest, WhenTheHostClockIsSetTheOffsetGoes) {
  host::SystemTime clock;
  // Preset so the test can see that setting the host clock clears the offset and removes the
  // carried variable.
  clock.SetOffsetSeconds(500);
  std::vector<host::DateTime> given;
  const ClockSetter set = SystemClockSetter(clock, [&](const host::DateTime& d) {
    given.push_back(d);
    return true;
  });
  EXPECT_EQ(set(host::DateTime{2001, 2, 3, 4, 5, 6, 0}), ClockApplied::kHostClock);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].day, 3);
  EXPECT_EQ(clock.OffsetSeconds(), 0);
  EXPECT_EQ(std::getenv(host::kClockOffsetVariable), nullptr);
}

TEST_F(SystemClockSetterTest, ATimeThatDoesNotExistChangesNothing) {
  host::SystemTime clock;
  bool host_called = false;
  const ClockSetter set = SystemClockSetter(clock, [&](const host::DateTime&) { return host_called = true; });
  // February 30 does not exist, so the setter refuses it before calling the host setter and leaves
  // the offset at 0.
  EXPECT_EQ(set(host::DateTime{2001, 2, 30, 4, 5, 6, 0}), ClockApplied::kRefused);
  EXPECT_FALSE(host_called);
  EXPECT_EQ(clock.OffsetSeconds(), 0);
}

}  // namespace
}  // namespace zant::shell

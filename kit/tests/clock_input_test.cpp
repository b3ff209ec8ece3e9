/*
 * Tests the clock and key-wait side of the console. It covers TicksSinceMidnight read from the
 * fake machine time, ClockText formatting of a tick count, and the on-screen clock that WaitInput
 * redraws while it waits. It also checks how often waits present a picture to the display. Time
 * moves only through FakeTime's Set and Advance and the pauses in the key script, so every tick
 * and present count is exact.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/testing/test_console.h"
#include "kit/console.h"

namespace zant::kit {
namespace {

using host::DateTime;
using kit::TestConsole;

// Sets the fake clock to that time on a fixed day and returns the tick count the console reads
// from it.
int64_t TicksAt(TestConsole& t, int hour, int minute, int second = 0) {
  t.time.Set(DateTime{2024, 3, 15, hour, minute, second, 0});
  return TicksSinceMidnight(t.con);
}

TEST(TicksSinceMidnight, FromTheMachineClock) {
  TestConsole t;
  EXPECT_EQ(TicksAt(t, 0, 0), 0);
  // One second is 18.2065 ticks, kept as 18. For 23:59:59, 86399 seconds gives 1573023.4, kept as
  // 1573023.
  EXPECT_EQ(TicksAt(t, 0, 0, 1), 18);
  EXPECT_EQ(TicksAt(t, 1, 0), 65543);  // 3600 * 18.2065
  EXPECT_EQ(TicksAt(t, 23, 59, 59), 1573023);
}

TEST(ClockText, TwelveAndTwentyFourHourForms) {
  TestConsole t;
  const struct {
    int hour, minute, second;
    bool hours24, seconds;
    const char* text;
  } cases[] = {
      {0, 0, 0, false, false, "12:00am"},  {13, 5, 0, false, false, " 1:05pm"},
      {12, 30, 0, false, false, "12:30pm"}, {9, 7, 0, false, false, " 9:07am"},
      {23, 59, 30, false, false, "11:59pm"}, {13, 5, 0, true, false, "13:05"},
      {0, 0, 0, true, false, " 0:00"},     {13, 5, 42, false, true, " 1:05:43pm"},
      {8, 0, 5, true, true, " 8:00:05"},
  };
  // The BIOS arithmetic (9 half-ticks a second) runs a second ahead at
  // 13:05:42; the clock shows what it computes.
  for (const auto& c : cases) {
    // Each case formats the tick count for its time, not the time itself, so the BIOS rounding
    // shows in the text.
    EXPECT_EQ(ClockText(TicksAt(t, c.hour, c.minute, c.second), c.hours24, c.seconds), c.text)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(ClockText, CarriesAndWrapsAtDayEnd) {
  // The last ticks of the day add up past 23:59 and wrap to midnight.
  EXPECT_EQ(ClockText(0x1800B0, false, false), "12:00am");
  EXPECT_EQ(ClockText(0x1800B0, true, true), " 0:00:01");
}

TEST(Clock, RunsInsideTheKeyWait) {
  TestConsole t;
  t.time.Set(DateTime{2024, 3, 15, 13, 5, 0, 0});
  // The output checked below shows the clock at row 2, column 71, in attribute 112, in 12-hour
  // form without seconds.
  ClockSetup(t.con, ClockSettings{false, false, 9, 2, 71, 112});
  ClockSwitch(t.con, true);
  EXPECT_EQ(t.Text(2, 71, 7), "       ") << "first update at the next tick";
  // The 2000 ms pause passes ticks inside WaitInput, so the clock redraws before x arrives.
  t.keys.Pause(2000).Type("x");
  EXPECT_EQ(WaitInput(t.con).ascii, 'x');
  EXPECT_EQ(t.Text(2, 71, 7), " 1:05pm");
  EXPECT_EQ(t.Attr(2, 71), 112);
  // ShownRow is a 0-based string, so substr(70, 7) is columns 71 to 77 of the presented picture.
  EXPECT_EQ(t.ShownRow(2).substr(70, 7), " 1:05pm") << "the update is shown while waiting";

  t.time.Set(DateTime{2024, 3, 15, 14, 30, 0, 0});
  t.keys.Pause(2000).Type("y");
  WaitInput(t.con);
  EXPECT_EQ(t.Text(2, 71, 7), " 2:30pm");
}

TEST(Clock, RightAlignedAtColumnZero) {
  TestConsole t;
  // Zero settings fall back to defaults: interval 9, row 1, and column 0 right-aligns the
  // seven-character clock. It then fills columns 73 to 79, and columns 72 and 80 keep the default
  // attribute 7.
  ClockSetup(t.con, ClockSettings{false, false, 0, 0, 0, 112});
  EXPECT_EQ(t.con.clock.interval, 9);
  EXPECT_EQ(t.con.clock.row, 1);
  ClockSwitch(t.con, true);
  t.keys.Pause(1000).Type("x");
  WaitInput(t.con);
  EXPECT_NE(t.Text(1, 73, 7), "       ");
  EXPECT_EQ(t.Attr(1, 72), 7);
  EXPECT_EQ(t.Attr(1, 73), 112);
  EXPECT_EQ(t.Attr(1, 79), 112);
  EXPECT_EQ(t.Attr(1, 80), 7);
}

TEST(Clock, SwitchOffBlanksInClockAttribute) {
  TestConsole t;
  ClockSetup(t.con, ClockSettings{false, false, 9, 2, 71, 112});
  ClockSwitch(t.con, true);
  t.keys.Pause(1000).Type("x");
  WaitInput(t.con);
  // Switching off blanks the seven clock cells and paints them in the clock's attribute, not the
  // screen's.
  ClockSwitch(t.con, false);
  EXPECT_EQ(t.Text(2, 71, 7), "       ");
  for (int col = 71; col <= 77; ++col) EXPECT_EQ(t.Attr(2, col), 112);
  EXPECT_FALSE(t.con.clock_running);

  // Stopped: the wait no longer writes its cells, and a second switch-off
  // leaves whatever is there.
  VideoWrite(t.con, "Choice:", 2, 71, 31);
  ClockSwitch(t.con, false);
  t.keys.Pause(5000).Type("y");
  WaitInput(t.con);
  EXPECT_EQ(t.Text(2, 71, 7), "Choice:");
}

TEST(Clock, SwitchOnTwiceKeepsPlace) {
  TestConsole t;
  ClockSetup(t.con, ClockSettings{false, false, 9, 2, 71, 112});
  ClockSwitch(t.con, true);
  // The column changes while the clock is running. The second switch-on finds it running and keeps
  // the cell column it computed first.
  t.con.clock.col = 10;  // settings change only while stopped
  ClockSwitch(t.con, true);
  EXPECT_EQ(t.con.clock_cell_col, 71);
}

// With no clock running, each WaitInput presents exactly once. Writes made after a wait stay
// unseen until the next wait.
TEST(WaitInput, PresentsOncePerWaitWithoutClock) {
  TestConsole t;
  t.keys.Type("ab");
  VideoWrite(t.con, "one", 1, 1, 7);
  WaitInput(t.con);
  VideoWrite(t.con, "two", 1, 1, 7);
  VideoWrite(t.con, "three", 2, 1, 7);
  EXPECT_EQ(t.display.present_count(), 1);
  EXPECT_EQ(t.ShownRow(1).substr(0, 3), "one");
  WaitInput(t.con);
  EXPECT_EQ(t.display.present_count(), 2);
  EXPECT_EQ(t.ShownRow(2).substr(0, 5), "three");
}

TEST(WaitInput, InsSwitchesInsertState) {
  TestConsole t;
  t.keys.Script("{Ins}{Ins}");
  WaitInput(t.con);
  EXPECT_FALSE(t.pc.insert_on);
  WaitInput(t.con);
  EXPECT_TRUE(t.pc.insert_on);
  // An Ins scan code in the type-ahead toggles insert_on even when FlushKeys discards it.
  t.keys.PushTypeAhead({0, 82});
  FlushKeys(t.con);  // a press is a press, read or not
  EXPECT_FALSE(t.pc.insert_on);
}

TEST(WaitInput, GreyCursorKeysReadAsKeypadKeys) {
  TestConsole t;
  // An 0xE0 prefix with a nonzero scan byte is read as the keypad key with ascii 0. With scan byte
  // 0 the key is kept unchanged.
  t.keys.Push({0xE0, 72}).Push({0xE0, 0});
  EXPECT_EQ(WaitInput(t.con), (host::Key{0, 72}));
  EXPECT_EQ(WaitInput(t.con), (host::Key{0xE0, 0})) << "a typed alpha stays a character";
}

TEST(PollInput, NoKeyReturnsAtOnce) {
  TestConsole t;
  t.keys.Type("later");
  const int64_t before = t.time.MonotonicMs();
  // When nothing waits in the buffer, PollInput returns without advancing time.
  EXPECT_FALSE(PollInput(t.con).has_value());
  EXPECT_EQ(t.time.MonotonicMs(), before);
  t.keys.PushTypeAhead({27, 1});
  EXPECT_FALSE(PollInput(t.con).has_value()) << "keys typed later are not yet in the buffer";
}

TEST(PollInput, WaitingKeyAndBoundedPresents) {
  TestConsole t;
  t.keys.PushTypeAhead({27, 1});
  const std::optional<host::Key> key = PollInput(t.con);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ascii, 27);
  const int shown = t.display.present_count();
  // Repeated polls at the same instant present nothing new; presents happen at most once per
  // kPresentIntervalMs.
  for (int i = 0; i < 50; ++i) PollInput(t.con);
  EXPECT_EQ(t.display.present_count(), shown) << "no time passed: no new picture";
  t.time.Advance(kPresentIntervalMs);
  PollInput(t.con);
  EXPECT_EQ(t.display.present_count(), shown + 1);
}

TEST(WaitTicks, WaitsThatManyTicks) {
  TestConsole t;
  int64_t before = t.time.MonotonicMs();
  // Zero ticks returns at once, with no time passed and no present.
  WaitTicks(t.con, 0);
  EXPECT_EQ(t.time.MonotonicMs(), before);
  EXPECT_EQ(t.display.present_count(), 0);

  const int64_t ticks_before = TicksSinceMidnight(t.con);
  before = t.time.MonotonicMs();
  WaitTicks(t.con, 18);
  EXPECT_EQ(TicksSinceMidnight(t.con) - ticks_before, 18);
  // 18 ticks at 18.2065 per second take about 989 ms, hence the 930 to 1000 window. The whole wait
  // presents once.
  EXPECT_GE(t.time.MonotonicMs() - before, 930);
  EXPECT_LE(t.time.MonotonicMs() - before, 1000);
  EXPECT_EQ(t.display.present_count(), 1);
}

}  // namespace
}  // namespace zant::kit

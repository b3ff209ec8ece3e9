/*
 * Tests the in-memory host parts behind TestConsole. ScriptedKeys feeds a script of keys and
 * pauses and throws ScriptExhausted when a wait could never end. FakeTime moves wall and monotonic
 * time only when told. The memory display keeps the last presented frame, and the screen dump
 * reads it back. In ReadKey, a zero timeout polls the type-ahead only, and a negative one waits
 * for the next scripted key.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/testing/test_console.h"

namespace zant::host {
namespace {

using kit::TestConsole;

TEST(ScriptedKeys, WaitOnEmptyScriptThrows) {
  ScriptedKeys keys;
  EXPECT_FALSE(keys.ReadKey(0).has_value());
  EXPECT_THROW(keys.ReadKey(-1), ScriptExhausted);
}

TEST(ScriptedKeys, TimedWaitsOnEmptyScriptThrowAfterIdleLimit) {
  FakeTime time;
  ScriptedKeys keys(&time);
  const int64_t start = time.MonotonicMs();
  int waits = 0;
  // Each empty 500 ms wait advances the fake time. Once kIdleLimitMs have passed in all, the next
  // wait throws, which is what ends this endless loop.
  EXPECT_THROW(
      for (;;) {
        keys.ReadKey(500);
        ++waits;
      },
      ScriptExhausted);
  EXPECT_EQ(time.MonotonicMs() - start, ScriptedKeys::kIdleLimitMs);
  EXPECT_GT(waits, 100);
}

TEST(ScriptedKeys, ASetIdleLimitEndsTimedWaitsSooner) {
  FakeTime time;
  ScriptedKeys keys(&time);
  // Idle time is counted from the last key read. Two empty 500 ms waits pass 1000 ms, and the
  // third reaches 1500 and throws.
  keys.set_idle_limit_ms(1500);
  keys.Type("a");
  EXPECT_EQ(keys.ReadKey(500), (Key{'a', 30}));
  const int64_t start = time.MonotonicMs();
  EXPECT_FALSE(keys.ReadKey(500).has_value());
  EXPECT_FALSE(keys.ReadKey(500).has_value());
  EXPECT_THROW(keys.ReadKey(500), ScriptExhausted);
  EXPECT_EQ(time.MonotonicMs() - start, 1500);
}

TEST(ScriptedKeys, PausesPassTimeBeforeTheKey) {
  FakeTime time;
  ScriptedKeys keys(&time);
  // ReadKey(300) times out inside the pause at 300 ms. The blocking read then runs on to the end
  // of the pause at 1000 ms.
  keys.Pause(1000).Type("a");
  EXPECT_FALSE(keys.ReadKey(300).has_value());
  EXPECT_EQ(time.MonotonicMs(), 300);
  EXPECT_EQ(keys.ReadKey(-1), (Key{'a', 30}));
  EXPECT_EQ(time.MonotonicMs(), 1000);
}

TEST(ScriptedKeys, ScriptNamesAndText) {
  ScriptedKeys keys;
  // Braced names expand to keys and "{{" gives a literal brace. Non-ASCII text becomes one byte
  // with scan byte 0, and "\r" reads as Enter. Unknown names and an unclosed brace throw
  // invalid_argument.
  keys.Script("aé{Enter}{F10}{Ctrl-Q}{Alt-X}{CtrlLeft}{{x\r");
  const Key expected[] = {{'a', 30}, {130, 0}, {13, 28}, {0, 68}, {17, 16}, {0, 45}, {0, 115}, {'{', 0}, {'x', 45}, {13, 28}};
  for (const Key& key : expected) EXPECT_EQ(keys.ReadKey(-1), key);
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_THROW(keys.Script("{F11}"), std::invalid_argument);
  EXPECT_THROW(keys.Script("{Enter"), std::invalid_argument);
}

TEST(ScriptedKeys, PollSeesOnlyTypeAhead) {
  ScriptedKeys keys;
  keys.Type("a");
  EXPECT_FALSE(keys.ReadKey(0).has_value());
  ScriptedKeys ahead;
  ahead.PushTypeAhead({'b', 48});
  EXPECT_EQ(ahead.ReadKey(0), (Key{'b', 48}));
}

TEST(FakeTime, SleepAdvancesAcrossMidnightAndMonth) {
  FakeTime time(DateTime{2024, 2, 29, 23, 59, 59, 50});
  // 50 hundredths plus 600 ms makes 110 hundredths. The second rolls over into the next day, which
  // after a leap-year February 29 is March 1, leaving 10 hundredths.
  time.SleepMs(600);
  const DateTime now = time.Now();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.hundredths, 10);
  EXPECT_EQ(time.MonotonicMs(), 600);
  time.Set(DateTime{1999, 12, 31, 12, 0, 0, 0});
  EXPECT_EQ(time.Now().year, 1999);
  EXPECT_EQ(time.MonotonicMs(), 600) << "setting the date does not move the monotonic clock";
}

TEST(MemoryDisplay, KeepsLastFrameAndCounts) {
  TestConsole t;
  t.pc.video.At(1, 1) = {'Z', 14};
  // Present copies video memory to the display. ShownRow reads the presented frame, and Row reads
  // the live cells.
  t.pc.Present();
  t.pc.video.At(1, 1) = {'Q', 14};
  EXPECT_EQ(t.ShownRow(1).substr(0, 1), "Z");
  EXPECT_EQ(t.Row(1).substr(0, 1), "Q");
  EXPECT_EQ(t.display.present_count(), 1);
}

TEST(ScreenText, DumpTrimsRowsAndDecodesCp437) {
  TestConsole t;
  t.pc.video.At(1, 1) = {0xC9, 7};
  t.pc.video.At(1, 2) = {0xCD, 7};
  t.pc.video.At(3, 5) = {'x', 7};
  // Trailing blanks are cut from each row, so the empty second row is a bare newline.
  EXPECT_EQ(t.Dump().substr(0, 14), "╔═\n\n    x\n");
  EXPECT_EQ(t.Attrs(1).size(), 80u);
}

}  // namespace
}  // namespace zant::host

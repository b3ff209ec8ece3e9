// The rationed beep of a job that meets bad records one after another.
#include <gtest/gtest.h>

#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

// Steps a test clock through eight calls. The first call sounds, and each later call sounds only
// when at least 1000 ms have passed since the last tone. 400 and then 599 ms stay short, one more
// millisecond reaches the gap, and 5000 ms clears it. Each tone is 100 Hz, and no call moves the
// clock.
TEST(SparseBeep, SoundsAtMostOnceASecondAndNeverWaits) {
  kit::TestConsole t;
  host::Dos dos;
  ToolboxState state{t.con, dos};
  SparseBeep beep;
  const struct {
    int64_t advance_ms;  // before the call
    bool sounds;
  } calls[] = {{0, true}, {0, false}, {400, false}, {599, false}, {1, true}, {999, false}, {1, true}, {5000, true}};
  for (size_t i = 0; i < std::size(calls); ++i) {
    t.time.Advance(calls[i].advance_ms);
    const size_t tones = t.pc.tones.size();
    const int64_t now = t.time.MonotonicMs();
    beep.Sound(state);
    EXPECT_EQ(t.pc.tones.size() - tones, calls[i].sounds ? 1u : 0u) << "call " << i;
    if (calls[i].sounds) {
      EXPECT_EQ(t.pc.tones.back().hertz, 100) << "call " << i;
    }
    EXPECT_EQ(t.time.MonotonicMs(), now) << "call " << i << " waited";
  }
}

}  // namespace
}  // namespace zant::toolbox

/*
 * Tests for the host clock and program launch. SystemTime keeps a signed offset in seconds from
 * the host clock and carries it in the environment variable kClockOffsetVariable, so that a later
 * SystemTime, or a program started after it, sees the same time. Further tests cover validation of
 * impossible times, the offset fallback when the clock cannot really be set, the monotonic clock,
 * and ExecSibling, run in forked children because it replaces the process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/system.h"
#include "host/testing/unprivileged.h"

namespace zant::host {
namespace {

// Forks and runs body in the child. If body returns, which means an exec did not take over, the
// child exits with 99. The parent gets the child's exit code, or -1 if it did not exit normally.
int RunInChild(void (*body)()) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SystemTime, OffsetShiftsNowAndIsCarriedInTheEnvironment) {
  unsetenv(kClockOffsetVariable);
  SystemTime clock;
  EXPECT_EQ(clock.OffsetSeconds(), 0);
  const time_t before = time(nullptr);
  // 400 days is 86400 * 400 = 34560000 seconds, the decimal text expected in the variable.
  clock.SetOffsetSeconds(86400 * 400);
  const DateTime later = clock.Now();
  tm expected{};
  const time_t shifted = before + 86400 * 400;
  localtime_r(&shifted, &expected);
  // Only the date is compared, since seconds pass between the two clock readings.
  EXPECT_EQ(later.year, expected.tm_year + 1900);
  EXPECT_EQ(later.month, expected.tm_mon + 1);
  EXPECT_EQ(later.day, expected.tm_mday);
  EXPECT_STREQ(std::getenv(kClockOffsetVariable), "34560000");

  // A new SystemTime reads its offset from the environment, not from the first one.
  SystemTime next_program;
  EXPECT_EQ(next_program.OffsetSeconds(), 86400 * 400);
  clock.SetOffsetSeconds(0);
  // An offset of zero removes the variable instead of writing "0".
  EXPECT_EQ(std::getenv(kClockOffsetVariable), nullptr);
}

TEST(SystemTime, MalformedOffsetCountsAsZero) {
  // Empty text, trailing junk, letters and a value too large for the offset all read as zero
  // offset.
  for (const char* text : {"", "12x", "abc", "99999999999999999999999"}) {
    setenv(kClockOffsetVariable, text, 1);
    EXPECT_EQ(SystemTime().OffsetSeconds(), 0) << text;
  }
  setenv(kClockOffsetVariable, "-120", 1);
  EXPECT_EQ(SystemTime().OffsetSeconds(), -120);
  unsetenv(kClockOffsetVariable);
}

TEST(SystemTime, SecondsUntilRefusesImpossibleTimes) {
  EXPECT_FALSE(SecondsUntil(DateTime{2024, 2, 30, 0, 0, 0, 0}).has_value());
  EXPECT_FALSE(SecondsUntil(DateTime{2024, 13, 1, 0, 0, 0, 0}).has_value());
  EXPECT_FALSE(SecondsUntil(DateTime{2024, 1, 1, 24, 0, 0, 0}).has_value());
  EXPECT_FALSE(SetHostClock(DateTime{2024, 2, 30, 0, 0, 0, 0}));
  const auto to_1993 = SecondsUntil(DateTime{1993, 6, 15, 12, 0, 0, 0});
  ASSERT_TRUE(to_1993.has_value());
  // A time in the past gives a negative count of seconds.
  EXPECT_LT(*to_1993, 0);
}

TEST(SystemTime, SetNowWithoutPrivilegeKeepsAnOffset) {
  // As root the clock would really be set: the body runs as "nobody" there.
  testing::RunUnprivileged([] {
    unsetenv(kClockOffsetVariable);
    SystemTime clock;
    // SetNow returns false without privilege, yet Now must then show the asked-for time through an
    // offset.
    EXPECT_FALSE(clock.SetNow(DateTime{2031, 7, 4, 9, 30, 0, 0}));
    const DateTime now = clock.Now();
    EXPECT_EQ(now.year, 2031);
    EXPECT_EQ(now.month, 7);
    EXPECT_EQ(now.day, 4);
    EXPECT_EQ(now.hour, 9);
    // One minute of slack for time passing during the test.
    EXPECT_NEAR(now.minute, 30, 1);
    clock.SetOffsetSeconds(0);
  });
}

TEST(SystemTime, MonotonicClockAdvancesOverASleep) {
  SystemTime clock;
  const int64_t start = clock.MonotonicMs();
  clock.SleepMs(20);
  EXPECT_GE(clock.MonotonicMs() - start, 20);
}

TEST(ExecSibling, StartsTheProgramBesideThisOneWithItsArguments) {
  // The probe is expected to exit 42 without an offset and 43 with one set, so the offset passes
  // into the started program.
  EXPECT_EQ(RunInChild([] {
              unsetenv(kClockOffsetVariable);
              ExecSibling("zant_exec_probe", {"hello"});
            }),
            42);
  EXPECT_EQ(RunInChild([] {
              SystemTime clock;
              clock.SetOffsetSeconds(3600);
              ExecSibling("zant_exec_probe", {"hello"});
            }),
            43);
}

TEST(ExecSibling, FailureReturnsTheError) {
  EXPECT_EQ(ExecSibling("no-such-program-here"), ENOENT);
  // Names with a path part, and empty names, give EINVAL instead of trying a start.
  EXPECT_EQ(ExecSibling("../zant_exec_probe"), EINVAL);
  EXPECT_EQ(ExecSibling(""), EINVAL);
  const auto directory = ExecutableDirectory();
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(directory->front(), '/');
}

}  // namespace
}  // namespace zant::host

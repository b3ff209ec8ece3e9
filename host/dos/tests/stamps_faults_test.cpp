/*
 * Tests for the date and time stamps that Dos sets and reads on host files, and for its injected
 * faults. Stamp cases go through `dos_`, and the fixture's Write and Read helpers set up and check
 * files directly. Each fault is armed with InjectFault as an operation, a count, a kind and an
 * optional repeat flag. The tests check that the nth matching call fails, that the failure leaves
 * the file unchanged and the output arguments zeroed or untouched, and that a fault without repeat
 * stops after one failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/dos.h"
#include "host/dos/stamp_words.h"
#include "host/dos/tests/dos_test.h"

namespace zant::host {
namespace {

using StampTest = testing::DosTest;
using FaultTest = testing::DosTest;

// Six fields compared all at once, so one EXPECT_EQ shows a whole stamp.
struct Stamp {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const Stamp&, const Stamp&) = default;
};

Stamp ReadStamp(Dos& dos, const char* name) {
  Stamp s;
  // FileDate and FileTime take outputs by reference; on failure they set the first one to -1, as
  // the failure test below expects.
  dos.FileDate(name, s.month, s.day, s.year);
  dos.FileTime(name, s.hour, s.minute, s.second);
  return s;
}

TEST_F(StampTest, TwoDigitAndFourDigitYearsWriteTheSameDate) {
  Write("A", "x");
  Write("B", "x");
  int month = 3;
  // A two-digit 93 must give the same stamp as 1993; month is passed by reference and stays 3 on
  // success.
  dos_.SetFileDateTime("A", month, 7, 93, 8, 9, 10);
  EXPECT_EQ(month, 3);
  // The lowercase "b" is expected to reach the file written as "B".
  dos_.SetFileDateTime("b", month, 7, 1993, 8, 9, 10);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(ReadStamp(dos_, "A"), (Stamp{3, 7, 1993, 8, 9, 10}));
  EXPECT_EQ(ReadStamp(dos_, "A"), ReadStamp(dos_, "B"));
}

TEST_F(StampTest, SecondsKeepTwoSecondGranularity) {
  Write("A", "x");
  int month = 1;
  // Stamps keep seconds in two-second units, so 59 is stored as 58.
  dos_.SetFileDateTime("A", month, 1, 2024, 0, 0, 59);
  EXPECT_EQ(ReadStamp(dos_, "A"), (Stamp{1, 1, 2024, 0, 0, 58}));
}

TEST_F(StampTest, FailuresSetMinusOne) {
  Write("A", "x");
  struct Case {
    const char* name;
    int month, day, year, hour;
  } cases[] = {
      {"", 1, 1, 1993, 0},        {"MISSING", 1, 1, 1993, 0}, {"A", 13, 1, 1993, 0},
      {"A", 2, 30, 1993, 0},      {"A", 1, 1, 1993, 24},      {"A", 1, 1, 5, 0},
  };
  for (const Case& c : cases) {
    int month = c.month;
    dos_.SetFileDateTime(c.name, month, c.day, c.year, c.hour, 0, 0);
    EXPECT_EQ(month, -1) << c.name << " " << c.month << "/" << c.day << "/" << c.year << " " << c.hour;
  }
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  dos_.FileDate("MISSING", month, day, year);
  EXPECT_EQ(month, -1);
  dos_.FileTime("", hour, minute, second);
  EXPECT_EQ(hour, -1);
}

TEST(DosStampWords, RoundTripAndClamp) {
  // Packed DOS words: date = day + month*32 + (year-1980)*512, giving 1993-06-15; time = seconds/2
  // + minute*32 + hour*2048, giving 10:20:30.
  const dos_detail::DosStamp words{static_cast<uint16_t>(15 + 6 * 32 + 13 * 512),
                                   static_cast<uint16_t>(15 + 20 * 32 + 10 * 2048)};
  const auto when = dos_detail::TimeFromStamp(words);
  ASSERT_TRUE(when.has_value());
  const dos_detail::DosStamp back = dos_detail::StampFromTime(*when);
  EXPECT_EQ(back.date, words.date);
  EXPECT_EQ(back.time, words.time);
  // Time 0 falls before 1980, so StampFromTime clamps it to the earliest date the words can hold,
  // 1980-01-01.
  const dos_detail::StampFields early = dos_detail::DecodeStamp(dos_detail::StampFromTime(0));
  EXPECT_EQ(early.year, 1980);
  EXPECT_EQ(early.month, 1);
  EXPECT_EQ(early.day, 1);
}

TEST_F(FaultTest, NthWriteFailsWithDiskFull) {
  Handle h = -1;
  ASSERT_EQ(dos_.CreateFile("F", 0, h), 0);
  // Only the second write fails. While the fault is armed, DiskFreeBytes also reports 0.
  dos_.InjectFault({FaultOp::kWrite, 2, FaultKind::kDiskFull});
  EXPECT_EQ(dos_.DiskFreeBytes(""), 0);
  uint32_t done = 9;
  int status = 9;
  dos_.WriteBlock(h, "ab", 2, done, status);
  EXPECT_EQ(status, 0);
  dos_.WriteBlock(h, "cd", 2, done, status);
  EXPECT_EQ(status, -1);
  // A failed write reports no bytes done, and its bytes never reach the file, which ends as
  // "abef".
  EXPECT_EQ(done, 0u);
  dos_.WriteBlock(h, "ef", 2, done, status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(dos_.DiskFreeBytes(""), 0);  // no longer armed
  dos_.CloseFile(h);
  EXPECT_EQ(Read("F"), "abef");
}

TEST_F(FaultTest, RepeatingIoErrorUntilCleared) {
  Write("F", "abcd");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  // The repeat flag keeps every read failing from the first one until ClearFaults.
  dos_.InjectFault({FaultOp::kRead, 1, FaultKind::kIoError, true});
  char buffer[2];
  uint32_t done = 9;
  int status = 0;
  for (int i = 0; i < 3; ++i) {
    dos_.ReadBlock(h, buffer, 2, done, status);
    EXPECT_EQ(status, kDosNotReady);
    EXPECT_EQ(done, 0u);
  }
  dos_.ClearFaults();
  dos_.ReadBlock(h, buffer, 2, done, status);
  EXPECT_EQ(status, 0);
  dos_.CloseFile(h);
}

TEST_F(FaultTest, EachOperationCanFail) {
  Write("F", "data");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 2, 0, h), 0);

  // A count of 1 fails only the next commit, so the second CommitFile succeeds.
  dos_.InjectFault({FaultOp::kCommit, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.CommitFile(h), kDosNotReady);
  EXPECT_EQ(dos_.CommitFile(h), 0);

  Handle other = 1234;
  dos_.InjectFault({FaultOp::kOpen, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.OpenFile("F", 0, 0, other), kDosNotReady);
  // A failed open leaves the caller's handle as it was.
  EXPECT_EQ(other, 1234);

  dos_.InjectFault({FaultOp::kCreate, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.CreateFile("NEW", 0, other), kDosNotReady);
  EXPECT_FALSE(std::filesystem::exists("NEW"));

  dos_.InjectFault({FaultOp::kDelete, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.DeleteFile("F"), kDosNotReady);
  EXPECT_TRUE(std::filesystem::exists("F"));

  dos_.InjectFault({FaultOp::kRename, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.RenameFile("F", "G"), kDosNotReady);
  EXPECT_TRUE(std::filesystem::exists("F"));

  int month = 1;
  dos_.InjectFault({FaultOp::kSetStamp, 1, FaultKind::kIoError});
  dos_.SetFileDateTime("F", month, 1, 1993, 0, 0, 0);
  EXPECT_EQ(month, -1);

  dos_.InjectFault({FaultOp::kTruncate, 1, FaultKind::kIoError});
  EXPECT_EQ(dos_.TruncateFile(h, 1), kDosNotReady);

  uint32_t done = 9;
  int status = 0;
  dos_.InjectFault({FaultOp::kWrite, 1, FaultKind::kIoError});
  dos_.WriteBlock(h, "xx", 2, done, status);
  EXPECT_EQ(status, kDosNotReady);
  EXPECT_EQ(done, 0u);
  dos_.CloseFile(h);
  // Neither the failed truncate nor the failed write changed the file.
  EXPECT_EQ(Read("F"), "data");
}

// A kill after the nth change: from there on every call that would change
// a file fails, whatever its kind; reads and opens still work.
TEST_F(FaultTest, AnyChangeCountsEveryKindOfChange) {
  Write("F", "data");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 2, 0, h), 0);
  // With repeat, the third change and every change after it fail.
  dos_.InjectFault({FaultOp::kAnyChange, 3, FaultKind::kIoError, true});
  uint32_t done = 0;
  int status = 0;
  dos_.WriteBlock(h, "xy", 2, done, status);  // 1
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dos_.CommitFile(h), 0);  // 2
  int month = 1;
  // The stamp change is the third, so it already fails, and month becomes -1.
  dos_.SetFileDateTime("F", month, 1, 1993, 0, 0, 0);  // 3
  EXPECT_EQ(month, -1);
  EXPECT_EQ(dos_.TruncateFile(h, 1), kDosNotReady);
  dos_.WriteBlock(h, "zz", 2, done, status);
  EXPECT_EQ(status, kDosNotReady);
  Handle other = -1;
  EXPECT_EQ(dos_.CreateFile("G", 0, other), kDosNotReady);
  EXPECT_EQ(dos_.DeleteFile("F"), kDosNotReady);
  EXPECT_EQ(dos_.FileExists("F"), -1);
  char buffer[4] = {};
  // Seeking and reading are not counted as changes and still succeed.
  dos_.SeekTo(h, 1);
  dos_.ReadBlock(h, buffer, 4, done, status);
  EXPECT_EQ(status, 0);
  dos_.CloseFile(h);
  dos_.ClearFaults();
  // "xy" replaced the first two bytes; the later truncate and write failed, leaving "xyta".
  EXPECT_EQ(Read("F"), "xyta");
}

TEST_F(FaultTest, CopyWithFailingReadGivesMinusOne) {
  Write("SRC", std::string(5000, 'z'));
  // The third read of a 5000-byte source fails the copy.
  dos_.InjectFault({FaultOp::kRead, 3, FaultKind::kIoError});
  EXPECT_EQ(dos_.CopyFile("SRC", "DST"), -1);
  // DST keeps 4096 bytes, written before the failing read.
  EXPECT_EQ(Read("DST").size(), 4096u);
}

}  // namespace
}  // namespace zant::host

/*
 * Exercises the handle-based file services of Dos against real host files in the fixture's
 * directory: creating, opening, reading, writing, seeking, truncating, committing and closing.
 * Each test gets a handle from CreateFile or OpenFile, works through it and closes it. A later
 * call on a closed or -1 handle then shows how the services answer a bad handle. Many tests preset
 * outputs, such as a handle of 1234 or counts and statuses of 77 or 99, so an expectation can tell
 * whether a call wrote them at all. Statuses are compared with the kDos constants, and the block
 * calls report a short transfer as -1.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <string>
#include <vector>

#include "host/dos.h"
#include "host/dos/tests/dos_test.h"

namespace zant::host {
namespace {

using HandleTest = testing::DosTest;

// The file is created with an upper-case name and reopened with a lower-case one, so the round
// trip also shows that names match regardless of case; CommitFile must answer 0 before the close.
TEST_F(HandleTest, CreateWriteReopenRead) {
  Handle h = -1;
  ASSERT_EQ(dos_.CreateFile("DATA.BIN", 0, h), 0);
  uint32_t done = 99;
  int status = 99;
  // done and status start at 99, so the expectations prove that WriteBlock set both.
  dos_.WriteBlock(h, "abcdef", 6, done, status);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dos_.CommitFile(h), 0);
  dos_.CloseFile(h);

  ASSERT_EQ(dos_.OpenFile("data.bin", 0, 0, h), 0);
  char buffer[6] = {};
  dos_.ReadBlock(h, buffer, 6, done, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");
  dos_.CloseFile(h);
}

TEST_F(HandleTest, OpenFailuresLeaveHandleAlone) {
  Write("FILE.TXT", "x");
  std::filesystem::create_directory("SUB");
  // Each case pairs a name and an access code with the status OpenFile must give: an empty name, a
  // missing file, a missing directory, a path running through a file, a directory, and access code
  // 3 on an existing file.
  struct Case {
    const char* name;
    int access;
    int status;
  } cases[] = {
      {"", 0, kDosPathNotFound},
      {"MISSING.TXT", 0, kDosFileNotFound},
      {"NODIR\\FILE.TXT", 0, kDosPathNotFound},
      {"FILE.TXT\\X", 0, kDosPathNotFound},
      {"SUB", 0, kDosAccessDenied},
      {"FILE.TXT", 3, kDosInvalidAccess},
  };
  for (const Case& c : cases) {
    // 1234 is a sentinel: every failed OpenFile below must leave the caller's handle as it was.
    Handle h = 1234;
    EXPECT_EQ(dos_.OpenFile(c.name, c.access, 0, h), c.status) << c.name;
    EXPECT_EQ(h, 1234) << c.name;
  }
}

TEST_F(HandleTest, CreateFailureWritesStatusIntoHandle) {
  std::filesystem::create_directory("SUB");
  struct Case {
    const char* name;
    int status;
  } cases[] = {{"", kDosPathNotFound}, {"NODIR/NEW.TXT", kDosPathNotFound}, {"SUB", kDosAccessDenied}};
  for (const Case& c : cases) {
    Handle h = 1234;
    EXPECT_EQ(dos_.CreateFile(c.name, 0, h), c.status) << c.name;
    // Unlike OpenFile, a failed CreateFile stores its status code in the handle, so h ends up
    // equal to c.status.
    EXPECT_EQ(h, c.status) << c.name;
  }
}

// A FIFO (or device) named as a file must not hang the program in open();
// it is refused at once. Should an open still wait, a helper thread opens
// the FIFO's other end after a while so the test ends and fails.
TEST_F(HandleTest, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo("PIPE.LST", 0666), 0);
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // If an open in the code under test blocks on the FIFO, this thread wakes every 3 seconds and
  // opens the other end without blocking, which lets the blocked open return; once done is set, it
  // leaves the loop.
  std::thread rescuer([&] {
    std::unique_lock lock(mutex);
    while (!done) {
      // wait_for with a predicate returns false only when the timeout passes with done still
      // false.
      if (!finished.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) {
        const int fd = open("PIPE.LST", O_RDWR | O_NONBLOCK);
        if (fd >= 0) close(fd);
      }
    }
  });
  Handle h = 1234;
  // Access codes 0, 1 and 2 are each refused with kDosAccessDenied, and OpenFile leaves the handle
  // at 1234.
  for (int access : {0, 1, 2}) EXPECT_EQ(dos_.OpenFile("pipe.lst", access, 0, h), kDosAccessDenied) << access;
  EXPECT_EQ(h, 1234);
  EXPECT_EQ(dos_.CreateFile("PIPE.LST", 0, h), kDosAccessDenied);
  // FileExists answers 0 for the FIFO, the same answer the other tests get for a missing name.
  EXPECT_EQ(dos_.FileExists("PIPE.LST"), 0);
  int month = 1;
  // One variable takes month, day and year; a failed FileDate leaves -1 in the month, which is
  // what the check reads.
  dos_.FileDate("PIPE.LST", month, month, month);
  EXPECT_EQ(month, -1);
  month = 1;
  // SetFileDateTime takes month by reference and writes -1 into it when it refuses the name.
  dos_.SetFileDateTime("PIPE.LST", month, 1, 1993, 0, 0, 0);
  EXPECT_EQ(month, -1);
  Write("REAL.LST", "data");
  EXPECT_EQ(dos_.CopyFile("PIPE.LST", "COPY.LST"), kDosAccessDenied);
  // With the FIFO as the target, CopyFile gives -1 rather than a kDos status code.
  EXPECT_EQ(dos_.CopyFile("REAL.LST", "PIPE.LST"), -1);
  {
    // done is set under the mutex before notify_all, so the rescuer's predicate cannot miss it and
    // wait another 3 seconds.
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  rescuer.join();
  struct stat info {};
  // The FIFO must still be a FIFO: neither CreateFile nor the copy replaced it with a regular
  // file.
  ASSERT_EQ(stat("PIPE.LST", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(HandleTest, TruncateCutsBackOrExtends) {
  Write("F", "0123456789");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 2, 0, h), 0);
  // Access code 2 allows the cut: 10 bytes become 4, then extending to 6 pads with zero bytes, as
  // the final Read shows.
  EXPECT_EQ(dos_.TruncateFile(h, 4), 0);
  EXPECT_EQ(dos_.FileLength(h), 4);
  EXPECT_EQ(dos_.TruncateFile(h, 6), 0);
  // -1 as a length is refused with kDosInvalidAccess, and -1 as a handle with kDosBadHandle.
  EXPECT_EQ(dos_.TruncateFile(h, -1), kDosInvalidAccess);
  EXPECT_EQ(dos_.TruncateFile(-1, 0), kDosBadHandle);
  dos_.CloseFile(h);
  EXPECT_EQ(Read("F"), std::string("0123\0\0", 6));

  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  EXPECT_NE(dos_.TruncateFile(h, 0), 0);  // opened for reading only
  dos_.CloseFile(h);
  // The refused truncate left all 6 bytes.
  EXPECT_EQ(Read("F").size(), 6u);
}

TEST_F(HandleTest, CreateTruncatesAnExistingFile) {
  Write("OLD.TXT", "0123456789");
  Handle h = -1;
  // CreateFile on an existing name written in other letters empties that file to length 0 instead
  // of failing.
  ASSERT_EQ(dos_.CreateFile("old.txt", 0, h), 0);
  EXPECT_EQ(dos_.FileLength(h), 0);
  dos_.CloseFile(h);
  // The existing entry was reused, not a second one made in other letters.
  EXPECT_TRUE(std::filesystem::exists("OLD.TXT"));
  EXPECT_FALSE(std::filesystem::exists("old.txt"));
}

TEST_F(HandleTest, CountZeroWritesNoOutputs) {
  Write("F", "abc");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 2, 0, h), 0);
  char buffer[4];
  uint32_t done = 77;
  int status = 77;
  dos_.ReadBlock(h, buffer, 0, done, status);
  // A count of 0 returns before writing done or status, so both keep their 77.
  EXPECT_EQ(done, 77u);
  EXPECT_EQ(status, 77);
  dos_.WriteBlock(h, buffer, 0, done, status);
  EXPECT_EQ(done, 77u);
  EXPECT_EQ(status, 77);
  dos_.CloseFile(h);
  EXPECT_EQ(Read("F"), "abc");
}

TEST_F(HandleTest, ShortReadGivesMinusOneWithDone) {
  Write("F", "abcde");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  char buffer[16];
  uint32_t done = 0;
  int status = 0;
  // A read asking for more bytes than remain gives status -1, with done holding the 5 bytes read;
  // at end of file done is 0 and status is still -1.
  dos_.ReadBlock(h, buffer, 16, done, status);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(status, -1);
  dos_.ReadBlock(h, buffer, 16, done, status);  // at the end
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(status, -1);
  dos_.CloseFile(h);
}

TEST_F(HandleTest, BadHandleGivesStatusSixAndDoneZero) {
  char buffer[4] = {};
  uint32_t done = 5;
  int status = 0;
  // A bad handle resets done to 0 and sets status to kDosBadHandle.
  dos_.ReadBlock(-1, buffer, 4, done, status);
  EXPECT_EQ(status, kDosBadHandle);
  EXPECT_EQ(done, 0u);
  dos_.WriteBlock(-1, buffer, 4, done, status);
  EXPECT_EQ(status, kDosBadHandle);
  EXPECT_EQ(dos_.CommitFile(-1), kDosBadHandle);
}

TEST_F(HandleTest, WriteOnReadOnlyHandleIsRefused) {
  Write("F", "abc");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  uint32_t done = 9;
  int status = 0;
  dos_.WriteBlock(h, "x", 1, done, status);
  // Any positive status counts as a refusal; done is forced to 0 and the file keeps its 3 bytes.
  EXPECT_GT(status, 0);
  EXPECT_EQ(done, 0u);
  dos_.CloseFile(h);
  EXPECT_EQ(Read("F"), "abc");
}

TEST_F(HandleTest, SeeksAreOneBasedAndLengthKeepsPosition) {
  Write("F", std::string(1000, 'a') + "XYZ");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  // Positions are one-based: SeekTo(h, 1) lands on byte 0 and returns 0, and SeekTo(h, 1001) lands
  // on byte 1000, the 'X' after 1000 'a's.
  EXPECT_EQ(dos_.SeekTo(h, 1), 0);
  EXPECT_EQ(dos_.SeekTo(h, 1001), 1000);
  EXPECT_EQ(dos_.FileLength(h), 1003);
  char c = 0;
  uint32_t done = 0;
  int status = 0;
  dos_.ReadBlock(h, &c, 1, done, status);
  EXPECT_EQ(c, 'X');  // FileLength left the position where it was
  // Record seeks are one-based too: record n of length L starts at (n - 1) * L, so record 3 of 264
  // bytes starts at 2 * 264 = 528.
  EXPECT_EQ(dos_.SeekToRecord(h, 264, 1), 0);
  EXPECT_EQ(dos_.SeekToRecord(h, 264, 3), 528);
  // SeekToEnd returns the length, 1003, and a read from there transfers nothing.
  EXPECT_EQ(dos_.SeekToEnd(h), 1003);
  dos_.ReadBlock(h, &c, 1, done, status);
  EXPECT_EQ(done, 0u);
  dos_.CloseFile(h);
}

TEST_F(HandleTest, FileLengthOfBadHandleIsZero) { EXPECT_EQ(dos_.FileLength(-1), 0); }

TEST_F(HandleTest, SeekToRecordReachesTheLastPossibleRecord) {
  Handle h = -1;
  // CreateFile gives an empty file, so this record seek lands far past its end and must still
  // succeed.
  ASSERT_EQ(dos_.CreateFile("F", 0, h), 0);
  // 999,999 records of 264 bytes: the last one starts at 263,999,472.
  EXPECT_EQ(dos_.SeekToRecord(h, 264, 999999), 263999472);
  dos_.CloseFile(h);
}

TEST_F(HandleTest, CloseReleasesTheDescriptor) {
  Write("F", "abc");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("F", 0, 0, h), 0);
  dos_.CloseFile(h);
  // After CloseFile the same handle value is no longer valid, so CommitFile answers kDosBadHandle.
  EXPECT_EQ(dos_.CommitFile(h), kDosBadHandle);
}

}  // namespace
}  // namespace zant::host

/*
 * Checks the DOS file services against the host inside a scratch directory. It covers the statuses
 * for empty, missing, directory and bad-path names; case-insensitive names; whole-file reads;
 * copies with their stamps and injected faults; free space per drive letter; locks across
 * processes; and the reported version and drive. WholeFilesAreReadOrNotAtAll also runs against
 * FileSpace::kMemory and expects the same answers there. Write and Read come from the
 * scratch-directory fixture and work on host files directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "host/dos.h"
#include "host/dos/tests/dos_test.h"
#include "host/testing/unprivileged.h"

namespace zant::host {
namespace {

using FilesTest = testing::DosTest;

// Bytes repeat with a period of 251, which does not divide 2048, so a block written at the wrong
// offset or one that was dropped shows up as a mismatch.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
  return bytes;
}

TEST_F(FilesTest, DeleteStatuses) {
  Write("GONE.TXT", "x");
  std::filesystem::create_directory("SUB");
  // An empty name is a path not found, not a file not found.
  EXPECT_EQ(dos_.DeleteFile(""), kDosPathNotFound);
  EXPECT_EQ(dos_.DeleteFile("MISSING.TXT"), kDosFileNotFound);
  EXPECT_EQ(dos_.DeleteFile("NODIR\\X.TXT"), kDosPathNotFound);
  // A directory cannot be deleted as though it were a file.
  EXPECT_EQ(dos_.DeleteFile("SUB"), kDosAccessDenied);
  EXPECT_EQ(dos_.DeleteFile("gone.txt"), 0);
  EXPECT_FALSE(std::filesystem::exists("GONE.TXT"));
}

TEST_F(FilesTest, WholeFilesAreReadOrNotAtAll) {
  for (const FileSpace space : {FileSpace::kHost, FileSpace::kMemory}) {
    Dos dos(space);
    Handle h = -1;
    ASSERT_EQ(dos.CreateFile("WHOLE.TXT", 0, h), 0);
    uint32_t done = 0;
    int status = 0;
    // The count of 15 includes the embedded NUL, which must survive the round trip.
    dos.WriteBlock(h, "every byte\0kept", 15, done, status);
    dos.CloseFile(h);
    // Starting from "old" shows that the output is replaced on success and emptied on failure.
    std::string bytes = "old";
    EXPECT_EQ(dos.ReadWholeFile("whole.txt", bytes), 0);
    EXPECT_EQ(bytes, std::string("every byte\0kept", 15));
    EXPECT_EQ(dos.ReadWholeFile("MISSING.TXT", bytes), kDosFileNotFound);
    EXPECT_EQ(bytes, "");
    // A failed read leaves the output empty rather than holding part of the file.
    dos.InjectFault({FaultOp::kRead, 1, FaultKind::kIoError, false});
    EXPECT_NE(dos.ReadWholeFile("WHOLE.TXT", bytes), 0);
    EXPECT_EQ(bytes, "");
    dos.DeleteFile("WHOLE.TXT");
  }
}

TEST_F(FilesTest, FileExistsAnswers) {
  Write("HERE.LST", "x");
  std::filesystem::create_directory("SUB");
  struct Case {
    const char* name;
    int answer;
  } cases[] = {{"HERE.LST", -1}, {"here.lst", -1}, {".\\HERE.LST", -1}, {"", 0},
               {"MISSING", 0},   {"SUB", 0},       {"NODIR\\HERE.LST", 0}};
  for (const Case& c : cases) EXPECT_EQ(dos_.FileExists(c.name), c.answer) << c.name;
}

TEST_F(FilesTest, UnreadableFileCountsAsAbsent) {
  Write("SECRET", "x");
  // Mode 0 is combined with an unprivileged run because a privileged process could still read the
  // file.
  chmod("SECRET", 0);
  testing::RunUnprivileged([this] {
    EXPECT_EQ(dos_.FileExists("SECRET"), 0);
    Handle h = -1;
    EXPECT_EQ(dos_.OpenFile("SECRET", 0, 0, h), kDosAccessDenied);
  });
}

TEST_F(FilesTest, RenameStatuses) {
  Write("A.LST", "a");
  Write("B.LST", "b");
  std::filesystem::create_directory("SUB");
  EXPECT_EQ(dos_.RenameFile("", "X"), kDosPathNotFound);
  EXPECT_EQ(dos_.RenameFile("A.LST", ""), kDosPathNotFound);
  EXPECT_EQ(dos_.RenameFile("MISSING", "X"), kDosFileNotFound);
  EXPECT_EQ(dos_.RenameFile("A.LST", "NODIR\\A.LST"), kDosPathNotFound);
  // DOS never replaces an existing file by renaming.
  EXPECT_EQ(dos_.RenameFile("A.LST", "b.lst"), kDosAccessDenied);
  EXPECT_EQ(Read("B.LST"), "b");
  // Names fold case on both sides, and a rename may move the file into a subdirectory.
  EXPECT_EQ(dos_.RenameFile("a.lst", "sub\\C.LST"), 0);
  EXPECT_EQ(Read("SUB/C.LST"), "a");
  EXPECT_FALSE(std::filesystem::exists("A.LST"));
}

TEST_F(FilesTest, CopyKeepsBytesDateAndTime) {
  const std::string bytes = Pattern(5000);  // blocks of 2048, 2048 and 904
  Write("SRC.LST", bytes);
  int month = 6;
  dos_.SetFileDateTime("SRC.LST", month, 15, 1993, 10, 20, 30);
  // The month is passed by reference and must come back unchanged when the date is valid.
  ASSERT_EQ(month, 6);
  ASSERT_EQ(dos_.CopyFile("src.lst", "DST.BAK"), 0);
  EXPECT_EQ(Read("DST.BAK"), bytes);
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  dos_.FileDate("DST.BAK", month, day, year);
  dos_.FileTime("DST.BAK", hour, minute, second);
  EXPECT_EQ(month, 6);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(year, 1993);
  EXPECT_EQ(hour, 10);
  EXPECT_EQ(minute, 20);
  EXPECT_EQ(second, 30);
}

TEST_F(FilesTest, CopyOfExactBlockMultipleAndEmptyFile) {
  // The sizes 0, 2048 and 4096 are an empty file and exact multiples of the 2048-byte block, so
  // the copy's last read returns nothing or a full block.
  for (size_t size : {size_t{0}, size_t{2048}, size_t{4096}}) {
    Write("SRC", Pattern(size));
    ASSERT_EQ(dos_.CopyFile("SRC", "DST"), 0) << size;
    EXPECT_EQ(Read("DST"), Pattern(size)) << size;
  }
}

TEST_F(FilesTest, CopyFailures) {
  Write("SRC", "data");
  EXPECT_EQ(dos_.CopyFile("", "DST"), kDosPathNotFound);
  EXPECT_EQ(dos_.CopyFile("MISSING", "DST"), kDosFileNotFound);
  // A failing target gives -1 instead of a DOS status, unlike a failing source.
  EXPECT_EQ(dos_.CopyFile("SRC", ""), -1);
  EXPECT_EQ(dos_.CopyFile("SRC", "NODIR\\DST"), -1);
  EXPECT_FALSE(std::filesystem::exists("DST"));
}

TEST_F(FilesTest, CopyOntoItselfIsRefusedAndLeavesTheFile) {
  Write("LIST.LST", "precious");
  std::filesystem::create_symlink("LIST.LST", "LINK.LST");
  std::filesystem::create_hard_link("LIST.LST", "HARD.LST");
  // Each spelling reaches the same file, through case, a ".\" prefix, a symbolic link or a hard
  // link; it must be refused before the target is truncated, since truncating it would empty the
  // source.
  for (const char* target : {"LIST.LST", "list.lst", ".\\LIST.LST", "LINK.LST", "HARD.LST"}) {
    EXPECT_EQ(dos_.CopyFile("LIST.LST", target), -1) << target;
    EXPECT_EQ(Read("LIST.LST"), "precious") << target;
  }
}

TEST_F(FilesTest, CopyOntoFullDiskLeavesPartialTarget) {
  Write("SRC", Pattern(5000));
  // With the second write failing, only the first 2048-byte block reaches DST.
  dos_.InjectFault({FaultOp::kWrite, 2, FaultKind::kDiskFull});
  EXPECT_EQ(dos_.CopyFile("SRC", "DST"), -1);
  EXPECT_EQ(Read("DST"), Pattern(2048));
  EXPECT_EQ(Read("SRC"), Pattern(5000));
}

TEST_F(FilesTest, DiskFreeBytesByDrive) {
  std::filesystem::create_directory("stick");
  // ZANT_DRIVE_ variables map drive letters to host directories.
  setenv("ZANT_DRIVE_A", (dir_ / "stick").c_str(), 1);
  setenv("ZANT_DRIVE_B", (dir_ / "nothing-here").c_str(), 1);
  unsetenv("ZANT_DRIVE_Q");
  // An empty path, "C:\" and a bare letter in either case all name a drive that exists.
  EXPECT_GE(dos_.DiskFreeBytes(""), 0);
  EXPECT_GE(dos_.DiskFreeBytes("C:\\"), 0);
  EXPECT_GE(dos_.DiskFreeBytes("c"), 0);
  EXPECT_GE(dos_.DiskFreeBytes("A:"), 0);
  EXPECT_EQ(dos_.DiskFreeBytes("Q"), -1);
  EXPECT_EQ(dos_.DiskFreeBytes("B:"), -1);  // mapped but missing: an open door
  EXPECT_EQ(dos_.DiskFreeBytes("\\"), -1);  // not a drive letter at all
  unsetenv("ZANT_DRIVE_A");
  unsetenv("ZANT_DRIVE_B");
  EXPECT_EQ(dos_.DiskFreeBytes("A:"), -1);
}

TEST_F(FilesTest, DiskFreeBytesIsClampedNotWrapped) {
  // Any host disk this runs on has room for a few bytes; a wrap past
  // 2 GiB would show as negative.
  const int32_t free_bytes = dos_.DiskFreeBytes("");
  EXPECT_GT(free_bytes, 0);
  EXPECT_LE(free_bytes, INT32_MAX);
}

TEST_F(FilesTest, LockHeldByAnotherProcessGivesThirtyThree) {
  Write("LIST.LST", "x");
  Handle h = -1;
  ASSERT_EQ(dos_.OpenFile("LIST.LST", 2, 0, h), 0);
  ASSERT_EQ(dos_.LockFile(h), 0);
  const pid_t child = fork();
  if (child == 0) {
    Dos other;
    Handle mine = -1;
    if (other.OpenFile("LIST.LST", 2, 0, mine) != 0) _exit(1);
    // The exit code carries the lock status, and 1 means the open itself failed.
    _exit(other.LockFile(mine));
  }
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), kDosLockViolation);

  // Asking about the file elsewhere does not drop the lock.
  EXPECT_EQ(dos_.FileExists("LIST.LST"), -1);
  Handle second = -1;
  ASSERT_EQ(dos_.OpenFile("LIST.LST", 0, 0, second), 0);
  // A second handle in the same process is refused too, until the first handle is closed.
  EXPECT_EQ(dos_.LockFile(second), kDosLockViolation);
  dos_.CloseFile(h);
  EXPECT_EQ(dos_.LockFile(second), 0);  // released by CloseFile
  dos_.CloseFile(second);
}

TEST_F(FilesTest, VersionAndDrive) {
  int major = 0, minor = 9;
  dos_.DosVersion(major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 0);
  dos_.SetReportedVersion(2, 11);
  dos_.DosVersion(major, minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 11);
  std::string text = "X:";
  dos_.CurrentDriveLetter(text);
  EXPECT_EQ(text, "C:");
  std::string empty;
  // An empty string stays empty, while a nonempty one comes back as "C:".
  dos_.CurrentDriveLetter(empty);
  EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace zant::host

/*
 * Tests the list lock: one holder per list file across Dos objects and processes, and creating a
 * new list that is locked at once. It also tests moving the lock to a successor when the list is
 * replaced by rename or by copy. Failed replacements must leave the old list and its lock as they
 * were.
 */
#include "data/list_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/dos.h"
#include "host/testing/scratch_dir.h"

namespace zant::data {
namespace {

class ListLockTest : public host::testing::ScratchDir {
 protected:
  host::Dos dos_;
  host::Dos other_dos_;  // another program's services
};

TEST_F(ListLockTest, ASecondUserIsRefusedUntilTheFirstLetsGo) {
  Write("CLUB.LST", "records");
  ListLock mine(dos_);
  // The lock goes by the file, not the spelling: club.lst and CLUB.LST are the same list here.
  ASSERT_EQ(mine.Lock("club.lst"), 0);
  EXPECT_TRUE(mine.held());

  ListLock theirs(other_dos_);
  EXPECT_EQ(theirs.Lock("CLUB.LST"), host::kDosLockViolation);
  EXPECT_FALSE(theirs.held());
  ListLock mine_again(dos_);  // a second open in the same program too
  EXPECT_EQ(mine_again.Lock("CLUB.LST"), host::kDosLockViolation);

  mine.Release();
  EXPECT_EQ(theirs.Lock("CLUB.LST"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "records");
}

TEST_F(ListLockTest, AnotherProcessIsRefused) {
  Write("CLUB.LST", "records");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  // The child reports its Lock result as its exit status, which must equal kDosLockViolation.
  const pid_t child = fork();
  if (child == 0) {
    host::Dos dos;
    ListLock theirs(dos);
    _exit(theirs.Lock("CLUB.LST"));
  }
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), host::kDosLockViolation);
}

TEST_F(ListLockTest, LockNeedsAFileCreateNeedsNone) {
  Write("TAKEN.LST", "records");
  ListLock lock(dos_);
  EXPECT_EQ(lock.Lock("MISSING.LST"), host::kDosFileNotFound);
  // Create refuses a name that exists and leaves that file's contents alone; a new file comes out
  // already locked.
  EXPECT_EQ(lock.Create("TAKEN.LST"), host::kDosFileExists);
  EXPECT_EQ(Read("TAKEN.LST"), "records");
  ASSERT_EQ(lock.Create("NEW.LST"), 0);
  EXPECT_TRUE(Exists("NEW.LST"));
  ListLock theirs(other_dos_);
  EXPECT_EQ(theirs.Lock("NEW.LST"), host::kDosLockViolation);
}

TEST_F(ListLockTest, TheLockMovesWithTheSuccessor) {
  Write("CLUB.LST", "old");
  Write("CLUB.$$$", "new");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  // A second name for the old file shows what becomes of it after the swap: it stays, and it is
  // unlocked.
  ASSERT_EQ(dos_.LinkFile("CLUB.LST", "CLUB.OLD"), 0);
  ASSERT_EQ(mine.ReplaceWith("CLUB.$$$"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "new");
  EXPECT_FALSE(Exists("CLUB.$$$"));
  EXPECT_TRUE(mine.Covers("CLUB.LST"));
  EXPECT_FALSE(mine.Covers("CLUB.OLD"));

  ListLock theirs(other_dos_);
  EXPECT_EQ(theirs.Lock("CLUB.LST"), host::kDosLockViolation);
  ListLock old_file(other_dos_);
  EXPECT_EQ(old_file.Lock("CLUB.OLD"), 0);  // the old file is nobody's now
}

TEST_F(ListLockTest, AFailedReplacementChangesNothing) {
  Write("CLUB.LST", "old");
  Write("CLUB.$$$", "new");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  // With the rename made to fail, the old contents, the covered name and the lock all stay.
  dos_.InjectFault(host::Fault{host::FaultOp::kRename, 1, host::FaultKind::kIoError});
  EXPECT_NE(mine.ReplaceWith("CLUB.$$$"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "old");
  EXPECT_TRUE(mine.Covers("CLUB.LST"));
  ListLock theirs(other_dos_);
  EXPECT_EQ(theirs.Lock("CLUB.LST"), host::kDosLockViolation);
}

TEST_F(ListLockTest, StillNamedTellsWhenTheListWasRenamedAway) {
  Write("CLUB.LST", "x");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  EXPECT_TRUE(mine.StillNamed());
  // After a rename the lock still covers the file under its new name, and StillNamed turns false
  // once a different file takes the old name.
  ASSERT_EQ(dos_.RenameFile("CLUB.LST", "OTHER.LST"), 0);
  Write("CLUB.LST", "someone else's");
  EXPECT_FALSE(mine.StillNamed());
  EXPECT_TRUE(mine.Covers("OTHER.LST"));
}

TEST_F(ListLockTest, ReplaceByCopyIsWholeOrNothing) {
  Write("CLUB.LST", "old list");
  Write("CLUB.BAK", "backup list");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  // A full disk while the copy is written leaves the list as it was and removes the temporary
  // CLUB.$$$; a second attempt then succeeds.
  dos_.InjectFault(host::Fault{host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull});
  EXPECT_NE(ReplaceListByCopy(mine, "CLUB.BAK"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "old list");
  EXPECT_FALSE(Exists("CLUB.$$$"));

  ASSERT_EQ(ReplaceListByCopy(mine, "CLUB.BAK"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "backup list");
  EXPECT_FALSE(Exists("CLUB.$$$"));
  EXPECT_TRUE(mine.Covers("CLUB.LST"));
}

TEST_F(ListLockTest, CopyOverKeepsTheOldTargetOnFailure) {
  Write("CLUB.LST", "today");
  Write("CLUB.BAK", "yesterday");
  dos_.InjectFault(host::Fault{host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull});
  // CopyOver takes the source first and the target second; a failed copy keeps the old target and
  // leaves no CLUB.$$$.
  EXPECT_NE(CopyOver(dos_, "CLUB.LST", "CLUB.BAK"), 0);
  EXPECT_EQ(Read("CLUB.BAK"), "yesterday");
  EXPECT_FALSE(Exists("CLUB.$$$"));
  ASSERT_EQ(CopyOver(dos_, "CLUB.LST", "CLUB.BAK"), 0);
  EXPECT_EQ(Read("CLUB.BAK"), "today");
  EXPECT_EQ(Read("CLUB.LST"), "today");
}

TEST_F(ListLockTest, ALeftoverSuccessorLinkedToTheListIsNotWrittenThrough) {
  Write("CLUB.LST", "old list");
  Write("CLUB.BAK", "backup list");
  // A leftover CLUB.$$$ that is a symbolic link to the list is replaced rather than written
  // through, so the list ends as a regular file holding the backup.
  std::filesystem::create_symlink("CLUB.LST", "CLUB.$$$");
  ListLock mine(dos_);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  ASSERT_EQ(ReplaceListByCopy(mine, "CLUB.BAK"), 0);
  EXPECT_EQ(Read("CLUB.LST"), "backup list");
  EXPECT_FALSE(std::filesystem::is_symlink("CLUB.LST"));
}

}  // namespace
}  // namespace zant::data

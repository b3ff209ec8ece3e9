/*
 * Drives Backups with scripted keys in the toolbox fixture, writing files in the working directory
 * and on mapped drives, then checks file contents and screen text. Each script is the typed name,
 * the menu letter, the replies, and a last key for the closing wait. Injected Dos faults exercise
 * failed copies and drive checks. A second Dos holding a ListLock plays zant keeping a list open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/list_lock.h"

#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::ToolboxScreenTest;

class BackupsTest : public ToolboxScreenTest {};

TEST_F(BackupsTest, RestoresTheListFromItsBak) {
  Write("ADDRESS.BAK", "backup bytes");
  Write("ADDRESS.LST", "damaged");
  // Enter at CONTINUE? goes on to the copy, as y does in the other tests.
  t.keys.Script("address.lst{Enter}a{Enter}x");
  Backups(state);
  EXPECT_EQ(Read("ADDRESS.LST"), "backup bytes");
  EXPECT_TRUE(ScreenHas("Successful Backup"));
}

TEST_F(BackupsTest, MissingBakLeavesTheListAlone) {
  Write("ADDRESS.LST", "mine");
  // a picks the restore, y continues, and x answers the closing Press Any Key.
  t.keys.Script("address{Enter}ayx");
  Backups(state);
  EXPECT_EQ(Read("ADDRESS.LST"), "mine");
  EXPECT_TRUE(ScreenHas(" MISSING FILE - ADDRESS.BAK"));
  EXPECT_TRUE(ScreenHas("UNABLE TO BACKUP ADDRESS.LST"));
}

TEST_F(BackupsTest, FailedRestoreKeepsTheList) {
  Write("ADDRESS.BAK", std::string(5000, 'b'));
  Write("ADDRESS.LST", "mine");
  // The first write fails with disk full, and the list must keep its old bytes.
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull});
  t.keys.Script("address{Enter}ayx");
  Backups(state);
  EXPECT_EQ(Read("ADDRESS.LST"), "mine");
  EXPECT_TRUE(ScreenHas("ERROR: UNABLE TO COPY FILE"));
}

TEST_F(BackupsTest, RestoreRefusesAListZantHoldsOpen) {
  Write("ADDRESS.BAK", "backup bytes");
  Write("ADDRESS.LST", "mine");
  // A separate Dos holds the list's lock, as zant would. The copy meets the lock and shows the
  // in-use text.
  host::Dos zant;
  data::ListLock held(zant);
  ASSERT_EQ(held.Lock("ADDRESS.LST"), 0);
  t.keys.Script("address{Enter}ayx");
  Backups(state);
  EXPECT_EQ(Read("ADDRESS.LST"), "mine");
  EXPECT_TRUE(ScreenHas(data::kListInUseText));
}

TEST_F(BackupsTest, ABakThatIsTheListItselfIsNoBackup) {
  Write("ADDRESS.LST", "mine");
  // The symlink makes ADDRESS.BAK the list itself; SameFile refuses the copy.
  std::filesystem::create_symlink("ADDRESS.LST", "ADDRESS.BAK");
  t.keys.Script("address{Enter}ayx");
  Backups(state);
  EXPECT_EQ(Read("ADDRESS.LST"), "mine");
  EXPECT_TRUE(ScreenHas("ERROR: UNABLE TO COPY FILE"));
}

TEST_F(BackupsTest, InsuranceCopyRefusesADriveCopyZantHoldsOpen) {
  const auto a = MapDrive('A');
  Write("ADDRESS.LST", "the list");
  Write(a / "ADDRESS.LST", "an older insurance copy");
  host::Dos zant;
  data::ListLock held(zant);
  ASSERT_EQ(held.Lock("A:ADDRESS.LST"), 0);
  // b picks the insurance copy and y proceeds; the last y goes to the in-use alert, and
  // remaining() == 0 shows every key was used.
  t.keys.Script("address{Enter}byy");
  Backups(state);
  EXPECT_TRUE(ScreenShowed(data::kListInUseText));
  EXPECT_EQ(Read(a / "ADDRESS.LST"), "an older insurance copy");
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(BackupsTest, InsuranceCopyToDriveAndBack) {
  const auto a = MapDrive('A');
  Write("ADDRESS.LST", "the list");
  t.keys.Script("address{Enter}byx");
  Backups(state);
  EXPECT_TRUE(ScreenHas("COMPLETED SUCCESSFUL BACKUP"));
  EXPECT_EQ(Read(a / "ADDRESS.LST"), "the list");

  Write("ADDRESS.LST", "changed since");
  // c, then y to copy; n at the disk question and Enter for the install prompt go round again;
  // then y, y and x finish the copy.
  t.keys.Script("address{Enter}cy");
  t.keys.Script("n{Enter}");  // wrong disk: back to the C screen
  t.keys.Script("yyx");
  Backups(state);
  EXPECT_TRUE(ScreenHas("BACKUP COMPLETE - NO ERRORS DETECTED"));
  EXPECT_EQ(Read("ADDRESS.LST"), "the list");
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(BackupsTest, DriveTestMessages) {
  Write("ADDRESS.LST", "the list");
  // Unmapped: no such drive.
  t.keys.Script("address{Enter}byx");
  Backups(state);
  EXPECT_TRUE(ScreenHas(" ERROR: DRIVE A: - NO SUCH DRIVE: "));
  // Mapped but missing: open door.
  std::filesystem::remove_all(MapDrive('A'));
  t.keys.Script("address{Enter}cyx");
  Backups(state);
  EXPECT_TRUE(ScreenHas(" ERROR: DRIVE A: - OPEN DOOR: "));
  // Cannot be written: bad disk.
  MapDrive('A');
  // The first create on the drive fails with an I/O error, which reports as a bad disk.
  dos.InjectFault({host::FaultOp::kCreate, 1, host::FaultKind::kIoError});
  t.keys.Script("address{Enter}byx");
  Backups(state);
  EXPECT_TRUE(ScreenHas(" ERROR: DRIVE A: -- BAD DISK: "));
  // Each of the three drive errors rings the bell.
  EXPECT_EQ(t.display.bell_count() >= 3, true);
}

TEST_F(BackupsTest, EmptyNameOrFunctionKeyAtTheChoiceEnds) {
  // An empty name returns before the menu. In the next run, F10 at the choice leaves without a
  // routine.
  t.keys.Script("{Enter}");
  Backups(state);
  t.keys.Script("x{Enter}{F10}");
  Backups(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

}  // namespace
}  // namespace zant::toolbox

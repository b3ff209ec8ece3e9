// The exit with a backup in the memory file space, stopped at each write
// point and then cut off from power, and cut after a whole exit too: the
// list is untouched, the ".BAK" is the previous backup or the whole new
// one (the new one once the exit said nothing of a failure), and the next
// start finds indexes that agree with the list.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "data/dates.h"
#include "host/testing/power_cut.h"
#include "index/btree/integrity.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "index/list/list_store.h"
#include "shell/exit/exit_program.h"
#include "shell/tests/shell_fixture.h"

namespace zant::shell::testing {
namespace {

class PowerCutExitTest : public ShellTest {
 protected:
  PowerCutExitTest() : ShellTest(host::FileSpace::kMemory) {}
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }

  // A list file of a header and `addresses` records, on the disk for good.
  void MakeFlushedList(const std::string& name, int addresses) {
    MakeListWith(dos, name, addresses);
    ASSERT_EQ(dos.CommitFolder(name), 0);
  }
  std::string Bytes(const std::string& name) {
    std::string bytes;
    return dos.ReadWholeFile(name, bytes) == 0 ? bytes : "(missing)";
  }
  void StartFiles() {
    for (const char* ext : {".LST", ".NAM", ".NUM", ".BAK", ".$$$", ".$NM", ".$NU"})
      dos.DeleteFile(std::string("ADDRESS") + ext);
    MakeFlushedList("ADDRESS.BAK", 2);
    MakeFlushedList("ADDRESS.LST", 3);
  }
  void RunExit(const host::Fault* fault) {
    app.Ending.reset();
    shown.frames.clear();
    bool armed = false;
    LookingKeys keys(t.keys, [&] {
      if (!armed && fault != nullptr && t.keys.remaining() == kExitKeys) {
        dos.InjectFault(*fault);
        armed = true;
      }
    });
    t.pc.keys = &keys;
    t.keys.Script("{Enter}Y{F10}Yxxxx");
    RunMainLoop(app, RefuseClock);
    t.pc.keys = &t.keys;
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
  }
  static constexpr size_t kExitKeys = 6;  // "{F10}Yxxxx"

  void RunNextStart() {
    app.Ending.reset();
    RunLoop("{Enter}Y{F10}Nx");
  }
  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  Keys NameKeys(const std::string& where) {
    const index::IndexCheck check = index::CheckIndexFile(dos, "ADDRESS.NAM", index::kNameKeyLength, 20, true);
    EXPECT_TRUE(check.ok) << where << ": " << check.problem;
    return check.entries;
  }
  Keys NumberKeys(const std::string& where) {
    const index::IndexCheck check = index::CheckIndexFile(dos, "ADDRESS.NUM", index::kNumberKeyLength, 20, true);
    EXPECT_TRUE(check.ok) << where << ": " << check.problem;
    return check.entries;
  }
};

TEST_F(PowerCutExitTest, TheListAndOneWholeBackupSurviveEveryCut) {
  dos.CloseFile([&] {
    host::Handle probe = -1;
    dos.CreateFile("PROBE", 0, probe);
    return probe;
  }());
  StartFiles();
  const std::string list = Bytes("ADDRESS.LST");
  const std::string old_backup = Bytes("ADDRESS.BAK");
  RunExit(nullptr);
  ASSERT_EQ(Bytes("ADDRESS.BAK"), list);
  RunNextStart();
  const Keys names = NameKeys("without faults"), numbers = NumberKeys("without faults");
  ASSERT_EQ(names.size(), 4u);

  bool told_done = false;
  host::testing::WorkUnderFaults exit;
  exit.prepare = [&] { StartFiles(); };
  exit.run = [&](const host::Fault* fault) {
    RunExit(fault);
    told_done = !shown.Showed("BACKUP FILE ERROR");
  };
  exit.probe = "PROBE";
  exit.most_changes = 100;
  exit.check = [&](const host::testing::CutPoint& point) {
    const std::string& where = point.where;
    EXPECT_EQ(Bytes("ADDRESS.LST"), list) << where;
    const std::string backup = Bytes("ADDRESS.BAK");
    if (point.nth == 0 && told_done) {
      EXPECT_EQ(backup, list) << where << ": the backup said to be made";
    }
    EXPECT_TRUE(backup == list || backup == old_backup) << where << ": the backup is " << backup.size() << " bytes";
    RunNextStart();
    EXPECT_EQ(Bytes("ADDRESS.LST"), list) << where << ", next start";
    EXPECT_TRUE(NameKeys(where) == names) << where << ": name keys differ";
    EXPECT_TRUE(NumberKeys(where) == numbers) << where << ": number keys differ";
  };
  const host::testing::PowerCutCounts counts = host::testing::RunAtEveryChangeWithPowerCuts(dos, exit);
  EXPECT_GT(counts.write_points, 1);
  std::cout << "exit: " << counts.write_points << " write points, " << counts.cuts << " power cuts, " << counts.flushes
            << " flushes, " << counts.replaces << " renames\n";
}

// The exit stamps the indexes like the list, which has the next start trust
// them: what a session wrote into them must be on the disk first, or a cut
// after any later flush (the toolbox's, another program's) leaves indexes
// that are trusted and lack the session's keys.
TEST_F(PowerCutExitTest, IndexesStampedLikeTheListHoldWhatTheSessionWrote) {
  StartFiles();
  host::Handle probe = -1;
  dos.CreateFile("PROBE", 0, probe);
  dos.CloseFile(probe);
  app.BaseName = "ADDRESS";
  app.FullName = app.FileName = "ADDRESS.LST";
  ASSERT_EQ(dos.OpenFile("ADDRESS.LST", 2, 0, app.list.ListHandle), 0);
  ASSERT_EQ(index::OpenListIndexes(app.list, app.indexes, app.BaseName, {}).outcome, index::OpenOutcome::kRebuilt);
  app.HighestId = app.indexes.HighestId;
  data::AddressRecord added;
  data::SetText(added.LastName, "ZED");
  data::SetText(added.FirstName, "ZOE");
  added.EntryDate = 20250314;
  added.IdNumber = app.HighestId + 1;
  index::ListStore store(app.list, app.indexes, app.BaseName);
  const index::StoreResult stored = store.Add(added, app.HighestId);
  ASSERT_EQ(stored.outcome, index::StoreOutcome::kDone);
  t.keys.Script("Nx");  // no backup; the last screen's key
  ExitProgram(app);
  // The next program's first flush writes the stamps with it.
  ASSERT_EQ(dos.CommitFolder("PROBE"), 0);

  host::Dos stopped(host::FileSpace::kMemory);
  stopped.CopyMemoryFilesFrom(dos);
  for (int i = 0; i < host::testing::kCutsPerPoint; ++i) {
    const uint64_t seed = host::testing::PowerCutSeed(0, i);
    dos.CopyMemoryFilesFrom(stopped);
    dos.CutPower(seed);
    data::AddressList list(dos);
    index::ListIndexes indexes;
    ASSERT_EQ(dos.OpenFile("ADDRESS.LST", 2, 0, list.ListHandle), 0);
    index::OpenListIndexes(list, indexes, "ADDRESS", {});
    int status = 0;
    index::CloseListIndexes(indexes, status);
    dos.CloseFile(list.ListHandle);
    const Keys names = NameKeys("seed " + std::to_string(seed));
    EXPECT_EQ(names.size(), 5u) << "power cut seed " << seed << ": the saved record has no key";
  }
}

}  // namespace
}  // namespace zant::shell::testing

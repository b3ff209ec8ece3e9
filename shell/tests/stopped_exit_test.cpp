// The exit with a backup stopped at any call that changes a file, or met by
// one I/O error or a full disk there: the list is untouched, the ".BAK" is
// either the previous backup or the whole new one, a backup that was not
// made is reported, and the next start finds indexes it can use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/every_change.h"
#include "host/testing/looking_keys.h"
#include "index/btree/integrity.h"
#include "index/list/list_keys.h"
#include "shell/loop/program.h"
#include "shell/tests/shell_fixture.h"

namespace zant::shell::testing {
namespace {

class StoppedExitTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }

  // A list of three addresses, its indexes not built yet, and the backup of
  // an earlier day holding two.
  void StartFiles() {
    for (const char* ext : {".LST", ".NAM", ".NUM", ".BAK", ".$$$", ".$NM", ".$NU"})
      std::filesystem::remove(dir_ / (std::string("ADDRESS") + ext));
    MakeList("ADDRESS.BAK", 2);
    MakeList("ADDRESS.LST", 3);
  }

  // One run: opens the list and leaves with F10 and a backup; `fault`, when
  // given, is armed as F10 is pressed.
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
    // Spare keys for any message the faults bring up.
    t.keys.Script("{Enter}Y{F10}Yxxxx");
    RunMainLoop(app, RefuseClock);
    t.pc.keys = &t.keys;
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
  }
  static constexpr size_t kExitKeys = 6;  // "{F10}Yxxxx"

  // The next start, with nothing failing: it opens the list (rebuilding
  // the indexes when it must) and leaves without a backup.
  void RunNextStart() {
    app.Ending.reset();
    RunLoop("{Enter}Y{F10}Nx");
  }

  struct Keys {
    std::vector<std::pair<std::string, uint32_t>> names, numbers;
  };
  Keys IndexKeys(const std::string& where) {
    Keys keys;
    for (auto [name, key_len, entries] : {std::tuple{"ADDRESS.NAM", index::kNameKeyLength, &keys.names},
                                          std::tuple{"ADDRESS.NUM", index::kNumberKeyLength, &keys.numbers}}) {
      const index::IndexCheck check = index::CheckIndexFile(dos, name, key_len, 20, true);
      EXPECT_TRUE(check.ok) << where << " " << name << ": " << check.problem;
      *entries = check.entries;
    }
    return keys;
  }
};

TEST_F(StoppedExitTest, AnExitStoppedOrFailingAnywhereKeepsTheListAndABackup) {
  std::ofstream("PROBE") << "p";
  StartFiles();
  const std::string list = File("ADDRESS.LST");
  const std::string old_backup = File("ADDRESS.BAK");
  RunExit(nullptr);
  ASSERT_EQ(File("ADDRESS.BAK"), list);
  RunNextStart();
  const Keys expected = IndexKeys("without faults");
  ASSERT_EQ(expected.names.size(), 4u);

  // Checks what one faulted exit left, then the next start.
  host::testing::WorkUnderFaults exit;
  exit.prepare = [&] { StartFiles(); };
  exit.run = [&](const host::Fault* fault) { RunExit(fault); };
  exit.probe = "PROBE";
  exit.most_changes = 100;
  exit.check = [&](const host::testing::CutPoint& point) {
    const std::string& where = point.where;
    const bool single_fault = point.cut == host::testing::Cut::kIoError || point.cut == host::testing::Cut::kDiskFull;
    EXPECT_EQ(File("ADDRESS.LST"), list) << where;
    const std::string backup = File("ADDRESS.BAK");
    EXPECT_TRUE(backup == list || backup == old_backup) << where << ": the backup is " << backup.size() << " bytes";
    if (single_fault) {
      EXPECT_EQ(shown.Showed("BACKUP FILE ERROR"), backup != list)
          << where << ": the backup failed unsaid, or was said to";
    }
    RunNextStart();
    EXPECT_EQ(File("ADDRESS.LST"), list) << where << ", next start";
    const Keys now = IndexKeys(where + ", next start");
    EXPECT_TRUE(now.names == expected.names) << where << ": name keys differ";
    EXPECT_TRUE(now.numbers == expected.numbers) << where << ": number keys differ";
  };

  EXPECT_GT(host::testing::RunAtEveryChange(dos, exit).kill_points, 1);
}

}  // namespace
}  // namespace zant::shell::testing

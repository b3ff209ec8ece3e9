// zant holds its working list's lock from the choice of the list until the
// exit has stamped its files: no other program or job can change the list
// in between, and the lock is free again for the toolbox it hands over to.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "data/list_lock.h"
#include "shell/loop/program.h"
#include "shell/tests/shell_fixture.h"
#include "shell/workfile/choose_work_file.h"

namespace zant::shell::testing {
namespace {

class ListInUseTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }

  // What another program gets when it asks for the list now.
  int OtherProgramLocks(const std::string& list_file) {
    data::ListLock theirs(other_dos_);
    return theirs.Lock(list_file);
  }

  host::Dos other_dos_;
};

TEST_F(ListInUseTest, TheListStaysLockedUntilTheExitHasStampedIt) {
  MakeList("ADDRESS.LST", 3);
  std::optional<int> at_backup_question;
  LookingKeys keys(t.keys, [&] {
    if (!at_backup_question && t.Row(11).find("BACKUP THE DATA FILES?") != std::string::npos) {
      at_backup_question = OtherProgramLocks("ADDRESS.LST");
    }
  });
  t.pc.keys = &keys;
  RunLoop("{Enter}Y{F10}Nx");
  ASSERT_TRUE(at_backup_question.has_value());
  EXPECT_EQ(*at_backup_question, host::kDosLockViolation);
  EXPECT_EQ(OtherProgramLocks("ADDRESS.LST"), 0);  // free once the run is over
}

TEST_F(ListInUseTest, TheToolboxGetsTheListAtTheHandOff) {
  InstallToolbox();
  MakeList("ADDRESS.LST", 3);
  const state::ProgramEnd end = RunLoop("{Enter}YF");
  EXPECT_EQ(end.start_program, "zanttool");
  EXPECT_EQ(OtherProgramLocks("ADDRESS.LST"), 0);
}

TEST_F(ListInUseTest, ANewListIsLockedFromItsCreationAndFreedWhenAnotherIsChosen) {
  MakeList("KEEP.LST", 1);
  t.keys.Script("fresh{Enter}Y");
  ChooseWorkFile(app);
  EXPECT_EQ(OtherProgramLocks("FRESH.LST"), host::kDosLockViolation);
  t.keys.Script("keep{Enter}Y");
  ChooseWorkFile(app);
  EXPECT_EQ(OtherProgramLocks("KEEP.LST"), host::kDosLockViolation);
  EXPECT_FALSE(Exists("FRESH.LST"));  // left without an address
  CloseWorkFile(app);
  EXPECT_EQ(OtherProgramLocks("KEEP.LST"), 0);
}

TEST_F(ListInUseTest, AListTheToolboxHoldsIsRefusedAndLeftAlone) {
  MakeList("CLUB.LST", 2);
  const std::string before = File("CLUB.LST");
  data::ListLock toolbox(other_dos_);
  ASSERT_EQ(toolbox.Lock("CLUB.LST"), 0);
  t.keys.Script("club{Enter}{Enter}{F10}");
  ChooseWorkFile(app);
  EXPECT_TRUE(shown.Showed(kListInUseMessage));
  EXPECT_EQ(app.list.ListHandle, data::kNoHandle);
  EXPECT_FALSE(app.lock.held());
  EXPECT_TRUE(File("CLUB.LST") == before);
}

}  // namespace
}  // namespace zant::shell::testing

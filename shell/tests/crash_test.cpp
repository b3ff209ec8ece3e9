// A run killed at any moment loses no saved record, and the next opening
// rebuilds the indexes because the stamps of the three files differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/address_file.h"
#include "kit/testing/test_console.h"
#include "host/testing/scratch_dir.h"
#include "index/list/list_keys.h"
#include "shell/workfile/open_list.h"

namespace zant::shell {
namespace {

// Fixture that runs a separate child program through the shell, kills it, and then inspects what
// the child left in the shared scratch folder.
class CrashTest : public ::testing::Test {
 protected:

  // Runs the child until SIGKILL ends it after `seconds`.
  void RunAndKill(const std::string& mode, int seconds) {
    // `timeout -s KILL` sends SIGKILL after the given seconds, so the child cannot close or stamp
    // its files. The folder is quoted for the shell and passed with the mode as the child's two
    // arguments.
    const std::string line = "timeout -s KILL " + std::to_string(seconds) + " " CRASH_CHILD_PATH " '" +
                             dir_.string() + "' " + mode;
    const int status = std::system(line.c_str());
    // A zero status would mean the child ended by itself before the kill, so the crash this test
    // is about never happened.
    ASSERT_NE(status, 0) << "the child was meant to be killed";
  }

  // Adds the date and time fields into one number. The tests only compare two such sums, so a
  // differing field almost always makes the sums differ.
  int StampSum(host::Dos& files, const std::string& name) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    files.FileDate((dir_ / name).string(), month, day, year);
    files.FileTime((dir_ / name).string(), hour, minute, second);
    return month + day + year + hour + minute + second;
  }

  // Opens the list again as the next run would.
  index::OpenOutcome Reopen() {
    // Points the app at the list the child worked on, as a later run would after choosing it.
    app.FileName = app.FullName = (dir_ / "ADDRESS.LST").string();
    app.BaseName = (dir_ / "ADDRESS").string();
    EXPECT_EQ(app.dos.OpenFile(app.FileName, 2, 0, app.list.ListHandle), 0);
    bool rebuilt = false;
    // Screen 7 is the rebuild's prompt strip, so seeing it tells whether the opening rebuilt the
    // indexes instead of trusting them.
    app.con.show_screen = [&rebuilt](int n) { rebuilt = rebuilt || n == 7; };
    OpenWorkingList(app);
    return rebuilt ? index::OpenOutcome::kRebuilt : index::OpenOutcome::kOpened;
  }

  std::set<int32_t> IdsInFile() {
    std::set<int32_t> ids;
    const int32_t count = data::RecordCount(app.list);
    // Starts at 2 because record 1 is the header. Deleted records are left out by the liveness
    // check.
    for (int32_t n = 2; n <= count; ++n) {
      data::ReadRecord(app.list, n);
      if (data::IsLiveRecord(app.list.Record)) ids.insert(app.list.Record.IdNumber);
    }
    return ids;
  }

  host::testing::ScratchDirectory scratch_{"zc"};
  std::filesystem::path dir_ = scratch_.path();
  kit::TestConsole t;
  host::Dos dos;
  state::App app{t.con, dos};
};

TEST_F(CrashTest, KilledAtTheMenuTheNextOpeningRebuildsAndFindsEveryRecord) {
  RunAndKill("menu", 3);
  EXPECT_NE(StampSum(dos, "ADDRESS.NAM"), StampSum(dos, "ADDRESS.LST"));
  EXPECT_NE(StampSum(dos, "ADDRESS.NUM"), StampSum(dos, "ADDRESS.LST"));
  EXPECT_EQ(Reopen(), index::OpenOutcome::kRebuilt);
  ASSERT_FALSE(app.Ending);
  // Every id from 1 to 50 must be found through the rebuilt number index, and no higher id may
  // exist.
  EXPECT_EQ(app.indexes.HighestId, 50);
  for (int32_t id = 1; id <= 50; ++id) {
    index::FindNumber(app.list, app.indexes, index::NumberKey(id));
    EXPECT_EQ(app.list.Status, 0) << id;
    EXPECT_EQ(app.list.Record.IdNumber, id);
  }
}

TEST_F(CrashTest, KilledWhileSavingNoSavedRecordIsLost) {
  RunAndKill("writes", 2);
  std::ifstream saved(dir_ / "SAVED.TXT");
  std::set<int32_t> noted;
  // SAVED.TXT holds the ids the child noted as saved, separated by whitespace. Reading stops at
  // the end of the file or at the first entry that is not a number.
  for (int32_t id = 0; saved >> id;) noted.insert(id);
  // More than ten noted ids shows the kill came well after saving had begun, so the check below
  // has records to lose.
  ASSERT_GT(noted.size(), 10u);
  Reopen();
  ASSERT_FALSE(app.Ending) << "the list could not be opened again";
  const std::set<int32_t> in_file = IdsInFile();
  for (int32_t id : noted) {
    EXPECT_TRUE(in_file.count(id)) << "record " << id << " was lost";
  }
}

}  // namespace
}  // namespace zant::shell

// zant in a real terminal: a new list in an empty directory, the main menu,
// and F10 with the backup; the three files then carry equal stamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/dos.h"
#include "tests/terminal/tmux_session.h"

namespace zant::tests {
namespace {

const std::string kProgram = ZANT_PATH;

class ZantTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string Path(const std::string& name) const { return tmux.dir() + "/" + name; }
  int StampSum(const std::string& name) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    dos.FileDate(Path(name), month, day, year);
    dos.FileTime(Path(name), hour, minute, second);
    return month + day + year + hour + minute + second;
  }
  // Reaches the main menu on a new ADDRESS.LST.
  void StartOnNewList() {
    ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kProgram)));
    const std::string failed = EnterZantToMainMenu(tmux);
    ASSERT_TRUE(failed.empty()) << failed;
  }

  TmuxSession tmux;
  host::Dos dos;
};

TEST_F(ZantTest, NewListReachesTheMenuAndLeavesWithoutBackupOrStampGaps) {
  StartOnNewList();
  EXPECT_TRUE(std::filesystem::exists(Path("ADDRESS.LST")));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("HIT ANY KEY TO EXIT PROGRAM:")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForFile("ADDRESS.NUM"));
  EXPECT_EQ(std::filesystem::file_size(Path("ADDRESS.LST")), 264u);
  EXPECT_FALSE(std::filesystem::exists(Path("ADDRESS.BAK"))) << "no backup for a list without addresses";
  EXPECT_EQ(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
  EXPECT_EQ(StampSum("ADDRESS.NUM"), StampSum("ADDRESS.LST"));
}

TEST_F(ZantTest, MenuPromptsShowTheCursorAfterItWasHidden) {
  StartOnNewList();
  // The menu shows its block cursor after the file prompt hid the cursor.
  EXPECT_EQ(tmux.Format("#{cursor_flag} #{cursor_y} #{cursor_x}"), "1 19 60");
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("F1 = Previous Menu")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{cursor_flag} #{cursor_y} #{cursor_x}"), "1 20 60");
}

TEST_F(ZantTest, ExitWithBackupOfAListWithAnAddress) {
  StartOnNewList();
  // An address through the records menu: A, then A for new records.
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("RECORDS")) << tmux.Capture();
  tmux.SendKeys({"a"});
  // The form empties the keyboard when it opens, and after a save.
  ASSERT_TRUE(tmux.WaitFor("Enter Last/Business Name")) << tmux.Capture();
  tmux.SendText("Smith");
  tmux.SendKeys({"Enter"});
  // Accept the rest of the form until the closing question, then save.
  for (int i = 0; i < 40 && !tmux.WaitFor("ARE ALL YOUR ENTRIES OKAY?", std::chrono::milliseconds(200)); ++i) {
    tmux.SendKeys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitFor("ARE ALL YOUR ENTRIES OKAY?")) << tmux.Capture();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("ADDRESS.LST = 1 Records")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("BACKUP THE DATA FILES?")) << tmux.Capture();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("HIT ANY KEY TO EXIT PROGRAM:")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForFile("ADDRESS.BAK"));
  EXPECT_EQ(tmux.ReadFile("ADDRESS.BAK"), tmux.ReadFile("ADDRESS.LST"));
  EXPECT_EQ(std::filesystem::file_size(Path("ADDRESS.LST")), 528u);
  EXPECT_EQ(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
  EXPECT_EQ(StampSum("ADDRESS.NUM"), StampSum("ADDRESS.LST"));
}

}  // namespace
}  // namespace zant::tests

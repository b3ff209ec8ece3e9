// zant in a real terminal: two addresses typed into a fresh list, browsed,
// one erased; after an exit and a new start the survivor is still there and
// the erased one is not.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/terminal/tmux_session.h"

namespace zant::records {
namespace {

using tests::EnterZantToMainMenu;
using tests::TmuxSession;

class TerminalRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  }
  // The form's fields after the name, Enter by Enter, up to the question.
  void EnterToTheQuestion() {
    for (int i = 0; i < 40 && !tmux.WaitFor("ARE ALL YOUR ENTRIES OKAY?", std::chrono::milliseconds(200)); ++i) {
      tmux.SendKeys({"Enter"});
    }
    ASSERT_TRUE(tmux.WaitFor("ARE ALL YOUR ENTRIES OKAY?")) << tmux.Capture();
  }
  void OpenTheList(const std::string& question) {
    const std::string failed = EnterZantToMainMenu(tmux, question, std::chrono::seconds(10));
    ASSERT_TRUE(failed.empty()) << failed;
  }
  void BrowseFromTheStart() {
    tmux.SendKeys({"a"});
    ASSERT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
    tmux.SendKeys({"b"});
    ASSERT_TRUE(tmux.WaitFor("BROWSE: Type Search Characters")) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("BROWSE: Delete")) << tmux.Capture();
  }

  TmuxSession tmux;
};

TEST_F(TerminalRecordsTest, TwoAddressesBrowsedOneErasedTheOtherSurvivesARestart) {
  // The same list is opened twice in a row.
  const std::string zant = TmuxSession::Quote(ZANT_PATH);
  ASSERT_TRUE(tmux.Start(zant + "; " + zant));
  OpenTheList("Create This New List?");

  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("Enter Last/Business Name")) << tmux.Capture();
  tmux.SendText("Smith");
  tmux.SendKeys({"Enter"});
  EnterToTheQuestion();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("ID#: 2")) << tmux.Capture();
  tmux.SendText("Adams");
  tmux.SendKeys({"Enter"});
  EnterToTheQuestion();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("ID#: 3")) << tmux.Capture();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitFor("ADDRESS.LST = 2 Records")) << tmux.Capture();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitFor("MAIN MENU")) << tmux.Capture();

  // Browse: Adams first; erase it; browse goes on at Smith.
  BrowseFromTheStart();
  EXPECT_NE(tmux.Line(6).find("Adams"), std::string::npos) << tmux.Capture();
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitFor("PERMANENTLY DELETE THIS RECORD?")) << tmux.Capture();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("RECORD HAS BEEN DELETED")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitFor("Smith")) << tmux.Capture();

  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("BACKUP THE DATA FILES?")) << tmux.Capture();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitFor("HIT ANY KEY TO EXIT PROGRAM:")) << tmux.Capture();
  tmux.SendKeys({"Space"});

  // The second run: only Smith is left to browse.
  OpenTheList("Open This List?");
  BrowseFromTheStart();
  EXPECT_NE(tmux.Line(6).find("Smith"), std::string::npos) << tmux.Capture();
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor("END OF FILE - NO MATCH FOUND")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Adams"), std::string::npos);
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("BACKUP THE DATA FILES?")) << tmux.Capture();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitFor("HIT ANY KEY TO EXIT PROGRAM:")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  int status = -1;
  EXPECT_TRUE(tmux.WaitForExit(status));
  // -1: the shell around the two runs hid the status from tmux.
  EXPECT_LE(status, 0);
}

}  // namespace
}  // namespace zant::records

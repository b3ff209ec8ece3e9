// zant under a TERM whose entry spells the keys otherwise than the terminal
// sends them (xterm-256color inside tmux, a common setting), and the screen
// taken back after anything disturbed it: Ctrl-L, a stop, a crash.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/terminal/tmux_session.h"

namespace zant::tests {
namespace {

const std::string kProgram = ZANT_PATH;

class ZantOtherTerminalsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.Start("TERM=xterm-256color exec " + TmuxSession::Quote(kProgram)));
    const std::string failed = EnterZantToMainMenu(tmux);
    ASSERT_TRUE(failed.empty()) << failed;
    }
  // Writes straight to the pane's terminal, as another program (wall) would.
  void Scribble() {
    ASSERT_TRUE(tmux.Shell("printf '\\033[3;1HSCRIBBLE\\033[5;30H#########' > " + tmux.Format("#{pane_tty}")));
    ASSERT_TRUE(tmux.WaitFor("SCRIBBLE")) << tmux.Capture();
  }
  void Signal(const char* name) { ASSERT_TRUE(tmux.Shell("kill -" + std::string(name) + " " + tmux.Format("#{pane_pid}"))); }
  // Polls until the menu is back whole, the scribbles gone.
  bool ShowsTheMainMenuWhole() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < limit) {
      const std::string screen = tmux.Capture();
      if (screen.find("MAIN MENU") != std::string::npos && screen.find("SCRIBBLE") == std::string::npos &&
          screen.find("#########") == std::string::npos && tmux.Line(3) == menu_top_) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  TmuxSession tmux;
  std::string menu_top_;
};

// tmux sends Home and End as ESC [ 1 ~ and ESC [ 4 ~, F1 as ESC O P; the
// xterm entry names ESC O H, ESC O F and ESC O P.
TEST_F(ZantOtherTerminalsTest, HomeEndAndF1MeanTheirKeys) {
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitFor("MAIN MENU")) << tmux.Capture();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitFor("Enter Last/Business Name")) << tmux.Capture();  // the field waits
  tmux.SendText("Smith");
  tmux.SendKeys({"Home"});
  tmux.SendText("Mr ");
  tmux.SendKeys({"End"});
  tmux.SendText("Z");
  ASSERT_TRUE(tmux.WaitFor("Last / Business Name: Mr SmithZ")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  const size_t label = screen.find("First Name / Title:");
  ASSERT_NE(label, std::string::npos);
  const size_t field = label + std::string("First Name / Title:").size();
  const std::string rest = screen.substr(field, screen.find("║", field) - field);
  EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "typed into First Name:\n" << screen;
}

TEST_F(ZantOtherTerminalsTest, CtrlLRepaintsWhatWasWrittenOver) {
  Scribble();
  tmux.SendKeys({"C-l"});
  EXPECT_TRUE(ShowsTheMainMenuWhole()) << tmux.Capture();
  tmux.SendKeys({"a"});
  EXPECT_TRUE(tmux.WaitFor("RECORDS MENU")) << "Ctrl-L is no key of the screens";
}

TEST_F(ZantOtherTerminalsTest, StopAndContinueRepaint) {
  // SIGSTOP cannot be caught; SIGCONT alone says the screen may be gone.
  Signal("STOP");
  Scribble();
  Signal("CONT");
  EXPECT_TRUE(ShowsTheMainMenuWhole()) << tmux.Capture();
  // SIGTSTP gives the terminal back first (here, with nobody to continue
  // the program, the stop itself is skipped and the screen comes back).
  Scribble();
  Signal("TSTP");
  EXPECT_TRUE(ShowsTheMainMenuWhole()) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  tmux.SendKeys({"a"});
  EXPECT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
}

TEST_F(ZantOtherTerminalsTest, ACrashGivesTheTerminalBack) {
  Signal("SEGV");
  int status = 0;
  ASSERT_TRUE(tmux.WaitForExit(status)) << tmux.Capture();
  // (tmux hides the cursor of a dead pane itself; the pseudo-terminal test
  // of the back end sees it shown.)
  EXPECT_EQ(tmux.Format("#{alternate_on} #{keypad_flag}"), "0 0");
}

// Under a shell with job control: Ctrl-Z gives the terminal to the shell,
// fg brings the screen back as it was.
TEST(ZantJobControlTest, CtrlZStopsAndFgRepaints) {
  TmuxSession tmux;
  if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash for job control";
  ASSERT_TRUE(tmux.Start("PS1='SHELL$ ' exec bash --norc --noprofile -i"));
  ASSERT_TRUE(tmux.WaitFor("SHELL$")) << tmux.Capture();
  tmux.SendText(TmuxSession::Quote(kProgram));
  tmux.SendKeys({"Enter"});
  const std::string failed = EnterZantToMainMenu(tmux);
  ASSERT_TRUE(failed.empty()) << failed;
  // Rows 3 on (the clock is on row 2).
  auto below_clock = [&tmux] {
    std::string rows;
    for (int row = 3; row <= 25; ++row) rows += tmux.Line(row) + "\n";
    return rows;
  };
  const std::string menu = below_clock();
  tmux.SendKeys({"C-z"});
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  tmux.SendText("fg");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("MAIN MENU")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (below_clock() != menu && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(below_clock(), menu);
  tmux.SendKeys({"a"});
  EXPECT_TRUE(tmux.WaitFor("RECORDS MENU")) << tmux.Capture();
}

}  // namespace
}  // namespace zant::tests

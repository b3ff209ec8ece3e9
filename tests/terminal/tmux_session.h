// A program running in a real terminal emulator, for tests: tmux with a
// detached window of a fixed size, in a temporary working directory of its
// own, on a private server socket that is killed at the end.
//
// Reuse for any built program:
//
//   TmuxSession tmux;                     // tmux missing: tmux.ok() is false
//   tmux.Start(ZANT_PATH);                // or a shell line, run by /bin/sh
//   ASSERT_TRUE(tmux.WaitFor("MAIN MENU"));
//   tmux.SendKeys({"F1"});                // tmux key names: Enter, Escape, C-Left...
//   tmux.SendText("Müller");              // literal UTF-8 text
//   EXPECT_EQ(tmux.Line(3), "...");       // row 1..25 of the pane as text
//   EXPECT_EQ(tmux.StyledRow(11)[40].bg, 1);  // colours read back through SGR
//
// The pane's TERM is tmux-256color and its locale C.UTF-8; the window is
// 80x25 unless Start is given another size.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zant::tests {

// One cell as the terminal shows it. Colours are terminal colour numbers
// (0-7 normal, 8-15 bright, as SGR 30-37/90-97 name them); -1 is default.
struct StyledCell {
  std::string glyph;  // UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// Turns one line of `capture-pane -e` output into cells.
std::vector<StyledCell> ParseStyledLine(const std::string& line);

// Turns a whole `capture-pane -e` into rows of cols cells each. tmux carries
// the colours from one line to the next, so they are read as one stream;
// cells a row does not name (erased to the default colours) are filled in.
std::vector<std::vector<StyledCell>> ParseStyledScreen(const std::string& capture, int cols);

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux is installed and the temporary directory exists.
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }

  // Runs shell_line with /bin/sh in the working directory. The pane stays
  // after the program ends, so its last picture can still be read.
  bool Start(const std::string& shell_line, int cols = 80, int lines = 25);

  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& utf8);
  bool Resize(int cols, int lines);
  // Runs a shell line in the working directory (outside the pane).
  bool Shell(const std::string& line);
  // The same, giving what it wrote (standard output and error, as one
  // stream) and its exit status (-1 when it did not exit normally).
  std::string ShellOutput(const std::string& line, int& status);

  // The whole pane as text, one line per row.
  std::string Capture();
  // Row 1..lines of the pane, trailing blanks removed.
  std::string Line(int row);
  std::vector<StyledCell> StyledRow(int row);
  // Every cell of the pane, trailing blanks too (their colours count: a
  // blue blank is not a black one), from one capture.
  std::vector<std::vector<StyledCell>> StyledScreen();
  // A tmux format of the pane, e.g. "#{cursor_x}", "#{alternate_on}".
  std::string Format(const std::string& format);

  // Polls the pane until text appears on a screen that has settled (the
  // same in two captures in a row), true; or the time runs out.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Copies everything the program writes to the terminal from now on into
  // a file of the working directory (to measure what a change costs).
  bool StartRecording(const std::string& name);
  void StopRecording();

  // Waits until the program in the pane has ended (true). status is its exit
  // status, or -1 when tmux did not learn it (a signal, or a pane that
  // closed before its process was reaped).
  bool WaitForExit(int& status, std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Files of the working directory.
  std::string ReadFile(const std::string& name) const;
  bool WaitForFile(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  static std::string Quote(const std::string& text);

 private:
  std::string Run(const std::string& tmux_args, int* status = nullptr);

  bool ok_ = false;
  bool started_ = false;
  std::string dir_;
  std::string socket_;
};

// zant's way in, once it is started in the pane: the title, the working
// file (Enter: ADDRESS.LST), the question that names the list (confirmed
// with Y), and the main menu. "" when the main menu came; otherwise the
// screen that did not come, and the pane as it was.
std::string EnterZantToMainMenu(TmuxSession& tmux, const std::string& list_question = "\"ADDRESS.LST\"",
                                std::chrono::milliseconds title_limit = std::chrono::seconds(5));

}  // namespace zant::tests

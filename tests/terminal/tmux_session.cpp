/*
 * Runs a program inside a private tmux server by shelling out to the tmux command line; Run
 * prefixes the socket and an empty config to every call. The constructor checks for tmux and makes
 * the temporary directory, Start creates the session "zant" there, and every later call names that
 * session, so Start must succeed first. Captures taken with -e go through AppendStyledCells and
 * ApplySgr into StyledCell rows, the style carried across lines. WaitFor, WaitForExit and
 * WaitForFile poll with sleeps until a deadline; the destructor kills the server and removes the
 * directory.
 */
#include "tests/terminal/tmux_session.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace zant::tests {
namespace {

// Pause between polls of the pane's exit state and of file existence.
constexpr auto kPollStep = std::chrono::milliseconds(20);
// How long a screen must stay the same to count as drawn.
constexpr auto kSettleStep = std::chrono::milliseconds(60);

// Only standard output is read. Any nonzero pclose result collapses to 1, and a failed popen gives
// -1.
std::string RunShell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = rc == 0 ? 0 : 1;
  return out;
}

// Codes apply in order, so later ones win: "0;1;91" resets, sets bold, then fg = 91 - 90 + 8 = 9.
void ApplySgr(const std::vector<int>& codes, StyledCell& style) {
  for (size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) style = StyledCell{};
    else if (c == 1) style.bold = true;
    else if (c == 5) style.blink = true;
    else if (c == 7) style.reverse = true;
    else if (c == 22) style.bold = false;
    else if (c == 25) style.blink = false;
    else if (c == 27) style.reverse = false;
    else if (c >= 30 && c <= 37) style.fg = c - 30;
    else if (c >= 90 && c <= 97) style.fg = c - 90 + 8;
    else if (c == 39) style.fg = -1;
    else if (c >= 40 && c <= 47) style.bg = c - 40;
    else if (c >= 100 && c <= 107) style.bg = c - 100 + 8;
    else if (c == 49) style.bg = -1;
    else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? style.fg : style.bg) = codes[i + 2];
      // Skips the 5 and the palette index so they are not read again as codes; a stray 5 would set
      // blink.
      i += 2;
    } else if ((c == 38 || c == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
      i += 4;  // direct colour: not used by the programs
    }
  }
}

// Adds the cells of one captured line, starting in (and leaving) style.
void AppendStyledCells(const std::string& line, StyledCell& style, std::vector<StyledCell>& cells) {
  for (size_t i = 0; i < line.size();) {
    // A CSI sequence runs to its final byte in 0x40-0x7E. Only 'm' (SGR) changes the style; every
    // CSI sequence yields no cell.
    if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t end = i + 2;
      while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
      if (end < line.size() && line[end] == 'm') {
        std::vector<int> codes;
        std::stringstream params(line.substr(i + 2, end - i - 2));
        std::string part;
        while (std::getline(params, part, ';')) codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        if (codes.empty()) codes.push_back(0);
        ApplySgr(codes, style);
      }
      // Without a final byte, end equals the line size, so the unfinished sequence is dropped and
      // the loop ends.
      i = end + 1;
      continue;
    }
    // The UTF-8 lead byte sets the bytes per cell: "ü" (0xC3 0xBC) is one cell holding two bytes.
    const auto lead = static_cast<unsigned char>(line[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Clamped so a sequence cut off at the line's end does not read past it.
    length = std::min(length, line.size() - i);
    StyledCell cell = style;
    cell.glyph = line.substr(i, length);
    cells.push_back(cell);
    i += length;
  }
}

}  // namespace

std::vector<StyledCell> ParseStyledLine(const std::string& line) {
  std::vector<StyledCell> cells;
  StyledCell style;
  AppendStyledCells(line, style, cells);
  return cells;
}

std::vector<std::vector<StyledCell>> ParseStyledScreen(const std::string& capture, int cols) {
  std::vector<std::vector<StyledCell>> rows;
  // One style across all lines, because tmux does not repeat colours at each line start.
  StyledCell style;
  std::stringstream lines(capture);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<StyledCell> cells;
    AppendStyledCells(line, style, cells);
    StyledCell blank;
    blank.glyph = " ";
    // Pads short rows to cols with default-coloured blanks; longer rows keep all their cells.
    cells.resize(std::max<size_t>(cells.size(), static_cast<size_t>(cols)), blank);
    rows.push_back(std::move(cells));
  }
  return rows;
}

// ok_ stays false when tmux is missing or no fresh directory was made in 10 tries with random
// names.
TmuxSession::TmuxSession() {
  int status = 0;
  RunShell("command -v tmux >/dev/null 2>&1", &status);
  if (status != 0) return;
  std::random_device random;
  for (int attempt = 0; attempt < 10 && dir_.empty(); ++attempt) {
    const auto path = std::filesystem::temp_directory_path() / ("zant-tmux-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) dir_ = path.string();
  }
  if (dir_.empty()) return;
  // The socket lives in the private directory, so this server is apart from any other tmux server.
  socket_ = dir_ + "/tmux.sock";
  ok_ = true;
}

TmuxSession::~TmuxSession() {
  // Only a started session has a server to kill.
  if (started_) Run("kill-server");
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

// POSIX single quoting: each ' becomes '\'', so O'Brien becomes 'O'\''Brien'.
std::string TmuxSession::Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

std::string TmuxSession::Run(const std::string& tmux_args, int* status) {
  // -f /dev/null skips any user config. Standard error is thrown away, so failures show only in
  // status.
  return RunShell("tmux -S " + Quote(socket_) + " -f /dev/null " + tmux_args + " 2>/dev/null", status);
}

bool TmuxSession::Start(const std::string& shell_line, int cols, int lines) {
  if (!ok_ || started_) return false;
  // exec makes /bin/sh -c the pane's own process, so its exit status becomes the pane's dead
  // status.
  const std::string command = "cd " + Quote(dir_) + " && TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 exec /bin/sh -c " +
                              Quote(shell_line);
  int status = 0;
  // All commands go in one tmux call, separated by escaped semicolons. remain-on-exit keeps a dead
  // pane readable for Capture and WaitForExit.
  Run("start-server \\; set-option -g exit-empty off \\; set-option -g remain-on-exit on \\; "
      "set-option -g default-terminal tmux-256color \\; new-session -d -s zant -x " +
          std::to_string(cols) + " -y " + std::to_string(lines) + " " + Quote(command),
      &status);
  started_ = status == 0;
  return started_;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  // Each key is quoted on its own so tmux takes each as a separate key name.
  std::string args = "send-keys -t zant";
  for (const std::string& key : keys) args += " " + Quote(key);
  Run(args);
}

// -l sends the text literally, so words such as "Enter" are typed, not pressed.
void TmuxSession::SendText(const std::string& utf8) { Run("send-keys -t zant -l " + Quote(utf8)); }

bool TmuxSession::Shell(const std::string& line) {
  int status = 0;
  RunShell("cd " + Quote(dir_) + " && " + line, &status);
  return status == 0;
}

std::string TmuxSession::ShellOutput(const std::string& line, int& status) {
  std::string out;
  status = -1;
  // The braces let 2>&1 cover the whole line. The newline before } lets the line end in a comment
  // or without a semicolon.
  FILE* pipe = popen(("cd " + Quote(dir_) + " && { " + line + "\n} 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  // status stays -1 when the shell was ended by a signal.
  if (rc != -1 && WIFEXITED(rc)) status = WEXITSTATUS(rc);
  return out;
}

bool TmuxSession::Resize(int cols, int lines) {
  int status = 0;
  Run("resize-window -t zant -x " + std::to_string(cols) + " -y " + std::to_string(lines), &status);
  return status == 0;
}

bool TmuxSession::StartRecording(const std::string& name) {
  int status = 0;
  // -O copies only what the program writes. The cat command is quoted once for tmux's shell and
  // once for the outer one.
  Run("pipe-pane -O -t zant " + Quote("cat > " + Quote(dir_ + "/" + name)), &status);
  return status == 0;
}

// pipe-pane with no command closes the pipe.
void TmuxSession::StopRecording() { Run("pipe-pane -t zant"); }

std::string TmuxSession::Capture() { return Run("capture-pane -p -t zant"); }

std::string TmuxSession::Line(int row) {
  std::stringstream pane(Capture());
  std::string line;
  for (int r = 1; std::getline(pane, line); ++r) {
    if (r == row) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      return line;
    }
  }
  return {};
}

std::vector<StyledCell> TmuxSession::StyledRow(int row) {
  // tmux numbers pane lines from 0, so row 1 asks for -S 0 -E 0.
  const std::string r = std::to_string(row - 1);
  std::string line = Run("capture-pane -p -e -t zant -S " + r + " -E " + r);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return ParseStyledLine(line);
}

std::vector<std::vector<StyledCell>> TmuxSession::StyledScreen() {
  // The width comes from tmux so the padding follows a Resize. -N keeps trailing blanks in the
  // capture.
  const int cols = std::atoi(Format("#{pane_width}").c_str());
  return ParseStyledScreen(Run("capture-pane -p -e -N -t zant"), cols);
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Run("display-message -p -t zant " + Quote(format));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string last;
  for (;;) {
    // The text, on a screen that has stopped changing: a program that is
    // still drawing empties the keyboard before it waits, and a key sent
    // then would be lost (on a loaded machine, often).
    const std::string now = Capture();
    // Success needs the text in two identical captures about 60 ms apart.
    if (now.find(text) != std::string::npos && now == last) return true;
    // At the deadline the text alone is enough, settled or not.
    if (std::chrono::steady_clock::now() >= deadline) return now.find(text) != std::string::npos;
    last = now;
    std::this_thread::sleep_for(kSettleStep);
  }
}

bool TmuxSession::WaitForExit(int& status, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  status = -1;
  bool dead = false;
  for (;;) {
    const std::string state = Format("#{pane_dead}:#{pane_dead_status}");
    // A dead pane with no status yet ("1:") keeps polling; at the deadline it returns true with
    // status -1.
    dead = state.rfind("1:", 0) == 0;
    if (dead && state.size() > 2) {
      status = std::atoi(state.c_str() + 2);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return dead;
    std::this_thread::sleep_for(kPollStep);
  }
}

std::string TmuxSession::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TmuxSession::WaitForFile(const std::string& name, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Checks only that the file exists, not that writing to it has finished.
  while (!std::filesystem::exists(dir_ + "/" + name)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

std::string EnterZantToMainMenu(TmuxSession& tmux, const std::string& list_question,
                                std::chrono::milliseconds title_limit) {
  const auto missing = [&](const std::string& text) { return "no \"" + text + "\" on the screen:\n" + tmux.Capture(); };
  // Only the title gets title_limit; each later screen has WaitFor's 5-second default.
  if (!tmux.WaitFor("Hit Any Key", title_limit)) return missing("Hit Any Key");
  tmux.SendKeys({"Space"});
  if (!tmux.WaitFor("CHOOSE YOUR WORK FILE")) return missing("CHOOSE YOUR WORK FILE");
  tmux.SendKeys({"Enter"});
  if (!tmux.WaitFor(list_question)) return missing(list_question);
  tmux.SendKeys({"y"});
  if (!tmux.WaitFor("MAIN MENU")) return missing("MAIN MENU");
  return "";
}

}  // namespace zant::tests


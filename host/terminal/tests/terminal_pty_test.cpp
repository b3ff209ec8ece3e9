// The real back end on a pseudo-terminal: what one typed character costs.
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/terminal.h"

namespace zant::host::terminal {
namespace {

// Serves as one poll's timeout and, divided by 10, as the number of 10 ms polls a waiting loop
// makes, so either way a wait gives up after about 20 seconds.
constexpr int kGuardMs = 20000;  // only against a hang, never a measure

// The screen a field is typed into: a title bar, a blue form, an entry bar.
Video FormScreen() {
  Video video;
  // Rows and columns count from 1, and every cell starts as a space in the form's attribute.
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) video.At(row, col) = {' ', 0x1F};
  }
  for (int col = 1; col <= kCols; ++col) video.At(1, col) = {'=', 0x70};
  for (int col = 20; col < 50; ++col) video.At(6, col) = {' ', 0x70};
  video.At(25, 1) = {'F', 0x4E};
  // The cursor starts on the field's first cell, row 6 column 20; Child moves it along with each
  // letter.
  video.cursor = {6, 20, true, 6, 7};
  return video;
}

// Runs in the child, on the pseudo-terminal: presents the form, then one
// typed character after each "go", saying "done" after each picture.
[[noreturn]] void Child(int slave, int go, int done) {
  // The child gets a session of its own, with the slave as its controlling terminal and as its
  // standard input and output, so everything Terminal writes reaches the parent through the
  // master.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(error);
  if (!terminal) _exit(3);
  Video video = FormScreen();
  const std::string typed = "Sm";
  char token = 0;
  // Three pictures for two letters: i = 0 shows the empty form, i = 1 puts 'S' at column 20 with
  // the cursor at 21, and i = 2 puts 'm' at column 21 with the cursor at 22.
  for (size_t i = 0; i <= typed.size(); ++i) {
    if (i > 0) {
      video.At(6, 19 + static_cast<int>(i)) = {static_cast<uint8_t>(typed[i - 1]), 0x70};
      video.cursor.col = 20 + static_cast<int>(i);
    }
    terminal->Present(video);
    // The parent counts what reached the master before this 'd' as the picture's bytes, and
    // blocking on 'g' keeps the next picture out of that count.
    if (write(done, "d", 1) != 1 || read(go, &token, 1) != 1) _exit(4);
  }
  // _exit runs no destructors, so the terminal is closed here by hand, and the parent's waiting
  // loop drains what it writes then.
  terminal.reset();
  _exit(0);
}

TEST(TerminalPtyTest, TypedCharacterSendsAtMostSixteenBytes) {
  // Child sets TERM to this entry, so the test needs it installed.
  if (std::system("infocmp xterm-256color >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm-256color entry";
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) Child(slave, go[0], done[1]);
  // The parent keeps only the master; with its copy of the slave closed, the master can report a
  // hang-up once the child is gone.
  close(slave);
  // Non-blocking, so drain returns as soon as nothing more is waiting.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  // Bytes the terminal received for each picture.
  std::vector<size_t> sent;
  size_t bytes = 0;
  auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) bytes += static_cast<size_t>(n);
  };
  while (sent.size() < 3) {
    struct pollfd fds[2] = {{master, POLLIN, 0}, {done[0], POLLIN, 0}};
    ASSERT_GT(poll(fds, 2, kGuardMs), 0) << "the child stopped answering";
    drain();
    if (fds[1].revents & POLLIN) {
      char token = 0;
      ASSERT_EQ(read(done[0], &token, 1), 1);
      drain();  // all it wrote before saying so
      sent.push_back(bytes);
      bytes = 0;
      ASSERT_EQ(write(go[1], "g", 1), 1);
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      break;
    }
  }
  int status = 0;
  // This allows up to 200 polls of 100 ms while the child runs; draining meanwhile keeps the
  // closing terminal's writes from stalling on a full pseudo-terminal buffer.
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    struct pollfd fd = {master, POLLIN, 0};
    poll(&fd, 1, 100);
    drain();
  }
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(sent.size(), 3u);
  // The first picture draws the whole form, so it must cost more bytes than one row has cells.
  EXPECT_GT(sent[0], size_t{kCols});  // the whole picture
  EXPECT_LE(sent[1], 16u) << "first character typed";
  EXPECT_LE(sent[2], 16u) << "second character typed";
}

// Runs in the child: takes the terminal, shows the form, then crashes.
[[noreturn]] void CrashingChild(int slave, int sig) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(error);
  if (!terminal) _exit(3);
  terminal->Present(FormScreen());
  raise(sig);
  _exit(5);  // not reached: the signal ends the program
}

// A crash leaves the alternate screen and keypad mode and gives the tty its
// settings back, before the program dies of the signal.
TEST(TerminalPtyTest, CrashSignalsRestoreTheTerminal) {
  if (std::system("infocmp xterm-256color >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm-256color entry";
  for (const int sig : {SIGSEGV, SIGABRT}) {
    int master = -1, slave = -1;
    struct winsize size = {25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    // The settings are taken from the slave before the child changes anything; termios settings
    // belong to the terminal and not to a process, so they outlive the child and can be compared
    // after it dies.
    struct termios before {};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) CrashingChild(slave, sig);
    std::string out;
    int status = 0;
    // Up to kGuardMs / 10 polls of 10 ms while the child lives, collecting everything the master
    // delivers.
    for (int i = 0; i < kGuardMs / 10 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
      struct pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 10) > 0 && (fd.revents & POLLIN)) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
      }
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    struct termios after {};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    close(slave);
    close(master);
    // Exit code 5 would mean raise returned and the program went on; a death by the signal or any
    // other end passes this check.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << "signal " << sig;
    // The later sequences are looked for only after the alternate screen was entered, so each
    // restore found comes after the picture.
    const size_t picture = out.find("\033[?1049h");
    ASSERT_NE(picture, std::string::npos) << "signal " << sig;
    EXPECT_NE(out.find("\033[?1049l", picture), std::string::npos) << "alternate screen left, signal " << sig;
    EXPECT_NE(out.find("\033[?25h", picture), std::string::npos) << "cursor shown, signal " << sig;
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG)) << "signal " << sig;
  }
}

// A terminal that cannot show the screen is refused with the TERM to use.
TEST(TerminalPtyTest, UnusableTermIsRefusedNamingOneToUse) {
  struct Case {
    const char* term;
    const char* says;
  };
  // Each TERM is paired with the words its refusal must contain: one that cannot address the
  // cursor, one with no terminfo entry, and an empty one.
  for (const Case& c : {Case{"dumb", "\"dumb\" cannot place the cursor"},
                        Case{"no-such-terminal-here", "\"no-such-terminal-here\" is not known here"},
                        Case{"", "TERM is not set"}}) {
    int master = -1, slave = -1;
    struct winsize size = {25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      setenv("TERM", c.term, 1);
      unsetenv("TMUX");
      unsetenv("STY");
      std::string error;
      const bool opened = Terminal::Open(error) != nullptr;
      // The child writes whatever error Open left, then exits 0 only when it was refused, 1 when
      // it opened and 4 when the pipe write failed.
      if (write(said[1], error.data(), error.size()) < 0) _exit(4);
      _exit(opened ? 1 : 0);
    }
    // The parent closes its write end so the read below sees end of file when the child exits;
    // with that end open, the loop would never end.
    close(said[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(said[0]);
    close(slave);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "TERM=" << c.term << " was taken";
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("TERM=xterm-256color"), std::string::npos) << error;
  }
}

// A Latin-1 locale, made for the test in a directory of its own.
std::string MakeLatin1Locale(const std::string& dir) {
  // localedef compiles en_US with the ISO-8859-1 character map into dir; the function returns the
  // locale's name, or an empty string when that fails.
  const std::string name = "en_US.ISO-8859-1";
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" + dir + "/" + name + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? name : "";
}

// Under a Latin-1 locale the box lines come from the terminal's line set,
// letters in their Latin-1 bytes, and a typed Latin-1 letter is its key.
TEST(TerminalPtyTest, Latin1LocaleDrawsBoxLinesAndReadsItsLetters) {
  if (std::system("infocmp xterm-256color >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm-256color entry";
  char dir_template[] = "/tmp/zant_locale_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string locale = MakeLatin1Locale(dir);
  if (locale.empty()) {
    std::system(("rm -rf '" + dir + "'").c_str());
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  int said[2];
  ASSERT_EQ(pipe(said), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    // LOCPATH makes the C library look for locales in the scratch directory, where LC_ALL then
    // finds the one just made.
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", locale.c_str(), 1);
    std::string error;
    std::unique_ptr<Terminal> terminal = Terminal::Open(error);
    if (!terminal) _exit(3);
    Video video = FormScreen();
    video.At(3, 1) = {0xC9, 0x1F};  // ╔
    video.At(3, 2) = {0xCD, 0x1F};  // ═
    video.At(3, 3) = {0x82, 0x1F};  // é
    terminal->Present(video);
    const std::optional<Key> key = terminal->ReadKey(kGuardMs);
    // These are the key's ascii and scan bytes, or 0 and 0xFF when no key came in time.
    const uint8_t answer[2] = {key ? key->ascii : uint8_t{0}, key ? key->scan : uint8_t{0xFF}};
    if (write(said[1], answer, 2) != 2) _exit(4);
    terminal.reset();
    _exit(0);
  }
  close(said[1]);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string out;
  auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  };
  // The picture first, then the key: ü as Latin-1 sends it.
  for (int i = 0; i < kGuardMs / 10 && out.find("\xE9") == std::string::npos; ++i) {
    struct pollfd fd = {master, POLLIN, 0};
    poll(&fd, 1, 10);
    drain();
  }
  ASSERT_EQ(write(master, "\xFC", 1), 1);
  uint8_t answer[2] = {0, 0};
  ASSERT_EQ(read(said[0], answer, 2), 2);
  int status = 0;
  for (int i = 0; i < kGuardMs / 10 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    struct pollfd fd = {master, POLLIN, 0};
    poll(&fd, 1, 10);
    drain();
  }
  drain();
  close(said[0]);
  close(slave);
  close(master);
  // The locale directory is removed before the asserts, which would return early on a failure.
  std::system(("rm -rf '" + dir + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(int{answer[0]}, 0x81) << "ü is CP437 81h";
  EXPECT_NE(out.find("\033(0lq\033(B\xE9"), std::string::npos) << "line set, then é in one byte";
  EXPECT_EQ(out.find("\xE2\x95"), std::string::npos) << "no UTF-8 box characters";
}

}  // namespace
}  // namespace zant::host::terminal

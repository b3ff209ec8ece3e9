#include "host/printer/printer_channel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zant::host {
namespace {

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

constexpr int kWaitSliceMs = 100;

PrinterWaitHook g_wait_hook = nullptr;

// Writes that the printer cannot take at once come back (EAGAIN), and the
// wait for it is Write's own (opened blocking first: a FIFO waits for its
// reader as before).
void WaitInPoll(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A closed reader must become a write error, not the end of the program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction previous_ {};
};

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

PrinterTarget ParsePrinterSetting(std::string_view setting) {
  if (setting.find_first_not_of(" \t") == std::string_view::npos) setting = kDefaultPrinter;
  PrinterTarget target;
  if (setting.front() == '|') {
    target.pipe = true;
    target.command = SplitWords(setting.substr(1));
  } else {
    target.path = std::string(setting);
  }
  return target;
}

std::string PrinterSettingFromEnvironment() {
  const char* value = std::getenv(kPrinterVariable);
  return value ? std::string(value) : std::string();
}

void SetPrinterWaitHook(PrinterWaitHook hook) { g_wait_hook = hook; }

PrinterChannel::~PrinterChannel() { Close(); }

PrinterStatus PrinterChannel::Open(const PrinterTarget& target) {
  Close();
  problem_.clear();
  first_failure_ = PrinterStatus::kOk;
  if (!target.pipe) {
    name_ = target.path;
    fd_ = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) {
      problem_ = "cannot open " + name_ + ": " + std::strerror(errno);
      return PrinterStatus::kCannotOpen;
    }
    WaitInPoll(fd_);
    return PrinterStatus::kOk;
  }
  name_ = Joined(target.command);
  if (target.command.empty()) {
    problem_ = "no printer command given";
    return PrinterStatus::kCannotOpen;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    problem_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    return PrinterStatus::kCannotOpen;
  }
  // The command reads the run on its standard input; what it says would
  // land on the screen, so its output goes nowhere.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& word : target.command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (failed != 0) {
    ::close(ends[1]);
    problem_ = "cannot start " + target.command.front() + ": " + std::strerror(failed);
    return PrinterStatus::kCannotOpen;
  }
  child_ = pid;
  fd_ = ends[1];
  WaitInPoll(fd_);
  return PrinterStatus::kOk;
}

PrinterStatus PrinterChannel::Write(std::string_view bytes) {
  if (fd_ < 0) {
    if (problem_.empty()) problem_ = "the printer is not open";
    return PrinterStatus::kNotOpen;
  }
  IgnoreSigpipe guard;
  auto looked_after = std::chrono::steady_clock::now();
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The printer is busy: the screen is looked after meanwhile, also
        // when it takes a little now and then.
        struct pollfd out = {fd_, POLLOUT, 0};
        ::poll(&out, 1, kWaitSliceMs);
        const auto now = std::chrono::steady_clock::now();
        if (g_wait_hook != nullptr && now - looked_after >= std::chrono::milliseconds(kWaitSliceMs)) {
          g_wait_hook();
          looked_after = now;
        }
        continue;
      }
      problem_ = "cannot write to " + name_ + ": " + std::strerror(errno);
      if (first_failure_ == PrinterStatus::kOk) first_failure_ = PrinterStatus::kWriteFailed;
      return PrinterStatus::kWriteFailed;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return PrinterStatus::kOk;
}

PrinterStatus PrinterChannel::Close() {
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && child_ < 0 && first_failure_ == PrinterStatus::kOk) {
      problem_ = "cannot write to " + name_ + ": " + std::strerror(errno);
      first_failure_ = PrinterStatus::kWriteFailed;
    }
    fd_ = -1;
  }
  if (child_ > 0) {
    int wait_status = 0;
    pid_t got = -1;
    do {
      got = ::waitpid(child_, &wait_status, 0);
    } while (got < 0 && errno == EINTR);
    child_ = -1;
    const bool succeeded = got > 0 && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    // A command that failed explains a broken pipe better than the write
    // that met it, whichever of the two came first.
    const bool explains = first_failure_ == PrinterStatus::kOk || first_failure_ == PrinterStatus::kWriteFailed;
    if (!succeeded && explains) {
      if (got > 0 && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 127) {
        problem_ = name_ + " could not run";
      } else if (got > 0 && WIFEXITED(wait_status)) {
        problem_ = name_ + " failed with status " + std::to_string(WEXITSTATUS(wait_status));
      } else {
        problem_ = name_ + " ended abnormally";
      }
      first_failure_ = PrinterStatus::kCommandFailed;
    }
  }
  const PrinterStatus outcome = first_failure_;
  first_failure_ = PrinterStatus::kOk;
  return outcome;
}

}  // namespace zant::host

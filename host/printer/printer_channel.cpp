#include "host/printer/printer_channel.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/ignore_sigpipe.h"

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

PrinterWaitHook g_wait_hook = nullptr;

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// What a command said, in one line: its lines joined, control characters
// dropped, cut to a length a message box can hold.
constexpr size_t kMostSaid = 4096;
constexpr size_t kMostWords = 300;

std::string FirstWords(const std::string& said) {
  std::string words;
  for (const char c : said) {
    const bool end_of_line = c == '\n' || c == '\r';
    if (end_of_line || static_cast<unsigned char>(c) < 32) {
      if (end_of_line && !words.empty() && words.back() != ' ') words += "; ";
      continue;
    }
    words += c;
  }
  while (!words.empty() && (words.back() == ' ' || words.back() == ';')) words.pop_back();
  if (words.size() > kMostWords) words = words.substr(0, kMostWords - 3) + "...";
  return words;
}

// True when `title` should be added to an lp command line that has none
// (the queue would otherwise list every run as "(stdin)").
bool NamesItsJob(const std::vector<std::string>& words, const std::string& title) {
  if (title.empty() || !IsLpCommand(words)) return false;
  for (const std::string& word : words) {
    if (word.starts_with("-t")) return false;
  }
  return true;
}

}  // namespace

bool IsLpCommand(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string& program = words.front();
  const size_t slash = program.rfind('/');
  return (slash == std::string::npos ? program : program.substr(slash + 1)) == "lp";
}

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
    // A device is never made: a name under /dev that is missing is a
    // printer that is not plugged in, and a file made there would take
    // every run and print nothing.
    const bool device = target.path.starts_with("/dev/");
    const int create = device ? 0 : O_CREAT;
    // Never blocking: a printer that takes no data must not freeze the
    // screen (see Write).
    fd_ = ::open(target.path.c_str(), O_WRONLY | create | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd_ < 0) {
      if (device && errno == ENOENT) {
        problem_ = "the printer " + name_ + " is not connected (no such device)";
      } else if (errno == ENXIO) {
        problem_ = name_ + " is not ready: nothing reads from it";
      } else {
        problem_ = "cannot open " + name_ + ": " + std::strerror(errno);
      }
      return PrinterStatus::kCannotOpen;
    }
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
  // What the command says about a failure is kept for the message, never
  // shown on the screen it would spoil.
  int says[2];
  if (::pipe2(says, O_CLOEXEC) != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    problem_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    return PrinterStatus::kCannotOpen;
  }
  // The command reads the run on its standard input; its output goes nowhere.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, says[1], 2);
  std::vector<std::string> words = target.command;
  if (NamesItsJob(words, target.title)) {
    words.push_back("-t");
    words.push_back(target.title);
  }
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  ::close(says[1]);
  if (failed != 0) {
    ::close(ends[1]);
    ::close(says[0]);
    problem_ = "cannot start " + target.command.front() + ": " + std::strerror(failed);
    // Without CUPS there is no default printer at all: say what to do.
    if (failed == ENOENT && IsLpCommand(target.command)) {
      problem_ += " (CUPS's lp is not installed: install cups-client, or name the printer in ZANT_PRINTER)";
    }
    return PrinterStatus::kCannotOpen;
  }
  child_ = pid;
  fd_ = ends[1];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  says_ = says[0];
  return PrinterStatus::kOk;
}

PrinterStatus PrinterChannel::Write(std::string_view bytes) {
  if (fd_ < 0) {
    if (problem_.empty()) problem_ = "the printer is not open";
    return PrinterStatus::kNotOpen;
  }
  IgnoreSigpipe guard;
  int waited_ms = 0;
  auto looked_after = std::chrono::steady_clock::now();
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      const bool idle = ::poll(&ready, 1, kWaitSliceMs) == 0;
      // The screen is looked after meanwhile (a resize repaints, keys are
      // gathered), also when the printer takes a little now and then.
      const auto now = std::chrono::steady_clock::now();
      if (g_wait_hook != nullptr && now - looked_after >= std::chrono::milliseconds(kWaitSliceMs)) {
        g_wait_hook();
        looked_after = now;
      }
      // Taking nothing at all: the caller says whether to go on waiting.
      if (idle) {
        waited_ms += kWaitSliceMs;
        if (waiting_ && !waiting_(waited_ms)) {
          problem_ = name_ + " took no data for " + std::to_string(waited_ms / 1000) + " s; the run was stopped";
          if (first_failure_ == PrinterStatus::kOk) first_failure_ = PrinterStatus::kWriteFailed;
          return PrinterStatus::kWriteFailed;
        }
      }
      continue;
    }
    if (done < 0) {
      if (errno == EINTR) continue;
      problem_ = "cannot write to " + name_ + ": " + std::strerror(errno);
      if (first_failure_ == PrinterStatus::kOk) first_failure_ = PrinterStatus::kWriteFailed;
      return PrinterStatus::kWriteFailed;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
    waited_ms = 0;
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
  std::string said;
  if (says_ >= 0) {
    // Until the command ends: it may say a great deal before it does, and
    // the screen is looked after while it takes its time.
    char block[512];
    for (;;) {
      pollfd ready{says_, POLLIN, 0};
      if (::poll(&ready, 1, kWaitSliceMs) == 0) {
        if (g_wait_hook != nullptr) g_wait_hook();
        continue;
      }
      const ssize_t got = ::read(says_, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (said.size() < kMostSaid) said.append(block, static_cast<size_t>(got));
    }
    ::close(says_);
    says_ = -1;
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
      if (const std::string words = FirstWords(said); !words.empty()) {
        problem_ = name_ + ": " + words;
      } else if (got > 0 && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 127) {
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

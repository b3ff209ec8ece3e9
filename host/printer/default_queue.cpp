/*
 * Chooses how to print when no printer is configured, by running lpstat and lpoptions without a
 * shell and reading their answers. OutputOf runs a command and gathers its standard output.
 * DefaultQueueOf and IsRawQueue parse those answers, and DefaultPrinterSetting chains them,
 * falling back to the raw lp route whenever a step gives no answer. ActualSizeOptions separately
 * builds the lp options for a page size.
 */
#include "host/printer/default_queue.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>

extern char** environ;

namespace zant::host {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

struct Paper {
  const char* name;
  double width_mm;
  double height_mm;
};

// The papers CUPS knows by name that the sheets and reports use.
constexpr Paper kPapers[] = {
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"A4", 210, 297}, {"A5", 148, 210},
    {"Env10", 104.775, 241.3}, {"DL", 110, 220},       {"C5", 162, 229}, {"C6", 114, 162},
};

// Sizes within 1 mm either way count as equal.
bool Near(double a, double b) { return std::fabs(a - b) < 1.0; }

}  // namespace

std::string DefaultQueueOf(std::string_view lpstat_output) {
  // "system default destination: office" (or "no system default ...").
  constexpr std::string_view kLead = "system default destination:";
  const size_t at = lpstat_output.find(kLead);
  if (at == std::string_view::npos) return "";
  std::string_view rest = lpstat_output.substr(at + kLead.size());
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  rest.remove_prefix(start);
  // Example: "system default destination: office\n" gives "office"; the name ends at the first
  // blank or line end.
  return std::string(rest.substr(0, rest.find_first_of(" \t\r\n")));
}

bool IsRawQueue(std::string_view lpoptions_output) {
  const std::string lower = Lower(lpoptions_output);
  const size_t model = lower.find("printer-make-and-model=");
  if (model == std::string::npos) return false;
  // Only the make-and-model value, up to its closing quote, is searched, so "raw" elsewhere in the
  // options does not count; "printer-make-and-model='Local Raw Printer'" is raw.
  const size_t end = lower.find('\'', lower.find('\'', model) + 1);
  return lower.substr(model, end == std::string::npos ? std::string::npos : end - model).find("raw") !=
         std::string::npos;
}

std::optional<std::string> OutputOf(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  int ends[2];
  // O_CLOEXEC keeps both ends out of the child; the dup2 below hands it the write end as
  // descriptor 1 only.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed before reading, so read sees end of file once the child's
  // copy is gone. All output is read before waitpid, so the child never stays blocked on a full
  // pipe while the parent waits.
  close(ends[1]);
  std::string output;
  if (failed == 0) {
    char block[4096];
    for (;;) {
      const ssize_t got = read(ends[0], block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      output.append(block, static_cast<size_t>(got));
    }
  }
  close(ends[0]);
  if (failed != 0) return std::nullopt;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A command that could not be spawned, was ended by a signal or exited non-zero yields no
  // answer.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::string DefaultPrinterSetting() {
  const std::string raw = "|lp -o raw";
  const std::optional<std::string> lpstat = OutputOf({"lpstat", "-d"});
  const std::string queue = lpstat ? DefaultQueueOf(*lpstat) : "";
  if (queue.empty()) return raw;
  const std::optional<std::string> options = OutputOf({"lpoptions", "-p", queue});
  if (!options || IsRawQueue(*options)) return raw;
  return "pdf|lp";
}

std::vector<std::string> ActualSizeOptions(double width_mm, double height_mm) {
  std::string media;
  for (const Paper& paper : kPapers) {
    if ((Near(width_mm, paper.width_mm) && Near(height_mm, paper.height_mm)) ||
        (Near(width_mm, paper.height_mm) && Near(height_mm, paper.width_mm))) {
      media = paper.name;
      break;
    }
  }
  if (media.empty()) {
    char custom[64];
    // With no named paper, 100 x 150 gives "Custom.100.0x150.0mm".
    std::snprintf(custom, sizeof custom, "Custom.%.1fx%.1fmm", width_mm, height_mm);
    media = custom;
  }
  return {"-o", "media=" + media, "-o", "print-scaling=none"};
}

}  // namespace zant::host

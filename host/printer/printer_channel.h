// The printer ("LPT1:") on a Linux host. ZANT_PRINTER names a device or a
// file (each run is appended to it, as pages pile up on a printer), or
// "|command" to pipe each print run into a command. Unset or empty means
// "|lp -o raw". The command is split into words at blanks and started
// without a shell, so no shell metacharacter (quotes, ">", ";", "$") has
// any meaning in it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zant::host {

inline constexpr const char* kPrinterVariable = "ZANT_PRINTER";
inline constexpr std::string_view kDefaultPrinter = "|lp -o raw";

// Where a print run goes, as read from the setting.
struct PrinterTarget {
  bool pipe = false;
  std::string path;                  // device or file, when !pipe
  std::vector<std::string> command;  // program and arguments, when pipe
  // The job's name in the print queue ("ZANT labels CLUB"): given to lp as
  // its -t when the command does not name the job itself.
  std::string title;
};

// True when a printer command runs CUPS's lp (by any path): its options
// (a job title, the paper) may be added for it.
bool IsLpCommand(const std::vector<std::string>& words);

// An empty setting gives the default printer.
PrinterTarget ParsePrinterSetting(std::string_view setting);
// The value of ZANT_PRINTER ("" when unset).
std::string PrinterSettingFromEnvironment();

enum class PrinterStatus {
  kOk = 0,
  kNotOpen,        // nothing to write to (never opened, or it failed)
  kCannotOpen,     // the device or file cannot be opened, or the command not started
  kWriteFailed,    // a write failed (the command went away, the device refused)
  kCommandFailed,  // the command ended with a failure status
};

// Called about ten times a second while the printer does not take what is
// written, so that the screen stays alive (a resize repaints, keys are
// gathered); the program's terminal sets it. nullptr: nothing to do.
using PrinterWaitHook = void (*)();
void SetPrinterWaitHook(PrinterWaitHook hook);

// One print run: opened, written, closed. Closing waits for the command.
class PrinterChannel {
 public:
  PrinterChannel() = default;
  ~PrinterChannel();
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // Called while the printer takes no data, with how long it has waited:
  // true to wait on, false to stop the run (F1). Unset, it waits for ever.
  using Waiting = std::function<bool(int waited_ms)>;
  void SetWaiting(Waiting waiting) { waiting_ = std::move(waiting); }
  static constexpr int kWaitSliceMs = 100;

  PrinterStatus Open(const PrinterTarget& target);
  // Everything or a failure; a failure closes nothing, the caller does.
  PrinterStatus Write(std::string_view bytes);
  // kOk, or the first failure of the run (a write, or the command's end).
  PrinterStatus Close();
  bool IsOpen() const { return fd_ >= 0; }
  // True while the run goes into a command (each Close makes one job).
  bool IsCommand() const { return child_ > 0; }
  // Plain words about the last failure, e.g. "cannot start lp: No such
  // file or directory", or what a failed command said itself ("lp -o raw:
  // lp: The printer or class does not exist.").
  const std::string& Problem() const { return problem_; }

 private:
  int fd_ = -1;
  int says_ = -1;  // the command's standard error
  pid_t child_ = -1;
  std::string name_;
  std::string problem_;
  PrinterStatus first_failure_ = PrinterStatus::kOk;
  Waiting waiting_;
};

}  // namespace zant::host

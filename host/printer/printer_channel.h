// The printer ("LPT1:") on a Linux host. ZANT_PRINTER names a device or a
// file (each run is appended to it, as pages pile up on a printer), or
// "|command" to pipe each print run into a command. Unset or empty means
// "|lp -o raw". The command is split into words at blanks and started
// without a shell, so no shell metacharacter (quotes, ">", ";", "$") has
// any meaning in it.
#pragma once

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
};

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

  PrinterStatus Open(const PrinterTarget& target);
  // Everything or a failure; a failure closes nothing, the caller does.
  PrinterStatus Write(std::string_view bytes);
  // kOk, or the first failure of the run (a write, or the command's end).
  PrinterStatus Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Plain words about the last failure, e.g. "cannot start lp: No such
  // file or directory".
  const std::string& Problem() const { return problem_; }

 private:
  int fd_ = -1;
  pid_t child_ = -1;
  std::string name_;
  std::string problem_;
  PrinterStatus first_failure_ = PrinterStatus::kOk;
};

}  // namespace zant::host

// "zant <command> [options]": the commands that run without the screens.
// Messages go to the error stream; the exit status says how it went.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/machine.h"

namespace zant::shell {

// Exit statuses of the commands.
inline constexpr int kCommandOk = 0;
inline constexpr int kCommandFailed = 1;        // nothing was changed
inline constexpr int kCommandUsage = 2;         // the command line is wrong
inline constexpr int kCommandIncomplete = 3;    // imported, but rows were refused or skipped

struct CommandStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// True when the arguments ask for a command rather than the full screen.
inline bool IsCommandLine(int argc) { return argc > 1; }

// `args` without the program's name.
int RunCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams io);

}  // namespace zant::shell

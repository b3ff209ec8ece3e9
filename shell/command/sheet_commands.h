// "zant labels", "zant cards", "zant envelopes" and "zant sheets": labels,
// cards and envelopes as PDF, and the catalogue of sheets.
#pragma once

#include <string>
#include <vector>

#include "host/dos.h"
#include "host/machine.h"
#include "shell/command/command_line.h"

namespace zant::shell {

int LabelsCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams& io);
int CardsCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams& io);
int EnvelopesCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time,
                     CommandStreams& io);
int SheetsCommand(host::Dos& dos, CommandStreams& io);

}  // namespace zant::shell

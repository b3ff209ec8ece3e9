// The words of a command line: what each command is given, and the usage
// text every wrong command line is answered with.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/command/command_line.h"

namespace zant::shell {

extern const std::string_view kUsage;
extern const std::string_view kHelp;

// One parsed command line: the words, and each option with its value.
struct Parsed {
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
};

// The arguments from `from` on. "--name=value" and "--name value" are one
// option when the option takes a value.
Parsed Parse(const std::vector<std::string>& args, size_t from);

bool Has(const Parsed& parsed, std::string_view name);
// The last value given to an option.
std::optional<std::string> Value(const Parsed& parsed, std::string_view name);
// False with `error` set when an option is not among `known` (or --help).
bool OnlyKnownOptions(const Parsed& parsed, std::initializer_list<std::string_view> known, std::string& error);

// The error and the usage on the error stream: kCommandUsage.
int Usage(CommandStreams& io, const std::string& error);

}  // namespace zant::shell

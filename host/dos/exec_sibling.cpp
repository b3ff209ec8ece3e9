/*
 * Runs another program from the running executable's own directory, found through /proc/self/exe,
 * replacing the current process. It returns only on failure, with an errno value.
 */
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/system.h"

namespace zant::host {

std::optional<std::string> ExecutableDirectory() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // A length that fills the buffer may have been cut short, so it counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  // An executable in "/" keeps "/" as its directory.
  return path.substr(0, slash == 0 ? 1 : slash);
}

int ExecSibling(std::string_view program_name, const std::vector<std::string>& arguments) {
  // Only a bare name is accepted, so the program always comes from the executable's own directory.
  if (program_name.empty() || program_name.find('/') != std::string_view::npos) return EINVAL;
  const std::optional<std::string> directory = ExecutableDirectory();
  if (!directory) return ENOENT;
  std::string program = *directory;
  if (program.back() != '/') program += '/';
  program += program_name;
  std::vector<char*> argv;
  argv.push_back(program.data());
  // execv takes non-const char pointers. The copies give writable strings that live until the
  // call.
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  return errno;
}

}  // namespace zant::host

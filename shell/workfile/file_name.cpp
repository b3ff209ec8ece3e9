/*
 * Upper-cases the typed name, falls back to the default list name when nothing was typed, and lets
 * the list naming rule give the ".LST" file and base names; the drive is taken from a leading
 * letter and colon.
 */
#include "shell/workfile/file_name.h"

#include "data/list_names.h"
#include "host/ascii_case.h"

namespace zant::shell {

CompletedName CompleteFileName(std::string_view typed) {
  std::string name(typed);
  host::AsciiUpperInPlace(name);
  if (name.empty()) name = kDefaultListName;
  CompletedName out;
  out.base_name = data::ListBaseName(name);
  out.file_name = data::ListFamilyFile(out.base_name, data::kListExtension);
  return out;
}

std::string DriveOf(std::string_view file_name, std::string_view current_drive) {
  if (file_name.size() >= 2 && file_name[1] == ':') return std::string(1, file_name[0]);
  return std::string(current_drive);
}

}  // namespace zant::shell

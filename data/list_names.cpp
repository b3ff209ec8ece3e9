/*
 * Derives a list's base name and its family file names from a path, looking only at the last path
 * component and matching extensions without regard to case. ListBaseName strips ".LST" or else the
 * last extension, and ListFamilyFile appends an extension. ListFileOfMember maps any file of a
 * family back to its ".LST" by checking its extension against the family table.
 */
#include "data/list_names.h"
#include "host/ascii_case.h"

#include <array>

namespace zant::data {
namespace {

// Only extensions listed here make a file count as a family member, both for ListFileOfMember and
// for the refusals in output planning.
constexpr std::array<std::string_view, 12> kFamilyExtensions = {
    kListExtension,       kNameIndexExtension,          kNumberIndexExtension,
    kBackupExtension,     kOldListExtension,            kCleanedListExtension,
    kImportReportExtension,
    kSuccessorExtension,  kNameIndexSuccessorExtension, kNumberIndexSuccessorExtension,
    kRoughMergeExtension, kDuplicateIndexExtension,
};

bool SameLetters(std::string_view a, std::string_view b) { return host::EqualIgnoringAsciiCase(a, b); }

// Where the last path component begins: after the last separator or drive.
size_t LastComponent(std::string_view name) {
  // The colon counts as a separator, so a drive prefix such as "b:" is never taken as part of a
  // name.
  const size_t separator = name.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// Where the last component's extension begins, or npos.
size_t ExtensionStart(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A full stop before the last component belongs to a folder: "my.lists/club" has no extension.
  return dot == std::string_view::npos || dot < LastComponent(name) ? std::string_view::npos : dot;
}

}  // namespace

std::string ListBaseName(std::string_view name) {
  const size_t component = LastComponent(name);
  // The length test keeps the matched ".LST" inside the last component; "x.lst.lst" loses only the
  // final one.
  if (name.size() >= component + kListExtension.size() &&
      SameLetters(name.substr(name.size() - kListExtension.size()), kListExtension)) {
    return std::string(name.substr(0, name.size() - kListExtension.size()));
  }
  // Passing npos to substr keeps the whole name when there is no extension.
  return std::string(name.substr(0, ExtensionStart(name)));
}

std::string ListFamilyFile(std::string_view base, std::string_view extension) {
  return std::string(base) + std::string(extension);
}

std::string ListFileName(std::string_view name) { return ListFamilyFile(ListBaseName(name), kListExtension); }

std::string ListFileOfMember(std::string_view file_name) {
  const size_t dot = ExtensionStart(file_name);
  // A name without an extension belongs to no list.
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = file_name.substr(dot);
  for (const std::string_view member : kFamilyExtensions) {
    if (SameLetters(extension, member)) return ListFamilyFile(file_name.substr(0, dot), kListExtension);
  }
  return {};
}

}  // namespace zant::data

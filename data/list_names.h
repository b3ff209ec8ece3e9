// The one rule for the names of a list's files. A list is known by its base
// name (drive, path and name without extension); its address file, index
// files, backups and temporaries are that base followed by an extension of
// the family below. Only the last path component decides: a full stop in a
// folder name means nothing, and a name that merely contains ".LST" is not
// cut there. Every family extension has four characters, so two lists with
// different base names never share a file.
#pragma once

#include <string>
#include <string_view>

namespace zant::data {

inline constexpr std::string_view kListExtension = ".LST";
inline constexpr std::string_view kNameIndexExtension = ".NAM";
inline constexpr std::string_view kNumberIndexExtension = ".NUM";
inline constexpr std::string_view kBackupExtension = ".BAK";
inline constexpr std::string_view kOldListExtension = ".OLD";
inline constexpr std::string_view kCleanedListExtension = ".TMP";
// The report of the last import into the list.
inline constexpr std::string_view kImportReportExtension = ".IMP";
// A complete copy on its way to replacing a file of the family.
inline constexpr std::string_view kSuccessorExtension = ".$$$";
// Complete index files on their way to replacing ".NAM" and ".NUM".
inline constexpr std::string_view kNameIndexSuccessorExtension = ".$NM";
inline constexpr std::string_view kNumberIndexSuccessorExtension = ".$NU";
// A toolbox job's working files, kept in the family of the list whose lock
// the job holds so that jobs on other lists never meet them: a merge's
// rough merge, and the duplicate index of merge and file maintenance.
inline constexpr std::string_view kRoughMergeExtension = ".$RN";
inline constexpr std::string_view kDuplicateIndexExtension = ".$NX";

// The base name of the list a name stands for: a last component ending in
// ".LST" (any case) loses it; otherwise the last component loses its
// extension (from its last full stop), if it has one. Letters are kept as
// given. "b:mylist.txt" -> "b:mylist"; "x.lst.lst" -> "x.lst";
// "my.lists/club" -> "my.lists/club".
std::string ListBaseName(std::string_view name);

// A file of the family of `base`: base + extension.
std::string ListFamilyFile(std::string_view base, std::string_view extension);

// The list's address file: ListBaseName(name) + ".LST".
std::string ListFileName(std::string_view name);

// The address file of the list whose family `file_name` belongs to (judged
// by its extension), or "" for a file that belongs to no list.
std::string ListFileOfMember(std::string_view file_name);

}  // namespace zant::data

// DOS names on the host file system. '\' and '/' both separate; an existing
// component is matched case-insensitively (an exact match wins); a last
// component that does not exist keeps the letters it was given. "C:" and
// names without a drive are the host file system (relative names start at
// the current directory); another letter exists only while
// ZANT_DRIVE_<letter> names a directory, which is then that drive's root
// and its current directory.
#pragma once

#include <string>
#include <string_view>

namespace zant::host::dos_detail {

// Drive number as DOS counts it (1 = A); 0 means the current drive.
int DriveOfName(std::string_view name);

// The directory that stands for a drive: 0 and the root; 15 for a letter
// that is not mapped; 21 for a mapped directory that is missing (like a
// drive with its door open).
struct DriveRoot {
  int status = 0;
  std::string root;  // "" for the host drive C
};
DriveRoot RootOfDrive(int drive);

struct ResolvedName {
  int status = 0;    // 0, or 3 (path not found), 15 or 21 for the drive
  std::string host;  // the host path, valid when status is 0
  int drive = 3;     // the drive the name lives on
};
// The name must already be cut; an empty name stands for the current
// directory of its drive.
ResolvedName ResolveName(std::string_view name);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Flushes the folder holding a host path (fsync), no fault counted: 0 or
// the code.
int FlushFolderOf(const std::string& host_path);

}  // namespace zant::host::dos_detail

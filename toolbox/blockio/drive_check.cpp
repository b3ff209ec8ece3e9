#include "toolbox/blockio/drive_check.h"

#include <cstdlib>
#include <string>

namespace zant::toolbox {
namespace {

constexpr std::string_view kProbeName = "ZANTCHK.$$$";

// The drive answers when its directory can be listed and a file written
// into it and removed again.
bool ReadsAndWrites(host::Dos& dos, char drive) {
  const std::string root = std::string(1, drive) + ":";
  const int found = dos.FindFirst(root + "*.*", 0);
  if (found != host::kDosOk && found != host::kDosNoMoreFiles && found != host::kDosFileNotFound) return false;
  const std::string probe = root + std::string(kProbeName);
  host::Handle handle = -1;
  if (dos.CreateFile(probe, 0, handle) != host::kDosOk) return false;
  const char byte = 'Z';
  uint32_t put = 0;
  int status = 0;
  dos.WriteBlock(handle, &byte, 1, put, status);
  dos.CloseFile(handle);
  const bool deleted = dos.DeleteFile(probe) == host::kDosOk;
  return status == 0 && put == 1 && deleted;
}

}  // namespace

int DriveCheck(host::Dos& dos, std::string_view letter) {
  if (letter.empty()) return kDriveNoSuchDrive;
  const char drive = static_cast<char>(letter[0] & ~0x20);
  // Only the two diskette drives are backup drives.
  if (drive != 'A' && drive != 'B') return kDriveNoSuchDrive;
  const std::string variable = std::string("ZANT_DRIVE_") + drive;
  const char* mapped = std::getenv(variable.c_str());
  if (mapped == nullptr || *mapped == '\0') return kDriveNoSuchDrive;
  if (!dos.HostPath(std::string(1, drive) + ":")) return kDriveOpenDoor;
  return ReadsAndWrites(dos, drive) ? kDriveReady : kDriveBadDisk;
}

}  // namespace zant::toolbox

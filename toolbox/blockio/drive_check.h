// The test of the backup drive. Only A: and B: are backup drives; each
// exists when ZANT_DRIVE_<letter> names a directory.
#pragma once

#include <string_view>

#include "host/dos.h"

namespace zant::toolbox {

enum DriveStatus : int {
  kDriveReady = 0,
  kDriveBadDisk = 1,   // mapped directory cannot be read and written
  kDriveOpenDoor = 2,  // mapped directory is missing
  kDriveNoSuchDrive = 3,
};

// Status of the drive named by the first character of `letter`.
int DriveCheck(host::Dos& dos, std::string_view letter);

}  // namespace zant::toolbox

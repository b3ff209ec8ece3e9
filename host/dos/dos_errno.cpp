/*
 * Translates host errno values into the DOS status codes that the services return, and turns DOS
 * statuses back into short messages for people. Many errno values fold into one DOS code, so the
 * translation cannot be reversed. DosStatusText gives the message for the DOS code, not for the
 * host error behind it.
 */
#include "host/dos/dos_errno.h"

#include <cerrno>
#include <string>

#include "host/dos.h"

namespace zant::host::dos_detail {

// Any errno not listed, 0 included, becomes kDosGeneralFailure. EEXIST and ENOTEMPTY both read as
// access denied, not as file exists.
int DosStatusFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
      return kDosAccessDenied;
    case EBADF:
      return kDosBadHandle;
    case EXDEV:
      return kDosNotSameDevice;
    // On Linux EWOULDBLOCK is the same value as EAGAIN, so both land here; a refused non-blocking
    // flock arrives as this value.
    case EWOULDBLOCK:
      return kDosLockViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosWriteFault;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ETIMEDOUT:
      return kDosNotReady;
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace zant::host::dos_detail

namespace zant::host {

std::string DosStatusText(int status) {
  switch (status) {
    case -1:  // DOS's short write: the disk is full
    case kDosWriteFault:
      return "No space left on device";
    case kDosFileNotFound:
      return "No such file";
    case kDosPathNotFound:
      return "No such folder, or the name is too long";
    case kDosTooManyFiles:
      return "Too many open files";
    case kDosAccessDenied:
      return "Permission denied";
    case kDosNotSameDevice:
      return "Not on the same device";
    case kDosBadDrive:
      return "No such drive";
    case kDosNotReady:
      return "Input/output error (the device is not ready)";
    case kDosReadFault:
      return "Read error";
    case kDosLockViolation:
    case kDosSharingViolation:
      return "In use by another program";
    case kDosFileExists:
      return "File exists";
    default:
      // A status with no case here, kDosBadHandle for one, shows as "System error " followed by
      // its number.
      return "System error " + std::to_string(status);
  }
}

}  // namespace zant::host

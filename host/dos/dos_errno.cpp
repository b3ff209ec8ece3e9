#include "host/dos/dos_errno.h"

#include <cerrno>

#include "host/dos.h"

namespace zant::host::dos_detail {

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

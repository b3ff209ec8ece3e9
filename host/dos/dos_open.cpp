/*
 * Opens a host path without ever waiting. O_NONBLOCK keeps a FIFO or device from stalling the
 * open, fstat then admits only a regular file, and the descriptor is put back into blocking mode
 * before it is handed out. On every failure after the open, the descriptor is closed and fd is
 * left as it was.
 */
#include "host/dos/dos_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/dos.h"
#include "host/dos/dos_errno.h"

namespace zant::host::dos_detail {

int OpenRegularFile(const std::string& host_path, int flags, mode_t mode, int& fd) {
  const int opened = open(host_path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (opened < 0) {
    // A FIFO without a reader refuses a non-blocking open for writing.
    return errno == ENXIO ? static_cast<int>(kDosAccessDenied) : DosStatusFromErrno(errno);
  }
  struct stat info {};
  int status = kDosOk;
  if (fstat(opened, &info) != 0) {
    status = DosStatusFromErrno(errno);
  } else if (!S_ISREG(info.st_mode)) {
    status = kDosAccessDenied;
  } else {
    const int file_flags = fcntl(opened, F_GETFL);
    if (file_flags < 0 || fcntl(opened, F_SETFL, file_flags & ~O_NONBLOCK) != 0) status = DosStatusFromErrno(errno);
  }
  if (status != kDosOk) {
    close(opened);
    return status;
  }
  fd = opened;
  return kDosOk;
}

}  // namespace zant::host::dos_detail

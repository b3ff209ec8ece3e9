// Opening a host file for a DOS service. Only regular files are files to
// DOS: a FIFO or a device would block the open (or a later read) for ever,
// so the open never waits and anything else is refused as access denied.
#pragma once

#include <sys/types.h>

#include <string>

namespace zant::host::dos_detail {

// 0 and the descriptor (in blocking mode) in fd; else the DOS status and fd
// untouched. flags are open(2) flags; mode is used with O_CREAT.
int OpenRegularFile(const std::string& host_path, int flags, mode_t mode, int& fd);

}  // namespace zant::host::dos_detail

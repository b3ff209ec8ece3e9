// Host errno values as the DOS error codes callers expect.
#pragma once

namespace zant::host::dos_detail {

int DosStatusFromErrno(int error);

}  // namespace zant::host::dos_detail

// The lock a job takes on a list it only reads. A file of a list's family
// (a ".BAK") is read under that list's lock, which covers the whole family.
#pragma once

#include <string_view>

#include "data/list_lock.h"

namespace zant::toolbox {

// Takes the lock that covers reading `file` into `lock`, unless `held`
// already covers it. 0 when reading may go on (also when the file's list is
// not there: no one holds it then); 33 when another program or job holds
// it; else the status of the failed open.
int LockToRead(data::ListLock& lock, std::string_view file, data::ListLock* held = nullptr);

}  // namespace zant::toolbox

/*
 * Locks the list that owns `file`, or `file` itself when no list owns it, unless a lock already
 * held covers that list.
 */
#include "toolbox/blockio/input_lock.h"

#include <string>

#include "data/list_names.h"

namespace zant::toolbox {

int LockToRead(data::ListLock& lock, std::string_view file, data::ListLock* held) {
  std::string list = data::ListFileOfMember(file);
  if (list.empty()) list = std::string(file);
  if (held != nullptr && held->Covers(list)) return 0;
  const int status = lock.Lock(list);
  return status == host::kDosFileNotFound || status == host::kDosPathNotFound ? 0 : status;
}

}  // namespace zant::toolbox

// The working address file's own end of life: committed, then closed.
#pragma once

#include "data/address_file.h"

namespace zant::state {

// Commits and closes the working file; Status holds the commit's result.
// The handle is forgotten so that no later step touches a closed handle.
inline void CloseListFile(data::AddressList& list) {
  if (list.ListHandle == data::kNoHandle) return;
  list.Status = list.dos.CommitFile(list.ListHandle);
  list.dos.CloseFile(list.ListHandle);
  list.ListHandle = data::kNoHandle;
}

}  // namespace zant::state

// The mark of a list in use. While a list is open its index files carry a
// stamp no real moment of a run can give (01/01/1980 00:00:00), so that a
// run that is killed leaves the three stamps different and the next opening
// rebuilds the indexes. Every change of the indexes renews the mark: their
// writes would otherwise give them the address file's own stamp.
#pragma once

#include "index/list/list_indexes.h"
#include "shell/state/app.h"

namespace zant::shell {

inline void MarkListInUse(App& app) {
  if (app.BaseName.empty() || !app.indexes.open) return;
  const index::ListFileNames files = index::FileNamesOf(app.BaseName);
  for (const std::string* name : {&files.names, &files.numbers}) {
    int month = 1;
    app.dos.SetFileDateTime(*name, month, 1, 1980, 0, 0, 0);
  }
}

}  // namespace zant::shell

// The mark of a list in use. While a list is open its index files carry a
// stamp no real moment of a run can give (01/01/1980 00:00:00), so that a
// run that is killed leaves the three stamps different and the next opening
// rebuilds the indexes. Index writes give an index the stamp of the moment,
// which may be the address file's own; so a change renews the mark before
// the address file is written and again between the two indexes' changes:
// at any moment at most one index can carry the moment's stamp, unless the
// change is complete.
#pragma once

#include "index/list/list_indexes.h"
#include "state/app.h"

namespace zant::state {

// False when an index file could not be marked. A missing one needs no
// mark: its absence alone makes the next opening rebuild.
inline bool MarkListInUse(App& app) {
  if (app.BaseName.empty() || !app.indexes.open) return true;
  const index::ListFileNames files = index::FileNamesOf(app.BaseName);
  bool marked = true;
  for (const std::string* name : {&files.names, &files.numbers}) {
    int month = 1;
    app.dos.SetFileDateTime(*name, month, 1, 1980, 0, 0, 0);
    if (month == -1 && app.dos.FileExists(*name) != 0) marked = false;
  }
  return marked;
}

}  // namespace zant::state

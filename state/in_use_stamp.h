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
#include "index/list/list_store.h"
#include "state/app.h"

namespace zant::state {

// False when an index file could not be marked. A missing one needs no
// mark: its absence alone makes the next opening rebuild.
inline bool MarkListInUse(App& app) { return index::MarkIndexesInUse(app.dos, app.BaseName, app.indexes); }

}  // namespace zant::state

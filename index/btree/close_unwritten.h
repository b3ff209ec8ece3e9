// Closing a scratch index without writing what deferred writes still hold:
// for an index deleted right after, whose file is then incomplete. Kept
// apart from btree.h so that only its two users depend on it.
#pragma once

#include "index/btree/btree.h"

namespace zant::index {

void CloseIndexUnwritten(IndexWorkArea& area);

}  // namespace zant::index

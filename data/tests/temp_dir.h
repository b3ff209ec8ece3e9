// The old name of the shared scratch directory, for tests not yet moved to
// host/testing/scratch_dir.h.
#pragma once

#include "host/testing/scratch_dir.h"

namespace zant::data::testing {

using TempDir = host::testing::ScratchDirectory;

}  // namespace zant::data::testing

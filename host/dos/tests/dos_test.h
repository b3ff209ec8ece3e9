// A DOS service object for a test that runs in a scratch current directory.
#pragma once

#include "host/dos.h"
#include "host/testing/scratch_dir.h"

namespace zant::host::testing {

class DosTest : public ScratchDir {
 protected:
  Dos dos_;
};

}  // namespace zant::host::testing

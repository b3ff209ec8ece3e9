// The whole main program driven by keys made from the fuzzer's bytes (two
// bytes a key or typed piece), on the memory PC with its files in memory
// and a small list. A crash, a sanitizer report, a cursor off the screen or
// an unsound list afterwards (off the record grid, indexes failing the
// B-tree check, a live record without exactly one name and one number key)
// stops the fuzzer.
//
// One runner serves every input: the screens are read and start-up runs
// once, up to the choice of the list (with trusted indexes; the list target
// covers their rebuild). Every input then gets new objects given that state
// and plays its keys from the opening of the list, so an input plays the
// same way whatever ran before it and can be replayed alone. Only the first
// kMaxBytes bytes are played: short runs reached in their thousands find
// more than a few long ones.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/dos.h"
#include "host/printer/printer_channel.h"
#include "tests/robustness/key_stream.h"

namespace {

constexpr size_t kMaxBytes = 512;

zant::robustness::KeyStreamRunner* runner = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Print runs go nowhere rather than to a print command.
  setenv(zant::host::kPrinterVariable, "/dev/null", 1);
  runner = new zant::robustness::KeyStreamRunner(ZANT_SCREENS_FILE, 6, zant::host::FileSpace::kMemory,
                                                 zant::robustness::StartIndexes::kTrusted);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zant::robustness::KeyStreamResult result =
      runner->Run(zant::robustness::KeyScriptOfBytes(data, std::min(size, kMaxBytes)),
                  zant::robustness::KeyStreamRunner::Answer::kChecks);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "unsound run: %s\n", result.problem.c_str());
    __builtin_trap();
  }
  return 0;
}

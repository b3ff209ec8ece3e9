// The whole main program driven by keys made from the fuzzer's bytes (two
// bytes a key or typed piece), on the memory PC with its files in memory
// and a small list. A crash, a sanitizer report or an unsound list
// afterwards (off the record grid, indexes failing the B-tree check, a live
// record without exactly one name and one number key) stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/dos.h"
#include "host/printer/printer_channel.h"
#include "tests/robustness/key_stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Print runs go nowhere rather than to a print command.
  setenv(zant::host::kPrinterVariable, "/dev/null", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zant::robustness::KeyStreamResult result = zant::robustness::RunKeyStream(
      zant::robustness::KeyScriptOfBytes(data, size), ZANT_SCREENS_FILE, 6, zant::host::FileSpace::kMemory);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "unsound list: %s\n", result.problem.c_str());
    __builtin_trap();
  }
  return 0;
}

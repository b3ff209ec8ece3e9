// The whole main program driven by keys made from the fuzzer's bytes (two
// bytes a key or typed piece), on the memory PC in a scratch directory with
// a small list. A crash, a sanitizer report or an unsound list afterwards
// (off the record grid, indexes failing the B-tree check, a live record
// without exactly one name and one number key) stops the fuzzer.
#include <cstdint>
#include <cstdio>

#include "tests/robustness/key_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zant::robustness::KeyStreamResult result =
      zant::robustness::RunKeyStream(zant::robustness::KeyScriptOfBytes(data, size), ZANT_SCREENS_FILE);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "unsound list: %s\n", result.problem.c_str());
    __builtin_trap();
  }
  return 0;
}

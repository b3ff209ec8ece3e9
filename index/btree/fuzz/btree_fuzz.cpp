// Arbitrary bytes as an index file (order 2, 4-byte keys, so small inputs
// reach deep trees), then a run of operations chosen by the input's tail.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/dos.h"
#include "index/btree/btree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zant::index;
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(size, data[0] * 8u + 16u);
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("zant_fuzz_" + std::to_string(getpid()) + ".NDX")).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(split - 1));
  }
  static zant::host::Dos dos;
  IndexWorkArea area;
  int status = 0;
  OpenIndex(dos, path, 4, 2, 6, area, status);
  if (status != 0) return 0;
  std::string key(4, '\0');
  for (size_t i = split; i + 2 < size; i += 3) {
    const std::string probe(reinterpret_cast<const char*>(data + i + 1), 2);
    uint32_t word = i;
    switch (data[i] % 6) {
      case 0: FindKey(probe, area, word, status); break;
      case 1: InsertKey(probe, area, word, status); break;
      case 2: DeleteKey(probe, area, word, status); break;
      case 3: NextKey(key, area, word, status); break;
      case 4: PreviousKey(key, area, word, status); break;
      default: {
        std::string prefix = probe;
        FindPrefix(1, prefix, area, word, status);
      }
    }
    if (status < 0 || status > 7) __builtin_trap();
  }
  CloseIndex(area, status);
  return 0;
}

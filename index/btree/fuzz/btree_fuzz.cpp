// Arbitrary bytes as an index file (order 2, 4-byte keys, so small inputs
// reach deep trees), then a run of operations chosen by the input's tail,
// all on files in memory, through a cache of a few nodes. When the file
// starts sound, a map of its keys follows every insert and delete, and
// afterwards the file must pass the integrity check and hold exactly the
// map's keys and words.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "host/dos.h"
#include "host/dos/dos_file_bytes.h"
#include "index/btree/btree.h"
#include "index/btree/format.h"
#include "index/btree/integrity.h"

namespace {

constexpr int kKeyLength = 4;
constexpr int kOrder = 2;
constexpr int kMaxDepth = 6;
constexpr const char* kFile = "FUZZ.NDX";
// Operations past this many are not played: a run's cost grows with them,
// and uncapped inputs grew to a thousand operations that made the fuzzer
// half as fast. 256 inserts still grow trees of dozens of nodes, many times
// what the cache below holds.
constexpr size_t kMaxOperations = 256;
// A cache of a few nodes, so that larger trees evict and write back nodes
// in the middle of operations. (The default cache never evicts here, and
// past its first 32 nodes it takes a 2 MB chunk, whose mapping and
// poisoning were a quarter of the fuzzer's time.)
constexpr size_t kCachedNodes = 16;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "B-tree fault: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zant::index;
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(size, data[0] * 8u + 16u);
  zant::host::Dos dos(zant::host::FileSpace::kMemory);
  zant::host::WriteDosFile(dos, kFile, std::string_view(reinterpret_cast<const char*>(data + 1), split - 1));
  const IndexCheck before = CheckIndexFile(dos, kFile, kKeyLength, kOrder, true);
  bool modelled = before.ok;
  std::map<std::string, uint32_t> model(before.entries.begin(), before.entries.end());

  IndexWorkArea area;
  area.cache_bytes = kCachedNodes * NodeSize(kKeyLength, kOrder);
  int status = 0;
  OpenIndex(dos, kFile, kKeyLength, kOrder, kMaxDepth, area, status);
  if (status != 0) return 0;
  std::string key(kKeyLength, '\0');
  const size_t end = std::min(size, split + 3 * kMaxOperations);
  for (size_t i = split; i + 2 < end; i += 3) {
    const std::string probe(reinterpret_cast<const char*>(data + i + 1), 2);
    const std::string padded = probe + std::string(kKeyLength - probe.size(), ' ');
    uint32_t word = static_cast<uint32_t>(i);
    switch (data[i] % 6) {
      case 0: FindKey(probe, area, word, status); break;
      case 1:
        InsertKey(probe, area, word, status);
        if (modelled && status == kIndexOk && !model.emplace(padded, static_cast<uint32_t>(i)).second) {
          Fail("a key went in twice");
        }
        if (modelled && status == kIndexDuplicate && !model.contains(padded)) Fail("a missing key is a duplicate");
        break;
      case 2:
        DeleteKey(probe, area, word, status);
        if (modelled && status == kIndexOk && model.erase(padded) == 0) Fail("a missing key was deleted");
        if (modelled && status == kIndexNotFound && model.contains(padded)) Fail("a present key was not found");
        break;
      case 3: NextKey(key, area, word, status); break;
      case 4: PreviousKey(key, area, word, status); break;
      default: {
        std::string prefix = probe;
        FindPrefix(1, prefix, area, word, status);
      }
    }
    if (status < 0 || status > 7) Fail("an unknown status");
    // A sound file deeper than the path allows may refuse an operation;
    // the map no longer follows it then.
    if (status > kIndexDuplicate) modelled = false;
  }
  CloseIndex(area, status);
  if (!before.ok) return 0;
  const IndexCheck after = CheckIndexFile(dos, kFile, kKeyLength, kOrder, true);
  if (!after.ok) {
    std::fprintf(stderr, "%s\n", after.problem.c_str());
    Fail("a sound file failed the check after the operations");
  }
  if (modelled && std::map<std::string, uint32_t>(after.entries.begin(), after.entries.end()) != model) {
    Fail("the keys differ from the operations done");
  }
  return 0;
}

// Writes the fuzz target's seed corpus: small index files (order 2, 4-byte
// keys) of every shape a search or a rebalance cares about, each followed
// by a run of operations. Run: index_btree_fuzz_seeds <corpus directory>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/dos.h"
#include "index/btree/btree.h"

namespace {

using namespace zant::index;

std::string Key2(int n) { return std::string{static_cast<char>(n >> 8), static_cast<char>(n)}; }

// The index after `inserts` keys 0, 3, 6, ... and deleting every `gap`-th.
std::vector<uint8_t> MakeIndex(const std::string& path, int inserts, int gap) {
  std::filesystem::remove(path);
  zant::host::Dos dos;
  IndexWorkArea area;
  int status = 0;
  OpenIndex(dos, path, 4, 2, 6, area, status);
  for (int i = 0; i < inserts; ++i) {
    uint32_t data = static_cast<uint32_t>(i + 1);
    InsertKey(Key2(i * 3), area, data, status);
  }
  for (int i = 0; gap > 0 && i < inserts; i += gap) {
    uint32_t data = 0;
    DeleteKey(Key2(i * 3), area, data, status);
  }
  CloseIndex(area, status);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The fuzz input: a length byte, the file (padded to the length the byte
// gives), then operations of three bytes: kind, then a 2-byte key.
std::vector<uint8_t> Seed(std::vector<uint8_t> file, const std::vector<uint8_t>& ops) {
  size_t k = 0;
  while (k * 8 + 15 < file.size()) ++k;
  file.resize(k * 8 + 15, 0);
  std::vector<uint8_t> seed{static_cast<uint8_t>(k)};
  seed.insert(seed.end(), file.begin(), file.end());
  seed.insert(seed.end(), ops.begin(), ops.end());
  return seed;
}

std::vector<uint8_t> Ops(int first_kind, int count, int step) {
  std::vector<uint8_t> ops;
  for (int i = 0; i < count; ++i) {
    const int key = (i * step) % 200;
    ops.push_back(static_cast<uint8_t>((first_kind + i) % 6));
    ops.push_back(static_cast<uint8_t>(key >> 8));
    ops.push_back(static_cast<uint8_t>(key));
  }
  return ops;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::string scratch = (dir / "scratch.ndx").string();
  struct Shape {
    const char* name;
    int inserts;
    int gap;
    int first_kind;
    int step;
    int grow = 12;
  } shapes[] = {
      {"empty", 0, 0, 1, 3},       {"root_leaf", 3, 0, 0, 3},    {"two_levels", 9, 0, 2, 3},
      {"three_levels", 30, 0, 3, 6}, {"with_free_list", 30, 3, 2, 3}, {"emptied", 12, 1, 1, 3},
      // More nodes than the target's cache holds, within its cap on
      // operations.
      {"many_nodes", 0, 0, 2, 5, 150},
  };
  for (const Shape& s : shapes) {
    // Inserts grow the tree first, then every kind of operation mixes.
    std::vector<uint8_t> ops;
    for (int i = 0; i < s.grow; ++i) {
      const int key = (i * 7 + 1) % 1009;
      ops.insert(ops.end(), {1, static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)});
    }
    const std::vector<uint8_t> mixed = Ops(s.first_kind, 60, s.step);
    ops.insert(ops.end(), mixed.begin(), mixed.end());
    const std::vector<uint8_t> seed = Seed(MakeIndex(scratch, s.inserts, s.gap), ops);
    std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  std::filesystem::remove(scratch);
  return 0;
}

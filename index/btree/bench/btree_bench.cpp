// Engine speed: finds and steps on a warm index, and the insert rate of
// random 34-byte keys with deferred writes (as the list rebuild uses).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/dos.h"
#include "index/btree/btree.h"

namespace {

using namespace zant::index;

// The same file name is used on every run, so each run overwrites what an earlier one left.
std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("zant_bench_") + name)).string();
}

// Seed 42 gives every run the same keys: n strings of 34 capital letters each.
std::vector<std::string> RandomKeys(size_t n) {
  std::mt19937_64 rng(42);
  std::vector<std::string> keys(n);
  for (auto& key : keys) {
    key.resize(34);
    for (auto& ch : key) ch = static_cast<char>('A' + rng() % 26);
  }
  return keys;
}

struct BuiltIndex {
  zant::host::Dos dos;
  IndexWorkArea area;
  std::vector<std::string> keys;
  std::string path;
  explicit BuiltIndex(size_t n) : keys(RandomKeys(n)), path(Scratch("find.NDX")) {
    // Removing the file first makes OpenIndex create a new index instead of opening the old one.
    std::filesystem::remove(path);
    int status = 0;
    // Key length 34, order 20 and a depth of at most 6; each key's data is its position in keys.
    OpenIndex(dos, path, 34, 20, 6, area, status);
    BeginDeferredWrites(area);
    for (size_t i = 0; i < n; ++i) {
      uint32_t data = static_cast<uint32_t>(i);
      InsertKey(keys[i], area, data, status);
    }
    EndDeferredWrites(area, status);
  }
  ~BuiltIndex() {
    int status = 0;
    CloseIndex(area, status);
    std::filesystem::remove(path);
  }
};

void BM_FindKey(benchmark::State& state) {
  BuiltIndex index(static_cast<size_t>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    uint32_t data = 0;
    int status = 0;
    // Every lookup is for a stored key, taken in insertion order.
    FindKey(index.keys[i++ % index.keys.size()], index.area, data, status);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindKey)->Arg(10000)->Arg(100000);

void BM_NextKey(benchmark::State& state) {
  BuiltIndex index(static_cast<size_t>(state.range(0)));
  std::string key;
  uint32_t data = 0;
  int status = 1;
  for (auto _ : state) {
    // status starts at 1, so the first pass positions with an empty key, and any nonzero status
    // from a step positions again.
    if (status != 0) FindKey("", index.area, data, status);
    NextKey(key, index.area, data, status);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextKey)->Arg(10000)->Arg(100000);

void BM_PreviousKey(benchmark::State& state) {
  BuiltIndex index(static_cast<size_t>(state.range(0)));
  std::string key;
  uint32_t data = 0;
  int status = 1;
  for (auto _ : state) {
    // Whenever the last step did not return 0, the search positions with a key of 34 0xFF bytes
    // before stepping backward.
    if (status != 0) FindKey(std::string(34, '\xff'), index.area, data, status);
    PreviousKey(key, index.area, data, status);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviousKey)->Arg(10000)->Arg(100000);

// One iteration builds a whole index of n random keys, deferred, with the
// cache budget given in MB.
void BM_InsertRandom34(benchmark::State& state) {
  const auto keys = RandomKeys(static_cast<size_t>(state.range(0)));
  const std::string path = Scratch("insert.NDX");
  for (auto _ : state) {
    // Each iteration builds from an empty file rather than from the last iteration's index.
    std::filesystem::remove(path);
    zant::host::Dos dos;
    IndexWorkArea area;
    // range(1) is in megabytes, and shifting it by 20 turns it into bytes.
    SetIndexCacheBytes(area, static_cast<size_t>(state.range(1)) << 20);
    int status = 0;
    OpenIndex(dos, path, 34, 20, 6, area, status);
    BeginDeferredWrites(area);
    for (size_t i = 0; i < keys.size(); ++i) {
      uint32_t data = static_cast<uint32_t>(i);
      InsertKey(keys[i], area, data, status);
    }
    EndDeferredWrites(area, status);
    CloseIndex(area, status);
  }
  std::filesystem::remove(path);
  // Items count the keys inserted, not the iterations.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 10,000 keys with a 16 MB cache and 1,000,000 keys with 40 MB, each built once and timed in
// milliseconds.
BENCHMARK(BM_InsertRandom34)->Args({10000, 16})->Args({1000000, 40})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

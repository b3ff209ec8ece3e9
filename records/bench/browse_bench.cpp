// One browse step on a large list: the step in the name index, the record
// read and the record painted on the form, forward and back, as browse
// does for Down and Up. The list is written here and its indexes built by
// the list layer's rebuild.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/name_pool.h"
#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "index/list/list_indexes.h"
#include "records/browse.h"
#include "forms/record_form.h"
#include "state/app.h"

namespace {

using namespace zant;

struct BrowseList {
  std::filesystem::path dir;
  kit::TestConsole t;
  host::Dos dos;
  state::App app{t.con, dos};

  explicit BrowseList(int64_t count) {
    dir = std::filesystem::temp_directory_path() / ("zant_browse_bench_" + std::to_string(count));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "MAIL").string();
    {
      std::ofstream out(base + ".LST", std::ios::binary | std::ios::trunc);
      auto put = [&out](const data::AddressRecord& r) {
        const auto bytes = data::EncodeRecord(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      };
      put(data::MakeHeaderRecord(static_cast<int32_t>(count), data::kNoDateNumber));
      std::mt19937_64 rng(7);
      for (int64_t id = 1; id <= count; ++id) {
        data::AddressRecord r;
        r.IdNumber = static_cast<int32_t>(id);
        r.EntryDate = 19990101;
        r.LastMailDate = data::kNoDateNumber;
        data::SetText(r.LastName, bench::kLastNames[rng() % bench::kLastNames.size()]);
        data::SetText(r.FirstName, bench::kFirstNames[rng() % bench::kFirstNames.size()]);
        data::SetText(r.Street, bench::kStreets[rng() % bench::kStreets.size()]);
        r.AreaCode1 = 555;
        r.Phone1 = 5550100;
        put(r);
      }
    }
    dos.OpenFile(base + ".LST", 2, 2, app.list.ListHandle);
    index::OpenListIndexes(app.list, app.indexes, base, {});
  }
  ~BrowseList() {
    int status = 0;
    index::CloseListIndexes(app.indexes, status);
    dos.CloseFile(app.list.ListHandle);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

BrowseList& ListOf(int64_t count) {
  static std::unique_ptr<BrowseList> list;
  if (!list || data::RecordCount(list->app.list) != count + 1) {
    list.reset();
    list = std::make_unique<BrowseList>(count);
  }
  return *list;
}

void ShowStep(state::App& app) {
  data::RecordToTexts(app.list, app.list.RecordNumber);
  forms::ShowRecord(app);
}

// Each iteration is two steps: one forward (Down) and one back (Up).
void BM_BrowseStepForwardAndBack(benchmark::State& state) {
  BrowseList& list = ListOf(state.range(0));
  state::App& app = list.app;
  app.indexes.NameKey = records::BrowseSearchKey("M");
  index::FindName(app.list, app.indexes);
  index::NextName(app.list, app.indexes, app.indexes.NameKey);
  ShowStep(app);
  for (auto _ : state) {
    index::NextName(app.list, app.indexes, app.indexes.NameKey);
    ShowStep(app);
    index::PreviousName(app.list, app.indexes, app.indexes.NameKey);
    ShowStep(app);
    if (app.list.Status != 0) state.SkipWithError("browse ran off the list");
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BrowseStepForwardAndBack)->Arg(10000)->Arg(999999)->Unit(benchmark::kMicrosecond);

// Walking on: every step lands on a node not yet in memory now and then.
void BM_BrowseStepsForward(benchmark::State& state) {
  BrowseList& list = ListOf(state.range(0));
  state::App& app = list.app;
  app.indexes.NameKey = records::BrowseSearchKey("");
  index::FindName(app.list, app.indexes);
  for (auto _ : state) {
    index::NextName(app.list, app.indexes, app.indexes.NameKey);
    if (app.list.Status != 0) {
      app.indexes.NameKey = records::BrowseSearchKey("");
      index::FindName(app.list, app.indexes);
      continue;
    }
    ShowStep(app);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BrowseStepsForward)->Arg(10000)->Arg(999999)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

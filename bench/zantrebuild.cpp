// zantrebuild: opens a list the way a working file is chosen, after
// removing its index files, so that both indexes are rebuilt; prints the
// rebuild's wall time and CPU time in seconds.
//
//   zantrebuild BASE [--no-counter]
//
// BASE is the list's name without ".LST". The counter callback draws the
// count into an 80x25 cell grid, as the screen does.
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "host/machine.h"
#include "index/list/list_indexes.h"

int main(int argc, char** argv) {
  if (argc < 2 || (argc == 3 && std::string_view(argv[2]) != "--no-counter") || argc > 3) {
    std::cerr << "usage: zantrebuild BASE [--no-counter]\n";
    return 2;
  }
  const std::string base = argv[1];
  const bool counter_on = argc == 2;

  zant::host::Dos dos;
  zant::data::AddressList list{dos};
  zant::index::ListIndexes indexes;
  const auto files = zant::index::FileNamesOf(base);
  dos.DeleteFile(files.names);
  dos.DeleteFile(files.numbers);
  if (dos.OpenFile(files.list, 2, 2, list.ListHandle) != 0) {
    std::cerr << "zantrebuild: cannot open " << files.list << "\n";
    return 1;
  }

  zant::host::Video video;
  int32_t last_count = 0;
  zant::index::RebuildScreen screen;
  if (counter_on) {
    screen.counter = [&](int32_t count) {
      const std::string text = std::to_string(count) + " ";
      for (size_t i = 0; i < text.size(); ++i) {
        auto& cell = video.At(zant::index::kCounterRow, zant::index::kCounterCol + static_cast<int>(i));
        cell.ch = static_cast<uint8_t>(text[i]);
        cell.attr = 15;
      }
      last_count = count;
    };
  }

  const std::clock_t cpu_start = std::clock();
  const auto start = std::chrono::steady_clock::now();
  const zant::index::OpenResult result = zant::index::OpenListIndexes(list, indexes, base, screen);
  int status = 0;
  zant::index::CloseListIndexes(indexes, status);
  const auto stop = std::chrono::steady_clock::now();
  const std::clock_t cpu_stop = std::clock();
  dos.CloseFile(list.ListHandle);

  if (result.outcome != zant::index::OpenOutcome::kRebuilt || status != 0) {
    std::cerr << "zantrebuild: rebuild failed (" << result.tag << " status " << result.status << ")\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(stop - start).count();
  std::printf("%.3f %.3f\n", seconds, static_cast<double>(cpu_stop - cpu_start) / CLOCKS_PER_SEC);
  if (counter_on && last_count == 0) std::cerr << "zantrebuild: the counter never ran\n";
  return 0;
}

// zanttoolbench: the toolbox's whole-file jobs without screens, for the
// benchmark script, and the same data as text for the reference tools.
//
//   zanttoolbench merge FIRST.LST SECOND.LST OUT.LST
//   zanttoolbench merge-screens FIRST SECOND OUT   the same job through the
//                  toolbox screens (memory screen, scripted keys, real clock)
//   zanttoolbench maintenance LIST.LST
//   zanttoolbench extract IN.LST OUT.LST FIELD LOW HIGH
//   zanttoolbench keys IN.LST      one merge duplicate key a line
//   zanttoolbench states IN.LST    "STATE<TAB>record bytes as hex" a line
//
// The jobs print their own CPU time ("cpu SECONDS") so that writing the
// lists does not count; exit status 0 when the job succeeded.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_console.h"
#include "data/address_record.h"
#include "host/dos.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/extract/extract_job.h"
#include "toolbox/extract/screening.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/merge/merge_job.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_state.h"

namespace {

using zant::toolbox::RecordBlock;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Calls `each` with every record after the header.
template <typename Each>
bool ForEachRecord(const char* path, Each each) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes(zant::data::kRecordLength);
  bool header = true;
  while (in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    if (!header) each(zant::data::DecodeRecord(bytes), bytes);
    header = false;
  }
  return true;
}

int Merge(char** argv) {
  zant::host::Dos dos;
  RecordBlock block;
  const double start = CpuSeconds();
  const zant::toolbox::MergeStep step = zant::toolbox::MergeFiles(dos, block, argv[2], argv[3], argv[4]);
  std::printf("cpu %.3f\n", CpuSeconds() - start);
  return step.ok() ? 0 : 1;
}

// Names without ".LST", as typed at the merge's prompts.
int MergeScreens(char** argv) {
  zant::bench::BenchConsole console;
  zant::host::Dos dos;
  zant::toolbox::ToolboxState state(console.con, dos);
  console.keys.Script(std::string("c") + argv[2] + "{Enter}" + argv[3] + "{Enter}" + argv[4] + "{Enter}" + "yxxx");
  const double start = CpuSeconds();
  zant::toolbox::MergeLists(state);
  std::printf("cpu %.3f\n", CpuSeconds() - start);
  return 0;
}

int Maintenance(char** argv) {
  zant::host::Dos dos;
  RecordBlock block;
  const double start = CpuSeconds();
  const zant::toolbox::CleanResult result = zant::toolbox::CleanAddressFile(dos, block, argv[2], {});
  std::printf("cpu %.3f\n", CpuSeconds() - start);
  return result.outcome == zant::toolbox::CleanOutcome::kDone ? 0 : 1;
}

int Extract(char** argv) {
  zant::toolbox::ScreeningRange range;
  if (zant::toolbox::MakeRange(std::stoi(argv[4]), argv[5], argv[6], range) != zant::toolbox::RangeStatus::kOk) {
    std::fprintf(stderr, "zanttoolbench: bad range\n");
    return 2;
  }
  zant::host::Dos dos;
  RecordBlock block;
  const double start = CpuSeconds();
  const zant::toolbox::ExtractResult result = zant::toolbox::ExtractToFile(dos, block, argv[2], argv[3], range);
  std::printf("cpu %.3f\ncopied %d\n", CpuSeconds() - start, result.copied);
  return result.failure == zant::toolbox::ExtractFailure::kNone ? 0 : 1;
}

int Keys(char** argv) {
  return ForEachRecord(argv[2], [](const zant::data::AddressRecord& r, std::span<const uint8_t>) {
           std::cout << zant::toolbox::DuplicateKey(r, zant::toolbox::NamePart::kBothTrimmed) << '\n';
         })
             ? 0
             : 1;
}

int States(char** argv) {
  static const char kHex[] = "0123456789abcdef";
  return ForEachRecord(argv[2], [](const zant::data::AddressRecord& r, std::span<const uint8_t> bytes) {
           std::string line = zant::data::FieldBytes(r.State) + '\t';
           for (uint8_t b : bytes) {
             line += kHex[b >> 4];
             line += kHex[b & 15];
           }
           std::cout << line << '\n';
         })
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  if (job == "merge" && argc == 5) return Merge(argv);
  if (job == "merge-screens" && argc == 5) return MergeScreens(argv);
  if (job == "maintenance" && argc == 3) return Maintenance(argv);
  if (job == "extract" && argc == 7) return Extract(argv);
  if (job == "keys" && argc == 3) return Keys(argv);
  if (job == "states" && argc == 3) return States(argv);
  std::fprintf(stderr,
               "usage: zanttoolbench merge A.LST B.LST OUT.LST | merge-screens A B OUT | maintenance LIST.LST | extract IN.LST OUT.LST FIELD LOW HIGH |"
               " keys IN.LST | states IN.LST\n");
  return 2;
}

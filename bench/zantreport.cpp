// zantreport: runs one report of the print menu over a list to its print
// file in the current directory, as the program does (the record window
// shown for every record, the keyboard polled), with the dialogue answered
// by scripted keys; prints the run's wall time and CPU time in seconds.
//
//   zantreport BASE labels|cards|directory|phone
//   zantreport BASE dump OUT.TSV
//
// BASE is the list's name without ".LST". Labels are printed 3 across for
// every record, cards as Rolodex cards, the directory with complete data.
// "dump" writes every address as one tab-separated line (last, first,
// attention, street, city, state, zip, country, area 1, phone 1, ext 1,
// area 2, phone 2, ext 2, comment, ID) for a reference to read.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/bench_console.h"
#include "data/address_file.h"
#include "host/dos.h"
#include "index/list/list_indexes.h"
#include "reports/cards.h"
#include "reports/directory.h"
#include "reports/labels.h"
#include "reports/phone_list.h"
#include "screens/display_screens.h"
#include "state/app.h"

namespace {

using zant::data::FieldBytes;
using zant::data::TrimTrailingSpaces;

int Dump(zant::data::AddressList& list, const std::string& out_name) {
  std::ofstream out(out_name, std::ios::binary);
  const int32_t count = zant::data::RecordCount(list);
  for (int32_t n = 2; n <= count; ++n) {
    zant::data::ReadRecord(list, n);
    const zant::data::AddressRecord& r = list.Record;
    if (list.Status != 0 || !zant::data::IsAddress(r)) continue;
    out << TrimTrailingSpaces(FieldBytes(r.LastName)) << '\t' << TrimTrailingSpaces(FieldBytes(r.FirstName)) << '\t'
        << TrimTrailingSpaces(FieldBytes(r.Attention)) << '\t' << TrimTrailingSpaces(FieldBytes(r.Street)) << '\t'
        << TrimTrailingSpaces(FieldBytes(r.City)) << '\t' << TrimTrailingSpaces(FieldBytes(r.State)) << '\t'
        << TrimTrailingSpaces(FieldBytes(r.ZipCode)) << '\t' << TrimTrailingSpaces(FieldBytes(r.Country)) << '\t'
        << r.AreaCode1 << '\t' << r.Phone1 << '\t' << TrimTrailingSpaces(FieldBytes(r.Extension1)) << '\t'
        << r.AreaCode2 << '\t' << r.Phone2 << '\t' << TrimTrailingSpaces(FieldBytes(r.Extension2)) << '\t'
        << TrimTrailingSpaces(FieldBytes(r.Comment)) << '\t' << r.IdNumber << '\n';
  }
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view report = argc >= 3 ? argv[2] : "";
  const bool dump = report == "dump";
  if ((dump && argc != 4) || (!dump && argc != 3) ||
      (!dump && report != "labels" && report != "cards" && report != "directory" && report != "phone")) {
    std::cerr << "usage: zantreport BASE labels|cards|directory|phone\n       zantreport BASE dump OUT.TSV\n";
    return 2;
  }
  const std::string base = argv[1];

  zant::host::Dos dos;
  zant::bench::BenchConsole console;
  zant::state::App app(console.con, dos);
  app.FileName = base + ".LST";
  app.BaseName = base;
  app.CurrentDrive = "";

  const auto files = zant::index::FileNamesOf(base);
  if (dos.OpenFile(files.list, 2, 2, app.list.ListHandle) != 0) {
    std::cerr << "zantreport: cannot open " << files.list << "\n";
    return 1;
  }
  if (dump) {
    const int status = Dump(app.list, argv[3]);
    dos.CloseFile(app.list.ListHandle);
    return status;
  }
  const zant::index::OpenResult opened = zant::index::OpenListIndexes(app.list, app.indexes, base, {});
  if (opened.outcome != zant::index::OpenOutcome::kOpened && opened.outcome != zant::index::OpenOutcome::kRebuilt) {
    std::cerr << "zantreport: cannot open the indexes of " << base << "\n";
    return 1;
  }
  zant::screens::DisplayScreens screens;
  const std::vector<std::string> candidates{ZANT_SCREENS_FILE};
  if (zant::screens::LoadScreens(console.con, candidates, screens) != zant::screens::LoadStatus::kOk) {
    std::cerr << "zantreport: cannot load " << ZANT_SCREENS_FILE << "\n";
    return 1;
  }
  zant::screens::InstallShowScreen(console.con, screens, [&app] {
    return zant::screens::StatusFacts{app.FileName, zant::data::RecordCount(app.list)};
  });

  const std::clock_t cpu_start = std::clock();
  const auto start = std::chrono::steady_clock::now();
  {
    zant::reports::PrintSession session(app, "");
    try {
      if (report == "labels") {
        dos.DeleteFile("LABEL.PRN");
        console.keys.Type("A3F");
        zant::reports::PrintLabels(session);
      } else if (report == "cards") {
        dos.DeleteFile("CARDS.PRN");
        console.keys.Type("RF");
        zant::reports::PrintCards(session);
      } else if (report == "directory") {
        dos.DeleteFile("ADDRESS.PRN");
        console.keys.Type("F");
        zant::reports::PrintDirectory(session, '2');
      } else {
        dos.DeleteFile("PHONE.PRN");
        console.keys.Type("F");
        zant::reports::PrintPhoneList(session);
      }
    } catch (const std::exception& e) {
      std::cerr << "zantreport: the report waited for a key: " << e.what() << "\n";
      return 1;
    }
  }
  const auto stop = std::chrono::steady_clock::now();
  const std::clock_t cpu_stop = std::clock();
  int status = 0;
  zant::index::CloseListIndexes(app.indexes, status);
  dos.CloseFile(app.list.ListHandle);
  std::printf("%.3f %.3f\n", std::chrono::duration<double>(stop - start).count(),
              static_cast<double>(cpu_stop - cpu_start) / CLOCKS_PER_SEC);
  return 0;
}

// Works on ADDRESS.LST in the directory it is given until it is killed:
//   crash_child DIR menu    saves records, then waits at the main menu
//   crash_child DIR writes  saves records without end, noting each ID in
//                           SAVED.TXT once its save has returned
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "data/address_file.h"
#include "host/memory/fake_time.h"
#include "host/memory/memory_display.h"
#include "index/list/list_keys.h"
#include "shell/menu/main_menu.h"
#include "shell/workfile/open_list.h"

namespace {

// A user who never presses a key.
class NoKeys : public zant::host::KeySource {
 public:
  std::optional<zant::host::Key> ReadKey(int timeout_ms) override {
    if (timeout_ms == 0) return std::nullopt;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
};

// A new record appended with its two keys, as a save does.
void SaveAddress(zant::state::App& app, int32_t id) {
  zant::data::AddressList& list = app.list;
  const int32_t n = zant::data::RecordCount(list) + 1;
  list.Record = zant::data::AddressRecord{};
  list.Record.IdNumber = id;
  list.Record.EntryDate = 20250101;
  zant::data::SetText(list.Record.LastName, "NAME" + std::to_string(id));
  zant::data::WriteRecord(list, n);
  uint32_t word = static_cast<uint32_t>(n);
  int status = 0;
  zant::index::InsertKey(zant::index::NameKey(list.Record, n), app.indexes.names, word, status);
  word = static_cast<uint32_t>(n);
  zant::index::InsertKey(zant::index::NumberKey(id), app.indexes.numbers, word, status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::filesystem::current_path(argv[1]);
  const std::string mode = argv[2];
  zant::host::FakeTime time;
  zant::host::MemoryDisplay display;
  NoKeys keys;
  zant::host::Machine pc;
  pc.display = &display;
  pc.keys = &keys;
  pc.time = &time;
  zant::kit::Console con(pc);
  con.show_screen = [](int) {};
  zant::host::Dos dos;
  zant::state::App app(con, dos);
  app.FileName = app.FullName = "ADDRESS.LST";
  app.BaseName = "ADDRESS";
  if (dos.OpenFile(app.FileName, 2, 0, app.list.ListHandle) != 0 &&
      dos.CreateFile(app.FileName, 0, app.list.ListHandle) != 0) {
    return 3;
  }
  zant::shell::OpenWorkingList(app);
  if (app.Ending || !app.indexes.open) return 4;
  int32_t id = app.indexes.HighestId;
  if (mode == "menu") {
    for (int i = 0; i < 50; ++i) SaveAddress(app, ++id);
    zant::shell::MainMenu(app);
    return 5;
  }
  std::ofstream saved("SAVED.TXT", std::ios::app);
  for (;;) {
    SaveAddress(app, ++id);
    saved << id << '\n' << std::flush;
  }
}

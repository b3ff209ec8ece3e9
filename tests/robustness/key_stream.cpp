#include "tests/robustness/key_stream.h"

#include <array>
#include <span>
#include <vector>
#include <cctype>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "host/dos/dos_file_bytes.h"
#include "kit/testing/test_console.h"
#include "host/testing/scratch_dir.h"
#include "index/list/list_indexes.h"
#include "screens/display_screens.h"
#include "shell/loop/program.h"
#include "tests/robustness/list_check.h"
#include "tests/robustness/program_session.h"

namespace zant::robustness {
namespace {

// Pieces of key scripts, weighted so that menus are entered often and left
// rarely (F10 and "E" end most runs at once). Some pieces are what a user
// types in one go, so that deep screens (a filled form, its question) are
// reached, not only their first field.
struct Weighted {
  std::vector<std::string_view> pieces;
  int weight;
};
const std::vector<Weighted>& Alphabet() {
  static const std::vector<Weighted> alphabet = {
      {{"A", "B", "C", "D", "F", "P", "T", "U"}, 28},  // menu letters
      {{"E"}, 2},
      {{"Y", "N"}, 12},
      {{"G", "H", "K", "L", "M", "S", "W", "a", "e", "o", "y", "n", " ", "-", "/"}, 10},
      {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 10},
      {{"{Enter}"}, 16},
      {{"{Esc}"}, 6},
      {{"{F1}", "{F2}", "{F5}"}, 8},
      {{"{Up}", "{Down}", "{Left}", "{Right}", "{PgUp}", "{PgDn}", "{Backspace}", "{Home}", "{End}", "{Del}"}, 10},
      {{"{F10}"}, 1},
      // A whole name, a whole form, a date.
      {{"SMITH{Enter}", "Lee{Enter}Ann{Enter}", "{PgDn}{Enter}Y", "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}",
        "03/15/25{Enter}",
        "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y"},
       6},
  };
  return alphabet;
}

int TotalWeight() {
  int total = 0;
  for (const Weighted& group : Alphabet()) total += group.weight;
  return total;
}

// `pick` (0 .. TotalWeight()-1) chooses the group, `within` the piece.
std::string_view PieceAt(int pick, uint32_t within) {
  for (const Weighted& group : Alphabet()) {
    if (pick < group.weight) return group.pieces[within % group.pieces.size()];
    pick -= group.weight;
  }
  return "{Enter}";
}

void MakeList(host::Dos& dos, const std::string& name, int addresses) {
  data::AddressList list(dos);
  if (dos.CreateFile(name, 0, list.ListHandle) != 0) return;
  list.Record = data::MakeHeaderRecord(addresses, data::kNoDateNumber);
  data::WriteRecord(list, 1);
  for (int i = 1; i <= addresses; ++i) {
    list.Record = i % 3 == 0 ? data::MakeErasedRecord(i) : data::AddressRecord{};
    if (i % 3 != 0) {
      list.Record.IdNumber = i;
      list.Record.EntryDate = 20250101;
      data::SetText(list.Record.LastName, (i % 2 ? "SMITH" : "JONES") + std::to_string(i));
      data::SetText(list.Record.FirstName, "ANN");
    }
    data::WriteRecord(list, i + 1);
  }
  dos.CloseFile(list.ListHandle);
}

}  // namespace

std::string RandomKeyScript(uint32_t seed, size_t count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, TotalWeight() - 1);
  std::string script;
  for (size_t i = 0; i < count; ++i) {
    const int group = pick(random);
    script += PieceAt(group, random());
  }
  return script;
}

std::string KeyScriptOfBytes(const uint8_t* data, size_t size) {
  std::string script;
  for (size_t i = 0; i + 1 < size; i += 2) script += PieceAt(data[i] % TotalWeight(), data[i + 1]);
  return script;
}

namespace {

constexpr int64_t kIdleAfterLastKeyMs = 2000;
constexpr size_t kRunCacheBytes = size_t{16} << 10;
// The title's key, Enter at the file prompt ("ADDRESS.LST") and Y.
constexpr std::string_view kStartKeys = "x{Enter}Y";

// A file as every run starts with it: bytes and stamp.
struct StartFile {
  std::string name;
  std::string bytes;
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
};

StartFile TakeFile(host::Dos& dos, const std::string& name) {
  StartFile file;
  file.name = name;
  file.bytes = host::ReadDosFile(dos, name).value_or("");
  dos.FileDate(name, file.month, file.day, file.year);
  dos.FileTime(name, file.hour, file.minute, file.second);
  return file;
}

void PutFile(host::Dos& dos, const StartFile& file) {
  host::WriteDosFile(dos, file.name, file.bytes);
  int month = file.month;
  dos.SetFileDateTime(file.name, month, file.day, file.year, file.hour, file.minute, file.second);
}

// Builds the list's indexes as an opening does and gives them the list's
// stamp, as the exit leaves them.
void BuildTrustedIndexes(host::Dos& dos) {
  data::AddressList list(dos);
  if (dos.OpenFile("ADDRESS.LST", 2, 0, list.ListHandle) != 0) return;
  index::ListIndexes indexes;
  index::OpenListIndexes(list, indexes, "ADDRESS", index::RebuildScreen{});
  int status = 0;
  index::CloseListIndexes(indexes, status);
  dos.CloseFile(list.ListHandle);
  const StartFile stamp = TakeFile(dos, "ADDRESS.LST");
  for (const char* name : {"ADDRESS.NAM", "ADDRESS.NUM"}) {
    int month = stamp.month;
    dos.SetFileDateTime(name, month, stamp.day, stamp.year, stamp.hour, stamp.minute, stamp.second);
  }
}

// The program as it stands once start-up has chosen "ADDRESS.LST", before
// its indexes are opened: what every memory run restarts from, so that a
// run costs its own keys and little more.
struct ListChosen {
  kit::TestConsole t;
  host::Dos dos{host::FileSpace::kMemory};
  state::App app{t.con, dos};
};

// Gives a fresh console, files and app the state `from` holds. Every run
// builds its objects anew and takes only this from the one start, so
// nothing one run leaves behind reaches the next.
void RestartFrom(const ListChosen& from, kit::TestConsole& t, host::Dos& dos, state::App& app) {
  dos.CopyMemoryFilesFrom(from.dos);
  t.time = from.t.time;
  t.display = from.t.display;
  t.pc.video = from.t.pc.video;
  t.pc.tones = from.t.pc.tones;
  t.pc.insert_on = from.t.pc.insert_on;

  const kit::Console& c = from.t.con;
  kit::Console& con = t.con;
  con.KeyCode = c.KeyCode;
  con.Reply = c.Reply;
  con.fill_char = c.fill_char;
  con.end_tone = c.end_tone;
  con.refuse_tone = c.refuse_tone;
  con.extended_ends = c.extended_ends;
  con.editor_flushes_keys = c.editor_flushes_keys;
  con.editor_enhanced_keys = c.editor_enhanced_keys;
  con.insert_shape = c.insert_shape;
  con.overwrite_shape = c.overwrite_shape;
  con.console_attr = c.console_attr;
  con.clock = c.clock;
  con.clock_running = c.clock_running;
  con.clock_next_ms = c.clock_next_ms;
  con.clock_cell_row = c.clock_cell_row;
  con.clock_cell_col = c.clock_cell_col;
  con.last_present_ms = c.last_present_ms;

  const state::App& a = from.app;
  app.list.ListHandle = a.list.ListHandle;
  app.list.FileDrive = a.list.FileDrive;
  app.list.Record = a.list.Record;
  app.list.RecordNumber = a.list.RecordNumber;
  app.list.Status = a.list.Status;
  app.list.FieldText = a.list.FieldText;
  app.lock.HoldAsCopyOf(a.lock);
  app.CurrentTask = a.CurrentTask;
  app.ToolboxNext = a.ToolboxNext;
  app.FileName = a.FileName;
  app.FullName = a.FullName;
  app.BaseName = a.BaseName;
  app.CurrentDrive = a.CurrentDrive;
  app.Constants = a.Constants;
  app.HighestId = a.HighestId;
  app.ProgramDirectory = a.ProgramDirectory;
  app.CardKind = a.CardKind;
}

}  // namespace

struct KeyStreamRunner::Fixed {
  host::FileSpace files = host::FileSpace::kHost;
  std::vector<StartFile> start;  // what every run starts with
  screens::DisplayScreens screens;
  bool screens_loaded = false;
  // Memory runs, once start-up got there; else each run starts the program.
  std::unique_ptr<ListChosen> list_chosen;

  bool LoadScreens(state::App& app) const {
    if (!screens_loaded) return false;
    screens::InstallShowScreen(app.con, screens, [&app]() {
      return screens::StatusFacts{app.FileName, data::RecordCount(app.list)};
    });
    return true;
  }
  // What every run's files, clock and app start with before its keys.
  void Begin(kit::TestConsole& t, host::Dos& dos, state::App& app, const std::string& program_directory) const {
    for (const StartFile& file : start) PutFile(dos, file);
    t.time.Set(host::DateTime{2025, 3, 14, 15, 9, 26, 0});
    app.ProgramDirectory = program_directory;
  }
};


KeyStreamRunner::KeyStreamRunner(const std::string& screens_file, int addresses, host::FileSpace files,
                                 StartIndexes indexes)
    : fixed_(std::make_unique<Fixed>()) {
  fixed_->files = files;
  {
    host::Dos scratch(host::FileSpace::kMemory);
    MakeList(scratch, "ADDRESS.LST", addresses);
    fixed_->start.push_back(TakeFile(scratch, "ADDRESS.LST"));
    if (indexes == StartIndexes::kTrusted) {
      BuildTrustedIndexes(scratch);
      for (const char* name : {"ADDRESS.NAM", "ADDRESS.NUM"}) fixed_->start.push_back(TakeFile(scratch, name));
    }
  }
  // A failed load is said on a console no run shows; every run then ends
  // at start-up as the program does without its screens.
  kit::TestConsole loading;
  const std::vector<std::string> candidates = {screens_file};
  fixed_->screens_loaded =
      screens::LoadScreens(loading.con, candidates, fixed_->screens) == screens::LoadStatus::kOk;

  if (files != host::FileSpace::kMemory) return;
  auto chosen = std::make_unique<ListChosen>();
  fixed_->Begin(chosen->t, chosen->dos, chosen->app, "BIN");
  chosen->t.keys.Script(kStartKeys);
  const Fixed& fixed = *fixed_;
  bool reached = false;
  try {
    reached = shell::StartUpToFirstList(chosen->app, [&fixed](state::App& a) { return fixed.LoadScreens(a); });
  } catch (const host::ScriptExhausted&) {
  }
  if (reached && chosen->app.list.ListHandle != data::kNoHandle && chosen->t.keys.remaining() == 0) {
    fixed_->list_chosen = std::move(chosen);
  }
}

KeyStreamRunner::~KeyStreamRunner() = default;

KeyStreamResult KeyStreamRunner::Run(const std::string& key_script, Answer answer) {
  KeyStreamResult result;
  std::optional<host::testing::ScratchDirectory> scratch;
  std::optional<CurrentDirectory> inside;
  if (fixed_->files == host::FileSpace::kHost) {
    scratch.emplace("zant-keys");
    inside.emplace(scratch->path());
  }
  host::Dos dos(fixed_->files);
  kit::TestConsole t;
  state::App app(t.con, dos);
  const Fixed& fixed = *fixed_;
  const shell::ScreenLoader load = [&fixed](state::App& a) { return fixed.LoadScreens(a); };

  // Once the keys have run out the program only keeps its clock going; a
  // few seconds of that show as much as the default ten minutes.
  t.keys.set_idle_limit_ms(kIdleAfterLastKeyMs);
  try {
    if (fixed_->list_chosen) {
      RestartFrom(*fixed_->list_chosen, t, dos, app);
      load(app);
      // A small node cache: the run's indexes are small, and eviction gets
      // its share of the keys.
      index::SetIndexCacheBytes(app.indexes.names, kRunCacheBytes);
      index::SetIndexCacheBytes(app.indexes.numbers, kRunCacheBytes);
      t.keys.Script(key_script);
      const state::ProgramEnd end = shell::RunMainLoop(app, RefuseClock, shell::LoopStart::kOpenList);
      result.program_ended = true;
      result.exit_status = end.exit_status;
    } else {
      fixed_->Begin(t, dos, app, scratch ? (scratch->path() / "bin").string() : "BIN");
      t.keys.Script(kStartKeys);
      t.keys.Script(key_script);
      const state::ProgramEnd end = shell::RunProgram(app, load, RefuseClock);
      result.program_ended = true;
      result.exit_status = end.exit_status;
    }
  } catch (const host::ScriptExhausted&) {
    // As if the program were killed here: the open files just close.
  }
  // The working list's indexes, unless the program found them damaged, are
  // checked as the run leaves them, not as the next start would rebuild them.
  const bool indexes_sound = !app.indexes.damaged;
  int status = 0;
  index::CloseListIndexes(app.indexes, status);
  if (app.list.ListHandle != data::kNoHandle) dos.CloseFile(app.list.ListHandle);

  if (!result.program_ended && app.Ending) result.problem = "the run ended but the loop went on";
  if (result.problem.empty() && status != 0) {
    result.problem = "closing the working list's indexes gave status " + std::to_string(status);
  }
  const host::Cursor& cursor = t.cursor();
  if (result.problem.empty() && (cursor.row < 1 || cursor.row > host::kRows || cursor.col < 1 || cursor.col > host::kCols)) {
    result.problem = "the cursor left the screen";
  }
  {
    const std::string bytes = host::ReadDosFile(dos, "ADDRESS.LST").value_or("");
    result.address_file_bytes = static_cast<int64_t>(bytes.size());
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      if (data::IsLiveRecord(data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength)))) {
        ++result.live_addresses;
      }
    }
  }
  if (answer == Answer::kEverything) {
    result.screen = t.ShownDump();
    std::vector<std::string> names;
    for (int found = dos.FindFirst("*.*", host::kAttrHidden); found == host::kDosOk; found = dos.FindNext()) {
      if (!(dos.FoundAttribute() & host::kAttrDirectory)) names.push_back(dos.FoundFullName());
    }
    for (const std::string& name : names) {
      result.files.emplace_back(name, host::ReadDosFile(dos, name).value_or(""));
    }
  }
  // Names first: the checks may rebuild indexes beside the lists.
  for (int found = dos.FindFirst("*.LST", host::kAttrHidden); found == host::kDosOk; found = dos.FindNext()) {
    result.lists.push_back(dos.FoundFullName());
  }
  for (const std::string& name : result.lists) {
    if (!result.problem.empty()) break;
    const bool working = indexes_sound && dos.SameFile(name, app.FullName);
    const std::string problem = CheckListFiles(dos, name, working ? IndexesTaken::kAsLeft : IndexesTaken::kOpened);
    if (!problem.empty()) result.problem = name + ": " + problem;
  }
  return result;
}

KeyStreamResult RunKeyStream(const std::string& key_script, const std::string& screens_file, int addresses,
                             host::FileSpace files) {
  return KeyStreamRunner(screens_file, addresses, files).Run(key_script);
}

}  // namespace zant::robustness

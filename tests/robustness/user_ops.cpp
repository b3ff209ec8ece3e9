/*
 * Drives the address-list program through a seeded random sequence of user operations, typed as
 * scripted keys, and checks its files against a UserModel of what they should hold. UserRun keeps
 * a queue of stages: each stage looks at the screen and returns the next keys. UserKeys calls
 * OnIdle whenever the program waits with no keys left, and OnIdle runs stages until one types
 * something. When the queue is empty the program must be at the main menu, where the list and the
 * open indexes are checked and NextOperation queues the next operation. An exit may choose a
 * toolbox job that Run performs on the files before the next program run, and every run ends with
 * checks of the list, its backup and its files. A failed check throws Stop, which ends the whole
 * run and leaves a report in the result.
 */
#include "tests/robustness/user_ops.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/cp437.h"
#include "host/dos.h"
#include "kit/display_screen.h"
#include "kit/testing/test_console.h"
#include "host/testing/scratch_dir.h"
#include "host/utf8.h"
#include "index/list/list_indexes.h"
#include "screens/display_screens.h"
#include "shell/loop/program.h"
#include "tests/robustness/list_check.h"
#include "tests/robustness/program_session.h"
#include "tests/robustness/user_model.h"
#include "tests/robustness/user_texts.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/extract/extract_job.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/merge/merge_job.h"
#include "toolbox/recalc/recalc_job.h"

namespace zant::robustness {
namespace {

// Screen numbers as the wrapped show_screen hook records them in last_screen_, so stages can tell
// which screen is up without reading its text.
constexpr int kMainMenuScreen = static_cast<int>(kit::Screen::kMainMenu);
constexpr int kOpenListScreen = static_cast<int>(kit::Screen::kExistingWorkFile);
constexpr int kNewListScreen = static_cast<int>(kit::Screen::kNewWorkFile);
constexpr int kPrintMenuScreen = static_cast<int>(kit::Screen::kPrintMenu);

// Asks for the keys of the next operation whenever the program waits for a
// key and the typed ones are used up.
class UserKeys : public host::KeySource {
 public:
  // The script belongs to the TestConsole of the current session and must outlive this source;
  // idle is UserRun::OnIdle.
  UserKeys(host::ScriptedKeys& script, std::function<void()> idle) : script_(script), idle_(std::move(idle)) {}
  // A read with a zero timeout does not count as waiting, so only a read that would wait on an
  // empty script asks for more keys. The idle callback may script keys, throw ScriptExhausted to
  // kill the program, or throw Stop; either exception passes up through the program to RunSession.
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    if (timeout_ms != 0 && script_.remaining() == 0) idle_();
    return script_.ReadKey(timeout_ms);
  }

 private:
  host::ScriptedKeys& script_;
  std::function<void()> idle_;
};

// The check failed: the run stops where it stands.
struct Stop {};

// Records and names are kept as CP437 bytes, while the key script takes text; each byte is mapped
// through the CP437 table to its Unicode character and appended as UTF-8.
std::string TypedForm(const std::string& cp437) {
  std::string utf8;
  for (unsigned char c : cp437) host::AppendUtf8(utf8, host::kCp437ToUnicode[c]);
  return utf8;
}

// Holds the whole randomized run: the model of the expected records, the stage queue, the history
// used in failure reports, and pointers to the console and App of the program while a session is
// running.
class UserRun {
 public:
  // The dice are seeded from `seed`, and the text generator draws from the same dice, so one seed
  // and mix always replay the same choices.
  UserRun(uint32_t seed, int operations, const OperationMix& mix, std::string screens_file)
      : seed_(seed), operations_(operations), mix_(mix), screens_file_(std::move(screens_file)), dice_(seed),
        texts_(dice_, mix) {}

  // Sessions repeat until `operations` operations are done. Each session ends when an operation
  // exits the program or kills it. A Stop thrown anywhere ends the loop, and the result still
  // reports how far the run got.
  UserRunResult Run() {
    // The scratch directory is made the current directory, so the bare list names such as
    // ADDRESS.LST land inside it.
    host::testing::ScratchDirectory scratch("zant-user");
    const CurrentDirectory inside(scratch.path());
    const std::string printer = (scratch.path() / "PRINTER.OUT").string();
    // Points the program's printer output at a file in the scratch directory; it is unset again
    // once the loop ends.
    setenv("ZANT_PRINTER", printer.c_str(), 1);
    bin_ = (scratch.path() / "bin").string();
    try {
      while (done_ < operations_) {
        // toolbox_next_ was chosen by the exit that ended the previous session. None of these jobs
        // changes it, so at most one runs, and it is cleared before the next session starts.
        if (toolbox_next_ == kMaintenance) RunMaintenance();
        if (toolbox_next_ == kReset) RunReset();
        if (toolbox_next_ == kMerge) RunMerge();
        if (toolbox_next_ == kExtract) RunExtract();
        toolbox_next_ = kNoJob;
        RunSession();
        ++result_.program_runs;
      }
    } catch (const Stop&) {
    }
    unsetenv("ZANT_PRINTER");
    result_.operations = done_;
    result_.records = static_cast<int>(model_.Records().size());
    result_.history = history_;
    return result_;
  }

 private:
  using Stage = std::function<std::string()>;

  // ---- random choices ----
  int Pick(int n) { return dice_.Pick(n); }
  bool Chance(int percent) { return dice_.Chance(percent); }
  template <typename T>
  const T& OneOf(const std::vector<T>& items) { return dice_.OneOf(items); }
  std::string Digits(int count) { return dice_.Digits(count); }
  std::string RandomName(int width) { return texts_.Name(width); }
  std::string FieldValue(int field) { return texts_.FieldValue(field); }

  // Keys for fields 6 to 18 holding `shown`; what was retyped goes to `form`.
  std::string FormKeys(const std::array<std::string, 21>& shown, FormTexts& form) {
    std::string keys;
    for (int field = 6; field <= 18; ++field) {
      if (!shown[field].empty() && Chance(50)) {
        keys += "{Enter}";
        continue;
      }
      const std::string text = FieldValue(field);
      form.typed[field] = text;
      if (!shown[field].empty()) keys += "{Home}{CtrlEnd}";
      keys += TypedForm(text) + "{Enter}";
    }
    return keys;
  }

  // ---- the screen ----
  std::string Screen() const { return t_->Dump(); }
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }
  int32_t ShownId() const {
    // The record's ID is read from a fixed place on the screen; trimming first lets leading blanks
    // still give the number.
    const std::string text = data::TrimSpaces(t_->Text(4, 8, 7));
    return static_cast<int32_t>(data::LeadingNumber(text));
  }
  // Both parts matter: the main menu screen can be the last one shown while a task is still
  // running on top of it.
  bool AtMainMenu() const { return last_screen_ == kMainMenuScreen && app_->CurrentTask.empty(); }

  // Builds the report from the seed, the operation count, the last 25 history lines and the screen
  // if a program is running, then throws Stop. Callers rely on this never returning.
  [[noreturn]] void Fail(const std::string& problem) {
    std::string report = "seed " + std::to_string(seed_) + ", operation " + std::to_string(done_) + ": " + problem +
                         "\nlast operations:\n";
    const size_t from = history_.size() > 25 ? history_.size() - 25 : 0;
    for (size_t i = from; i < history_.size(); ++i) report += "  " + history_[i] + "\n";
    report += "screen:\n" + (t_ ? Screen() : std::string("(no program running)")) + "\n";
    result_.problem = report;
    throw Stop{};
  }
  void Expect(bool holds, const std::string& what) {
    if (!holds) Fail("the program did not show " + what);
  }
  // History lines carry the operation number, so a report shows which operation each step belonged
  // to.
  void Note(const std::string& what) { history_.push_back("#" + std::to_string(done_) + " " + what); }

  // ---- the checks ----
  std::string List() const { return base_ + ".LST"; }
  std::string ListBytes() const {
    return std::filesystem::exists(List()) ? host::testing::ReadFileBytes(List()) : std::string();
  }
  // The first record of the list is a header; its LastMailDate is handed to the model as the
  // highest value the program rebuilt. A file shorter than one record leaves the model unchanged.
  void AcceptHeader() {
    const std::string bytes = ListBytes();
    if (bytes.size() < data::kRecordLength) return;
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data());
    model_.AcceptRebuiltHighest(data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength)).LastMailDate);
  }
  void CompareList(const std::string& when) {
    const std::string problem = CompareListWithModel(ListBytes(), model_);
    if (!problem.empty()) Fail(when + ": " + problem);
  }
  // Every live record is found by its name key and its number key, at its
  // own slot, through the indexes the program holds open.
  void CheckOpenIndexes() {
    data::AddressList probe(app_->dos);
    probe.ListHandle = app_->list.ListHandle;
    const int32_t count = data::RecordCount(probe);
    for (int32_t n = 2; n <= count; ++n) {
      data::ReadRecord(probe, n);
      if (!data::IsLiveRecord(probe.Record)) continue;
      const int32_t id = probe.Record.IdNumber;
      probe.RecordNumber = n;
      index::BuildListKeys(probe, app_->indexes);
      const std::string number_key = app_->indexes.NumberKey;
      index::FindName(probe, app_->indexes);
      if (probe.Status != 0 || probe.RecordNumber != n) {
        Fail("the name index does not lead to record " + std::to_string(n) + " (ID " + std::to_string(id) +
             "): status " + std::to_string(probe.Status) + ", record " + std::to_string(probe.RecordNumber));
      }
      index::FindNumber(probe, app_->indexes, number_key);
      if (probe.Status != 0 || probe.RecordNumber != n) {
        Fail("the number index does not lead to record " + std::to_string(n) + " (ID " + std::to_string(id) + ")");
      }
    }
  }
  void CheckAtMenu() {
    // The header is accepted only at the first check after the program starts; may_have_rebuilt_
    // is set again by each RunSession.
    if (may_have_rebuilt_) AcceptHeader();
    may_have_rebuilt_ = false;
    CompareList("at the main menu");
    CheckOpenIndexes();
  }
  void CheckAfterRun() {
    CompareList("after the program ended");
    // backup_expected_ is set only when the exit sequence was answered Y. The .BAK must then match
    // the list byte for byte, and the model's records are kept as that list's backup, for a later
    // merge.
    if (backup_expected_) {
      if (host::testing::ReadFileBytes(base_ + ".BAK") != ListBytes()) Fail("the backup is not a copy of the list");
      backups_[base_] = model_.Records();
    }
    if (!std::filesystem::exists(List())) {
      // A missing list is accepted only while the model holds no records.
      if (!model_.Records().empty()) Fail("the list is gone");
      return;
    }
    // A fresh Dos is used, so this check does not depend on the session's handles, which Close has
    // already shut.
    host::Dos checker;
    const std::string problem = CheckListFiles(checker, List());
    if (!problem.empty()) Fail("the list's files: " + problem);
    AcceptHeader();  // the check opens the list as the program would
    CompareList("after the list was opened again");
  }

  // ---- one run of the program ----
  void RunSession() {
    // Each session gets a new console with a fixed clock, a new Dos and a new App. Only the files
    // in the scratch directory carry over from earlier sessions.
    kit::TestConsole t;
    t.time.Set(host::DateTime{2025, 3, 14, 8, 0, 0, 0});
    UserKeys keys(t.keys, [this]() { OnIdle(); });
    t.pc.keys = &keys;
    host::Dos dos;
    state::App app(t.con, dos);
    app.ProgramDirectory = bin_;
    screens::DisplayScreens screens;
    const shell::ScreenLoader load_built = LoadBuiltScreens(screens_file_, screens);
    // Wraps the built screen loader so every screen the program shows is first recorded in
    // last_screen_. If the built loader fails, the wrapper is not installed.
    const shell::ScreenLoader load = [this, &load_built](state::App& a) {
      if (!load_built(a)) return false;
      auto show = a.con.show_screen;
      a.con.show_screen = [this, show](int n) {
        last_screen_ = n;
        show(n);
      };
      return true;
    };
    t_ = &t;
    app_ = &app;
    // Stages left from the previous session, such as an ExitStep that re-queued itself, are
    // dropped here.
    stages_.clear();
    backup_expected_ = false;
    may_have_rebuilt_ = true;
    model_.ClearConstants();  // they live only as long as the program runs
    StartSession();
    bool killed = false;
    try {
      // A ScriptExhausted here means the program was killed: either a planned kill from a stage,
      // or a wait that no stage answered. The files are then closed as they stand, without the
      // exit sequence.
      shell::RunProgram(app, load, RefuseClock);
    } catch (const host::ScriptExhausted&) {
      killed = true;  // as if the power went: the open files just close
    } catch (const Stop&) {
      // On Stop the files are closed and t_ and app_ cleared before the exception goes on to Run,
      // so nothing points into this session's objects afterwards.
      Close(app, dos);
      t_ = nullptr;
      app_ = nullptr;
      throw;
    }
    Close(app, dos);
    // A kill counts as correct only when a stage asked for it.
    if (killed && !kill_requested_) Fail("the program waited for a key the user had not planned");
    kill_requested_ = false;
    t_ = nullptr;
    app_ = nullptr;
    CheckAfterRun();
  }
  // The index status is ignored; the list handle is closed only if one is open.
  static void Close(state::App& app, host::Dos& dos) {
    int status = 0;
    index::CloseListIndexes(app.indexes, status);
    if (app.list.ListHandle != data::kNoHandle) dos.CloseFile(app.list.ListHandle);
  }

  void OnIdle() {
    // A stage that returns no keys only checked the screen or queued more stages, so the loop goes
    // on to the next stage. When the queue is empty the operation is over: the main menu must be
    // showing, the files are checked, and the next operation is queued. The guard stops a run in
    // which 1000 passes typed nothing.
    for (int guard = 0; guard < 1000; ++guard) {
      if (!stages_.empty()) {
        Stage stage = std::move(stages_.front());
        stages_.pop_front();
        const std::string keys = stage();
        if (!keys.empty()) {
          t_->keys.Script(keys);
          return;
        }
        continue;
      }
      if (!AtMainMenu()) Fail("the operation did not end at the main menu");
      CheckAtMenu();
      NextOperation();
    }
    Fail("the operations typed no keys");
  }

  // Then appends a stage to run after all queued ones; ThenFirst puts it in front. Stages that
  // queue follow-ups for themselves use ThenFirst, so the follow-ups run before the BackToMenu
  // queued behind them.
  void Then(Stage stage) { stages_.push_back(std::move(stage)); }
  void ThenFirst(Stage stage) { stages_.push_front(std::move(stage)); }

  // F1 until the main menu shows.
  void BackToMenu() {
    // The try count is shared by every copy of the step, so the limit of 8 F1 presses holds across
    // the whole walk back.
    auto tries = std::make_shared<int>(0);
    Then([this, tries]() { return BackStep(tries); });
  }
  std::string BackStep(const std::shared_ptr<int>& tries) {
    // Returning nothing lets OnIdle move on once the menu is up, which may be right away.
    if (AtMainMenu()) return "";
    if (++*tries > 8) Fail("F1 did not lead back to the main menu");
    ThenFirst([this, tries]() { return BackStep(tries); });
    return "{F1}";
  }

  // ---- the operations ----
  void StartSession() {
    Note("start the program");
    // Any key passes the title screen; the following stages answer the list name and the open
    // question.
    t_->keys.Script("x");  // the title screen
    // Enter takes ADDRESS.LST; another list is typed.
    Then([this]() { return base_ == "ADDRESS" ? std::string("{Enter}") : base_ + "{Enter}"; });
    Then([this]() -> std::string {
      if (last_screen_ == kNewListScreen) return "Y";
      Expect(last_screen_ == kOpenListScreen, "the open question");
      // After a toolbox job changed the files, quitting at the open question depends on the mix
      // and happens half the time; otherwise it happens 5% of the time. Opening the list clears
      // the mark.
      const bool quit = changed_outside_ ? (mix_.quit_at_open_after_change && Chance(50)) : Chance(5);
      if (!quit) {
        changed_outside_ = false;
        return "Y";
      }
      Note("F10 at \"Open This List?\"");
      // Quitting here counts as one operation, although no menu is reached.
      ++done_;
      ExitQuestions();
      return "{F10}";
    });
  }

  // Answers the exit sequence's questions until the program ends.
  void ExitQuestions() {
    // The backup answer is chosen now. The shared flag makes sure the backup question is answered
    // only once, while the step keeps re-queuing itself at the front until the program ends.
    const bool backup = Chance(50);
    auto asked = std::make_shared<bool>(false);
    ThenFirst([this, backup, asked]() { return ExitStep(backup, asked); });
  }
  // Each call first queues itself again, so this step answers every screen of the exit sequence
  // until the program returns. Any copy still queued is cleared by the next RunSession.
  std::string ExitStep(bool backup, const std::shared_ptr<bool>& asked) {
    ThenFirst([this, backup, asked]() { return ExitStep(backup, asked); });
    if (!*asked && Shows("BACKUP THE DATA FILES?")) {
      *asked = true;
      // The backup check in CheckAfterRun follows the answer that was given.
      backup_expected_ = backup;
      Note(backup ? "backup: Y" : "backup: N");
      return backup ? "Y" : "N";
    }
    if (Shows("HIT ANY KEY TO EXIT PROGRAM")) return "x";
    Fail("the exit sequence showed neither question");
  }

  void NextOperation() {
    // With every operation done, the program is left through its main menu: "E" is put in front
    // after ExitQuestions, so it is typed before the exit questions are answered.
    if (done_ >= operations_) {
      Note("exit");
      ExitQuestions();
      ThenFirst([]() { return std::string("E"); });
      return;
    }
    ++done_;
    const bool some = !model_.Records().empty();
    // One roll of 0 to 99 picks the operation. For example, with records present and every part of
    // the mix on: 0–3 exit, 4–6 kill, 7–34 new record, 35–44 edit, 45–51 erase, 52–71 browse,
    // 72–79 print, 80–84 constants, 85–87 clear constants, 88–99 a form left unsaved. An empty
    // model turns every roll from 7 up into a new record.
    const int pick = Pick(100);
    if (!mix_.records_work || pick < 4) {
      if (mix_.toolbox_jobs && Chance(70)) {
        const int job = Pick(10);
        // Of ten: 0–3 maintenance, 4–5 reset, 6–7 extraction, 8–9 merge when MergeFits allows it,
        // otherwise reset. The jobs table below is indexed by these enum values.
        toolbox_next_ = job < 4 ? kMaintenance : job < 6 ? kReset : job < 8 ? kExtract : MergeFits() ? kMerge : kReset;
        static const char* const jobs[] = {"", "file maintenance", "reset", "merge", "extraction"};
        Note(std::string("exit for the toolbox's ") + jobs[toolbox_next_]);
      } else {
        Note("exit");
      }
      ExitQuestions();
      ThenFirst([]() { return std::string("E"); });
    } else if (pick < 7) {
      Note("the program is killed at the main menu");
      kill_requested_ = true;
      // Thrown from inside the program's key wait, so it ends the program just as a script running
      // out would; kill_requested_ tells RunSession it was planned.
      throw host::ScriptExhausted();
    } else if (pick < 35 || !some) {
      NewRecord();
    } else if (pick < 45) {
      EditRecord(Chance(50));
    } else if (pick < 52) {
      EraseRecord();
    } else if (pick < 72 || (pick < 80 && !mix_.print_runs)) {
      BrowseRecord();
    } else if (pick < 80) {
      PrintRun();
    } else if (pick < 85) {
      Constants();
    } else if (pick < 88) {
      Note("clear the field constants");
      model_.ClearConstants();
      // The key sequence that clears the field constants; the model drops them first, so the next
      // checks expect none.
      Then([]() { return std::string("ACB"); });
      BackToMenu();
    } else {
      QuitInForm();
    }
  }

  // A merge takes the list and its backup; names starting with a letter
  // above code 127 are left out of it, as merge treats them as damage.
  bool MergeFits() const {
    // Both the backup model and the .BAK file on disk are needed, since RunMerge reads both.
    const auto backup = backups_.find(base_);
    if (backup == backups_.end() || !std::filesystem::exists(base_ + ".BAK")) return false;
    for (const auto* records : {&model_.Records(), &backup->second}) {
      for (const auto& [id, r] : *records) {
        if (static_cast<unsigned char>(data::TrimSpaces(data::FieldBytes(r.LastName))[0]) > 127) return false;
      }
    }
    return true;
  }

  int32_t SomeId() {
    // Picks a uniformly random entry of the record map. The map must not be empty; every caller
    // reaches this only when records exist.
    auto at = model_.Records().begin();
    std::advance(at, Pick(static_cast<int>(model_.Records().size())));
    return at->first;
  }

  // Last name up to 30 characters, first name empty one time in five. The form starts from the
  // field constants, since a new record shows them prefilled.
  std::string NewRecordKeys(std::string& last, std::string& first, FormTexts& form) {
    last = RandomName(30);
    first = Chance(20) ? "" : RandomName(20);
    std::string keys = TypedForm(last) + "{Enter}" + TypedForm(first) + "{Enter}";
    return keys + FormKeys(model_.Constants(), form);
  }

  void NewRecord() {
    auto last = std::make_shared<std::string>();
    auto first = std::make_shared<std::string>();
    auto form = std::make_shared<FormTexts>();
    // The strings are shared so the confirming stage can hand them to the model. The model gains
    // the record only once the program shows its question, and the note names the ID the model
    // expects next.
    const std::string keys = NewRecordKeys(*last, *first, *form);
    Note("new record ID " + std::to_string(model_.HighestId() + 1) + Describe(*last, *first, *form));
    Then([keys]() { return "AA" + keys; });
    Then([this, last, first, form]() -> std::string {
      Expect(Shows("ARE ALL YOUR ENTRIES OKAY?"), "the question of a new record");
      model_.AddRecord(*last, *first, *form);
      // Y saves the record; F1 then leaves the new-record form, and BackToMenu takes the rest of
      // the way.
      return "Y{F1}";
    });
    BackToMenu();
  }

  // Lists the names and only the fields that were retyped, for the history.
  static std::string Describe(const std::string& last, const std::string& first, const FormTexts& form) {
    std::string text = " '" + TypedForm(last) + "'/'" + TypedForm(first) + "'";
    for (int field = 6; field <= 18; ++field) {
      if (form.typed[field]) text += " " + std::to_string(field) + "='" + TypedForm(*form.typed[field]) + "'";
    }
    return text;
  }

  // The form of an existing record, typed into and saved.
  void EditForm(int32_t id, const std::string& how) {
    // The shown texts come from the model's stored record, so a field FormKeys leaves with Enter
    // keeps its value in both the program and the model.
    auto form = std::make_shared<FormTexts>();
    std::array<std::string, 21> shown{};
    const data::AddressRecord& r = model_.Records().at(id);
    for (int field = 6; field <= 18; ++field) shown[field] = StoredFieldText(r, field);
    const std::string keys = FormKeys(shown, *form);
    Note(how + " ID " + std::to_string(id) + Describe("", "", *form));
    // Called from within a stage: the two stages are pushed to the front in reverse, so the form
    // keys are typed first and the question is confirmed next, all before anything already queued.
    ThenFirst([this, id, form]() -> std::string {
      Expect(Shows("ARE ALL YOUR ENTRIES OKAY?"), "the question of an edit");
      model_.EditRecord(id, *form);
      return "Y";
    });
    ThenFirst([keys]() { return keys; });
  }

  void EditRecord(bool by_name) {
    const int32_t id = SomeId();
    if (!by_name) {
      // By number: the ID is typed, and the record offered must carry that ID before the form is
      // entered.
      Then([id]() { return "AE" + std::to_string(id) + "{Enter}"; });
      Then([this, id]() -> std::string {
        Expect(Shows("CORRECT RECORD?") && ShownId() == id, "record " + std::to_string(id) + " by its number");
        EditForm(id, "edit by number");
        return "Y";
      });
    } else {
      // By name: an empty search, from Enter, starts at the beginning of the name index, and the
      // prefix is then typed at the name prompt. FindStep answers N until the record's ID shows.
      const std::string prefix = SearchPrefix(id, true);
      Note("edit by name: ID " + std::to_string(id) + ", search '" + TypedForm(prefix) + "'");
      Then([prefix]() { return "AE{Enter}" + TypedForm(prefix) + "{Enter}"; });
      auto steps = std::make_shared<int>(0);
      ThenFind(id, steps, "CORRECT RECORD?", "N", [this, id]() {
        EditForm(id, "edit by name");
        return std::string("Y");
      });
    }
    // F1 leaves the edit screen once the form is saved; BackToMenu covers any further screens.
    Then([]() { return std::string("{F1}"); });
    BackToMenu();
  }

  // Steps with `next` until record `id` is on show, then `found`.
  void ThenFind(int32_t id, std::shared_ptr<int> steps, std::string question, std::string next,
                std::function<std::string()> found) {
    // Everything is captured by value, so the stage keeps its own copies after this call returns.
    Then([=, this]() -> std::string { return FindStep(id, steps, question, next, found); });
  }
  std::string FindStep(int32_t id, const std::shared_ptr<int>& steps, const std::string& question,
                       const std::string& next, const std::function<std::string()>& found) {
    // The stop at 200 steps keeps a search that passes the record by from running without end.
    if (Shows("NO MATCH FOUND")) Fail("record " + std::to_string(id) + " was not reached by its name");
    Expect(Shows(question), "\"" + question + "\"");
    if (ShownId() == id) return found();
    if (++*steps > 200) Fail("record " + std::to_string(id) + " never came on show");
    ThenFirst([=, this]() -> std::string { return FindStep(id, steps, question, next, found); });
    return next;
  }

  void EraseRecord() {
    const int32_t id = SomeId();
    // Erase by number: the record offered must be the chosen one before the erase question comes.
    Then([id]() { return "AD" + std::to_string(id) + "{Enter}"; });
    Then([this, id]() -> std::string {
      Expect(Shows("CORRECT RECORD?") && ShownId() == id, "record " + std::to_string(id) + " to erase");
      return "Y";
    });
    // Mostly Y; else N, F1 or F10 keep the record.
    static const std::vector<std::string> answers = {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "N", "{F1}", "{F10}"};
    const std::string answer = OneOf(answers);
    Then([this, id, answer]() -> std::string {
      Expect(Shows("PERMANENTLY DELETE THIS RECORD?"), "the erase question");
      Note("erase ID " + std::to_string(id) + (answer == "Y" ? "" : ": " + answer + " at the question"));
      if (answer == "Y") {
        // The model drops the record only after the question was seen. The notice stage goes in
        // front, so it is answered before BackToMenu.
        model_.EraseRecord(id);
        ThenFirst([this]() -> std::string {
          Expect(Shows("RECORD HAS BEEN DELETED"), "the erase notice");
          return "x";
        });
      } else if (answer == "{F10}") {
        // F10 leaves the program from the erase question, so the queued way back to the menu is
        // dropped and only the exit sequence is answered.
        stages_.clear();
        ExitQuestions();
      }
      return answer;
    });
    BackToMenu();
  }

  // The first letters of a record's last name, to search it by. A search
  // text as long as the whole name part would sort after the record's own
  // key (its record number follows the name directly), so a one-letter name
  // is searched from the start: a blank in browse, nothing in edit (whose
  // name test sees the name without leading blanks).
  std::string SearchPrefix(int32_t id, bool for_edit) {
    const data::AddressRecord& r = model_.Records().at(id);
    const std::string last = data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
    const std::string first = data::TrimTrailingSpaces(data::FieldBytes(r.FirstName));
    // Worked cases: last "A" and first "" total 1 letter, giving " " for browse or "" for edit.
    // Last "AB" and first "" give at most 3 and 2 − 1 = 1, so the prefix is "A". Last "SMITH" and
    // first "JO" allow 1 to 3 letters, chosen at random.
    if (last.size() + first.size() <= 1 || (for_edit && last[0] == ' ')) return for_edit ? "" : " ";
    const size_t longest = std::min<size_t>(3, last.size() + first.size() - 1);
    return last.substr(0, std::min(last.size(), static_cast<size_t>(1 + Pick(static_cast<int>(longest)))));
  }

  void BrowseRecord() {
    const int32_t id = SomeId();
    const std::string prefix = SearchPrefix(id, false);
    const bool label = Chance(40);
    const bool card = Chance(40);
    // After the record is found, browse goes on with N or D, or with E when no label or card was
    // printed or the mix allows edit after them.
    std::vector<char> afters = {'N', 'D'};
    if (!label || mix_.label_then_edit) {
      if (!card || mix_.card_then_edit) afters.push_back('E');
    }
    const char after = OneOf(afters);
    Note("browse: ID " + std::to_string(id) + ", search '" + TypedForm(prefix) + "'");
    Then([prefix]() { return "AB" + TypedForm(prefix) + "{Enter}"; });
    auto steps = std::make_shared<int>(0);
    ThenFind(id, steps, "BROWSE: Delete", "N", [this, id, label, card, after]() -> std::string {
      Note(std::string("browse to ID ") + std::to_string(id) + (label ? ", label" : "") + (card ? ", card" : "") +
           (after == 'E' ? ", edit" : after == 'D' ? ", erase" : ""));
      std::string keys;
      if (label) {
        // PL prints a label and PR a card; only the label is counted in the model.
        keys += "PL";
        model_.LabelPrinted(id);
      }
      if (card) keys += "PR";
      if (after == 'E') {
        EditForm(id, "edit from browse");
        return keys + "E";
      }
      if (after == 'D') {
        // The erase question and then the notice are pushed in reverse, so they are answered in
        // that order right after D.
        ThenFirst([this]() -> std::string {
          Expect(Shows("RECORD HAS BEEN DELETED"), "the erase notice");
          return "x";
        });
        ThenFirst([this, id]() -> std::string {
          Expect(Shows("PERMANENTLY DELETE THIS RECORD?"), "the erase question");
          model_.EraseRecord(id);
          return "Y";
        });
        return keys + "D";
      }
      return keys;
    });
    BackToMenu();
  }

  void Constants() {
    auto form = std::make_shared<FormTexts>();
    // With nothing shown, every field from 6 to 18 is typed anew.
    const std::string keys = FormKeys({}, *form);
    Then([keys]() { return "ACA" + keys; });
    Then([this, form]() -> std::string {
      Expect(Shows("ARE ALL YOUR ENTRIES OKAY?"), "the question of the constants");
      model_.SetConstants(*form);
      Note("field constants" + Describe("", "", *form));
      return "Y";
    });
    BackToMenu();
  }

  // A new record or an edit left by F1 or F10 at its question, or the
  // program killed there: nothing saved.
  void QuitInForm() {
    // 0 leaves by F1, 1 by F10 and the exit sequence, 2 kills the program at the question. In
    // every case the model stays as it was.
    const int how = Pick(3);
    const bool quit = how == 1;
    const bool kill = how == 2;
    const std::string key = how == 0 ? "{F1}" : quit ? "{F10}" : "a kill";
    // Uses a new record when there are no records, and half the time otherwise; else it edits a
    // random record by number.
    if (model_.Records().empty() || Chance(50)) {
      std::string last, first;
      FormTexts form;
      const std::string keys = NewRecordKeys(last, first, form);
      Then([keys]() { return "AA" + keys; });
      Note("new record left by " + key + " at its question");
    } else {
      const int32_t id = SomeId();
      FormTexts form;
      std::array<std::string, 21> shown{};
      for (int field = 6; field <= 18; ++field) shown[field] = StoredFieldText(model_.Records().at(id), field);
      const std::string keys = FormKeys(shown, form);
      Then([id]() { return "AE" + std::to_string(id) + "{Enter}"; });
      Then([this, id, keys]() -> std::string {
        Expect(Shows("CORRECT RECORD?") && ShownId() == id, "record " + std::to_string(id) + " by its number");
        return "Y" + keys;
      });
      Note("edit of ID " + std::to_string(id) + " left by " + key + " at its question");
    }
    Then([this, quit, kill, key]() -> std::string {
      Expect(Shows("ARE ALL YOUR ENTRIES OKAY?"), "the question of the form");
      // A kill at the question must lose the typed form; this is thrown from inside the program's
      // key wait like the kill at the menu.
      if (kill) {
        kill_requested_ = true;
        throw host::ScriptExhausted();
      }
      if (quit) ExitQuestions();
      return key;
    });
    // Only F1 returns to the menu. F10 is answered by ExitQuestions, and a kill ends the program.
    if (how == 0) BackToMenu();
  }

  // ---- print runs ----
  // A question of a report and the keys that answer it.
  struct Answer {
    // Text that must be on screen before the keys are typed.
    std::string question;
    std::string keys;
  };

  // The questions of the print menu's report `letter`, answered in order;
  // then "E" leaves the print menu.
  void PrintRun() {
    static const std::vector<std::string> kinds = {"L", "C", "A", "T"};
    const std::string letter = OneOf(kinds);
    const bool to_file = Chance(60);
    // A copy of the model, put back if the user leaves the report early.
    const UserModel before = model_;
    // The answers are tried in order, and one whose question never shows is passed over. Printing
    // to a file may therefore never show the printer notice that opens the list.
    std::vector<Answer> answers = {{"Hit 'ENTER' When The Printer", "{Enter}"}};
    std::string what;
    auto overwrite = [&answers, to_file](const char* file) {
      // The overwrite question is expected only when the report goes to a file that already exists
      // from an earlier run.
      if (to_file && std::filesystem::exists(file)) answers.push_back({"Already Exists! Overwrite?", "Y"});
    };
    const std::string destination = "Send Output To Disk FILE Or PRINTER? (F/P)";
    if (letter == "L") {
      const std::string across = std::to_string(1 + Pick(3));
      const int category = Pick(3);  // all, ZIP codes, area codes
      answers.push_back({"Enter The 'LETTER' Of Your Choice", category == 0 ? "A" : "B"});
      answers.push_back({"Number Of LABELS 'Across'", across});
      what = "labels, " + across + " across";
      std::string low, high;
      if (category != 0) {
        // A ZIP range has 0 to 5 random digits per end and is compared as text; an area code range
        // is 0 to 999 and compared as a number.
        low = category == 1 ? Digits(Pick(6)) : std::to_string(Pick(1000));
        high = category == 1 ? Digits(Pick(6)) : std::to_string(Pick(1000));
        if (high < low) std::swap(low, high);
        answers.push_back({"Enter The 'LETTER' Of Your Selection", category == 1 ? "D" : "E"});
        answers.push_back({"Enter LOWEST Value", low + "{Enter}"});
        answers.push_back({"Enter HIGHEST Value", high + "{Enter}"});
        what += (category == 1 ? ", ZIP codes '" : ", area codes '") + low + "' to '" + high + "'";
      }
      answers.push_back({destination, to_file ? "F" : "P"});
      overwrite("LABEL.PRN");
      if (!to_file) answers.push_back({"PRINT TEST LABELS FOR ALIGNMENT", "N"});
      // Each record the chosen range takes in gets a label counted in the model.
      for (const auto& [id, record] : model_.Records()) {
        if (category == 1) {
          const std::string zip = data::TrimTrailingSpaces(data::FieldBytes(record.ZipCode));
          if (zip < low || zip > high) continue;
        } else if (category == 2) {
          if (record.AreaCode1 < data::LeadingNumber(low) || record.AreaCode1 > data::LeadingNumber(high)) continue;
        }
        model_.LabelPrinted(id);
      }
    } else if (letter == "C") {
      const std::string kind = Chance(50) ? "I" : "R";
      answers.push_back({"Printing INDEX or ROLODEX cards?", kind});
      answers.push_back({"SEND OUTPUT TO THE PRINTER OR TO A DISK FILE?", to_file ? "F" : "P"});
      overwrite("CARDS.PRN");
      if (!to_file) answers.push_back({"PRINT TEST CARDS", "N"});
      what = kind == "I" ? "index cards" : "Rolodex cards";
    } else if (letter == "A") {
      const std::string form = Chance(50) ? "1" : "2";
      answers.push_back({"Enter 'NUMBER' Of Your Choice", form});
      answers.push_back({destination, to_file ? "F" : "P"});
      overwrite("ADDRESS.PRN");
      what = "address directory, form " + form;
    } else {
      answers.push_back({destination, to_file ? "F" : "P"});
      overwrite("PHONE.PRN");
      // The telephone list ends with a notice answered by any key.
      answers.push_back({"END OF FILE - NO MATCH FOUND", "x"});
      what = "telephone list";
    }
    // Now and then the user leaves at one of the questions: F1 ends the
    // report before any label is counted.
    if (Chance(10)) {
      // The answers after the chosen one are dropped, and the model goes back to its copy, since
      // F1 there ends the report before any label is counted. The closing notice of the telephone
      // list is not chosen.
      const size_t at = static_cast<size_t>(Pick(static_cast<int>(answers.size())));
      if (answers[at].keys != "x") {
        what += ", F1 at \"" + answers[at].question + "\"";
        answers[at].keys = "{F1}";
        answers.resize(at + 1);
        model_ = before;
      }
    }
    Note("print " + what + (to_file ? " to a file" : " to the printer"));
    Then([letter]() { return "P" + letter; });
    // The answer list and the position reached are shared by every requeued copy of PrintStep.
    auto shared = std::make_shared<std::vector<Answer>>(std::move(answers));
    auto next = std::make_shared<size_t>(0);
    Then([this, shared, next]() { return PrintStep(shared, next); });
    BackToMenu();
  }
  std::string PrintStep(const std::shared_ptr<std::vector<Answer>>& answers, const std::shared_ptr<size_t>& next) {
    const std::vector<Answer>& list = *answers;
    // Scans from the first unanswered question to the first one on screen; the questions before it
    // are passed over for good, and the step queues itself in front for the next screen.
    for (size_t i = *next; i < list.size(); ++i) {
      if (!Shows(list[i].question)) continue;
      *next = i + 1;
      ThenFirst([this, answers, next]() { return PrintStep(answers, next); });
      return list[i].keys;
    }
    // The telephone list may end at its record count without the notice.
    const bool only_notice_left = *next + 1 == list.size() && list.back().keys == "x";
    // After an F1 answer the program may already be back at the main menu; the empty return lets
    // BackToMenu see that.
    if (*next > 0 && list[*next - 1].keys == "{F1}" && AtMainMenu()) return "";  // F1 left the print menu too
    // Unanswered questions are allowed only when all that remains is the telephone list's closing
    // notice. Otherwise the report must be over and back at the print menu, which "E" leaves.
    if (*next < list.size() && !only_notice_left) Fail("the report did not ask \"" + list[*next].question + "\"");
    Expect(last_screen_ == kPrintMenuScreen, "the print menu after the report");
    return "E";
  }

  // ---- the toolbox between runs ----
  void RunMaintenance() {
    // The file order of the live records is taken before the job runs, for the model to copy it.
    const std::string bytes = ListBytes();
    std::vector<int32_t> order;
    for (size_t at = data::kRecordLength; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      const data::AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
      if (data::IsLiveRecord(r)) order.push_back(r.IdNumber);
    }
    host::Dos dos;
    // Any .OLD file left by an earlier maintenance is removed before the job runs.
    dos.DeleteFile(base_ + ".OLD");
    toolbox::RecordBlock block;
    const toolbox::CleanResult result = toolbox::CleanAddressFile(dos, block, List(), {});
    Note("toolbox: file maintenance");
    if (result.outcome != toolbox::CleanOutcome::kDone) Fail("file maintenance did not finish");
    // The model follows the job, then the stamps are fixed, and then the list must match the
    // model.
    model_.Maintain(order);
    AfterToolboxJob(List());
    CompareList("after file maintenance");
  }

  void RunReset() {
    // Each date is one of a fixed set of dates, or no date. The label count is 0 three times in
    // ten, and otherwise a random number from 0 to 999.
    static const std::vector<int32_t> dates = {data::kNoDateNumber, 19991231, 20000229, 20250101, 20491231};
    const int32_t entry = OneOf(dates);
    const int32_t mailed = OneOf(dates);
    const auto labels = static_cast<int16_t>(Chance(30) ? 0 : Pick(1000));
    toolbox::ResetValues values;
    values.EntryDate = entry;
    values.LastMailDate = mailed;
    values.LabelCount = labels;
    host::Dos dos;
    const toolbox::RecalcResult result = toolbox::RecalcFile(dos, List(), values);
    Note("toolbox: reset to " + std::to_string(entry) + ", " + std::to_string(mailed) + ", " + std::to_string(labels));
    if (result.failure != toolbox::RecalcFailure::kNone) Fail("the reset did not finish");
    model_.Reset(entry, mailed, labels);
    AfterToolboxJob(List());
    CompareList("after the reset");
  }

  // A job that replaced the list within the same two seconds as its indexes
  // were last written (or at another time of the same date-and-time sum)
  // leaves stamps that pass as matching: the list is dated two seconds on
  // until they differ, as if the job had run a moment later.
  void AfterToolboxJob(const std::string& list) {
    host::Dos dos;
    // Drops the four characters of ".LST" to get the names of the .NAM and .NUM index files.
    const std::string base = list.substr(0, list.size() - 4);
    // The stamps are compared as the sum of their date and time parts. The list is pushed two
    // seconds on, at most 60 times, until its sum differs from both index sums. For example, a
    // list sum equal to the .NAM sum moves by 2, or by 2 − 60 when the seconds wrap into the next
    // minute.
    auto sum = [&dos](const std::string& name) {
      int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
      dos.FileDate(name, month, day, year);
      dos.FileTime(name, hour, minute, second);
      return month + day + year + hour + minute + second;
    };
    for (int tries = 0; tries < 60; ++tries) {
      const int list_sum = sum(list);
      if (list_sum != sum(base + ".NAM") && list_sum != sum(base + ".NUM")) break;
      std::filesystem::last_write_time(list, std::filesystem::last_write_time(list) + std::chrono::seconds(2));
    }
    // The next session may quit at the open question, and no backup is expected, since the job,
    // not the program, wrote the list.
    changed_outside_ = true;
    backup_expected_ = false;
  }

  // File order of the live records' IDs in a list's bytes.
  static std::vector<int32_t> LiveIdsInOrder(const std::string& bytes) {
    std::vector<int32_t> order;
    for (size_t at = data::kRecordLength; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      const data::AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
      if (data::IsLiveRecord(r)) order.push_back(r.IdNumber);
    }
    return order;
  }

  // Merges the list with its own backup into the other list's name, which
  // becomes the working list.
  void RunMerge() {
    // The output takes the name that is not the current list, ADDRESS or MERGED; any older file
    // there is the merge's to replace.
    const std::string output = base_ == "ADDRESS" ? "MERGED" : "ADDRESS";
    // RunMerge runs only after MergeFits found this backup, so the lookup succeeds.
    const auto backup = backups_.find(base_);
    std::vector<data::AddressRecord> merged;
    // The expected result is the list's live records in file order, followed by the backup's live
    // records, each taken from its own model.
    for (int32_t id : LiveIdsInOrder(ListBytes())) merged.push_back(model_.Records().at(id));
    for (int32_t id : LiveIdsInOrder(host::testing::ReadFileBytes(base_ + ".BAK"))) merged.push_back(backup->second.at(id));
    host::Dos dos;
    toolbox::RecordBlock block;
    const toolbox::MergeStep step = toolbox::MergeFiles(dos, block, List(), base_ + ".BAK", output + ".LST");
    Note("toolbox: merge " + List() + " and " + base_ + ".BAK into " + output + ".LST");
    if (!step.ok()) Fail("the merge did not finish");
    base_ = output;
    model_.ReplaceByMerge(merged);
    AfterToolboxJob(List());
    CompareList("after the merge");
  }

  // Extracts the records of an area code range into the other list's name,
  // which becomes the working list.
  void RunExtract() {
    const std::string output = base_ == "ADDRESS" ? "MERGED" : "ADDRESS";
    // Both ends are drawn from 0 to 999 and put in order; three times in ten the low end is forced
    // to 0.
    int32_t low = Pick(1000), high = Pick(1000);
    if (high < low) std::swap(low, high);
    if (Chance(30)) low = 0;
    toolbox::ScreeningRange range;
    range.field = 9;  // area code #1
    range.low = low;
    range.high = high;
    host::Dos dos;
    toolbox::RecordBlock block;
    const toolbox::ExtractResult result = toolbox::ExtractToFile(dos, block, List(), output + ".LST", range);
    Note("toolbox: extract area codes " + std::to_string(low) + " to " + std::to_string(high) + " of " + List() +
         " into " + output + ".LST");
    if (result.failure != toolbox::ExtractFailure::kNone) Fail("the extraction did not finish");
    // Erased slots hold area code 0 and come along when 0 is in range.
    model_.KeepOnly([low, high](const data::AddressRecord& r) { return r.AreaCode1 >= low && r.AreaCode1 <= high; });
    base_ = output;
    AfterToolboxJob(List());
    CompareList("after the extraction");
  }

  // The seed, operation count and mix are kept for failure reports, for the loop and for choosing
  // operations.
  uint32_t seed_;
  int operations_;
  OperationMix mix_;
  std::string screens_file_;
  Dice dice_;
  UserTexts texts_;
  std::string bin_;
  UserModel model_;
  UserRunResult result_;
  std::vector<std::string> history_;
  // Pending stages of the current operation; OnIdle runs them from the front.
  std::deque<Stage> stages_;
  // Operations counted so far, including a quit at the open question.
  int done_ = 0;
  // Set only while RunSession runs the program; both are null in between, which Fail checks before
  // dumping the screen.
  kit::TestConsole* t_ = nullptr;
  state::App* app_ = nullptr;
  int last_screen_ = 0;
  bool backup_expected_ = false;
  // True until the first main-menu check of a session has accepted the list header.
  bool may_have_rebuilt_ = true;
  // Set just before a stage throws ScriptExhausted, so RunSession can tell a planned kill from a
  // stalled script.
  bool kill_requested_ = false;
  enum ToolboxJob { kNoJob, kMaintenance, kReset, kMerge, kExtract };
  // The working list's base name; a merge or extraction switches it between ADDRESS and MERGED.
  std::string base_ = "ADDRESS";
  std::map<std::string, std::map<int32_t, data::AddressRecord>> backups_;  // as each list's backup was made
  ToolboxJob toolbox_next_ = kNoJob;
  // Set after a toolbox job and cleared when the list is next opened.
  bool changed_outside_ = false;
};

}  // namespace

// Runs one seeded random sequence of `operations` user operations against the program and returns
// the counts, the history and any failure report.
UserRunResult RunUserOperations(uint32_t seed, int operations, const OperationMix& mix,
                                const std::string& screens_file) {
  UserRun run(seed, operations, mix, screens_file);
  return run.Run();
}

}  // namespace zant::robustness

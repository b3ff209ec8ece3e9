// ZANT's program-wide state: the shared variables every screen of the main
// program reads and writes, handed explicitly to the routines that need
// them. KeyCode and Reply live in the console (the kit sets them); Status,
// ListHandle, the record buffer, RecordNumber and FieldText live in the
// address list.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/address_file.h"
#include "data/list_lock.h"
#include "host/dos.h"
#include "index/list/list_indexes.h"
#include "kit/console.h"

namespace zant::state {

// Values of CurrentTask.
inline constexpr std::string_view kTaskNone = "";
inline constexpr std::string_view kTaskNewRecord = "NEWRECORD";
inline constexpr std::string_view kTaskBrowse = "BROWSE";
inline constexpr std::string_view kTaskEdit = "EDIT";
inline constexpr std::string_view kTaskDelete = "DELETE";
inline constexpr std::string_view kTaskConstant = "CONSTANT";

// How the run ends, once that is decided (the exit sequence, the file error
// screen). main() acts on it after the terminal has been given back.
struct ProgramEnd {
  int exit_status = 0;
  std::string start_program;  // sibling started in this one's place ("" none)
};

struct App {
  App(kit::Console& console, host::Dos& services) : con(console), dos(services), list(services), lock(services) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  kit::Console& con;
  host::Dos& dos;
  data::AddressList list;      // ListHandle, record buffer, RecordNumber, Status, FieldText
  index::ListIndexes indexes;  // the name and number indexes of the working list
  // The working list's lock: taken when the list is chosen, given up when
  // another is chosen or once the exit has stamped the files.
  data::ListLock lock;

  std::string CurrentTask;
  int ToolboxNext = 0;
  std::string FileName;  // as chosen
  std::string FullName;  // as used to open it
  std::string BaseName;  // path and name without extension
  std::string CurrentDrive = "C";

  // Field constants: texts 6 to 18 that pre-fill every new record.
  data::FieldTexts Constants;
  // Highest issued ID number while new records are entered.
  int32_t HighestId = 0;

  // The file error screen, for an index failure a task cannot go on after
  // (tag such as "ZANT-2(SaveData 2)", the engine's status). In the program
  // it never returns; a task that sees it return leaves with KeyCode -68.
  // The shell's main loop installs it.
  std::function<void(std::string_view tag, int status)> FileError;

  // Set once the run must end; every loop returns as soon as it is set.
  std::optional<ProgramEnd> Ending;
  // Where "zanttool" and "zant" are looked for (the running executable's
  // directory; tests point it elsewhere).
  std::string ProgramDirectory;
  // The card kind of the last cards run ("ROLODEX", "INDEX" or "" before
  // the first): a run ended by Esc at the kind question keeps it.
  std::string CardKind;
  // Closes every open print channel (installed by the reports).
  std::function<void()> ClosePrintChannels;
};

}  // namespace zant::state

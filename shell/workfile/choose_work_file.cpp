#include "shell/workfile/choose_work_file.h"

#include "data/address_record.h"
#include "kit/display_screen.h"
#include "shell/menu/tasks.h"
#include "state/list_file.h"
#include "shell/workfile/file_name.h"

namespace zant::shell {
namespace {

constexpr char kQuote = '"';

enum class Answer { kWorkFile, kAgain, kRedrawAgain, kQuit };

void DeleteListFiles(state::App& app) {
  // Only while the name is still the list's own: the file utilities may
  // have renamed it and given the name to another file.
  if (!app.lock.StillNamed()) return;
  const index::ListFileNames files = index::FileNamesOf(app.BaseName);
  app.dos.DeleteFile(app.FileName);
  app.dos.DeleteFile(files.names);
  app.dos.DeleteFile(files.numbers);
}

void Refuse(state::App& app, std::string_view message) {
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, message, kFileMessageRow, 0);
}

// The working handle on the list just locked.
bool OpenLockedList(state::App& app) {
  host::Handle handle = data::kNoHandle;
  if (app.dos.OpenFile(app.FullName, 2, 0, handle) != 0) return false;
  app.list.ListHandle = handle;
  return true;
}

Answer NewFile(state::App& app) {
  kit::Console& con = app.con;
  kit::ShowDisplayScreen(con, kit::Screen::kNewWorkFile);
  kit::PrintCentred(con, std::string(" ") + kQuote + app.FullName + kQuote + " ", 15, kit::kAttrWhite);
  kit::ChimeTone(con);
  kit::PrintAt(con, "", 20, 57, kit::kAttrWhite, 1);
  kit::GetChoice(con, "YN\r");
  if (con.KeyCode == kit::kKeyF10) return Answer::kQuit;
  if (con.Reply != "Y") return Answer::kRedrawAgain;
  // Created only where nothing has the name yet, and locked at once.
  const int created = app.lock.Create(app.FullName);
  if (created == 0 && OpenLockedList(app)) return Answer::kWorkFile;
  if (created == 0) app.dos.DeleteFile(app.FullName);  // the empty file just made
  app.lock.Release();
  Refuse(app, created == host::kDosLockViolation ? kListInUseMessage : kCannotCreateMessage);
  return Answer::kRedrawAgain;
}

Answer ExistingFile(state::App& app) {
  kit::Console& con = app.con;
  // Another program or job works on this list: two writers would corrupt it.
  const int locked = app.lock.Lock(app.FullName);
  if (locked != 0 || !OpenLockedList(app)) {
    app.lock.Release();
    Refuse(app, locked == host::kDosLockViolation ? kListInUseMessage : kCannotOpenMessage);
    return Answer::kRedrawAgain;
  }
  kit::ShowDisplayScreen(con, kit::Screen::kExistingWorkFile);
  kit::PrintCentred(con, std::string("  ") + kQuote + app.FileName + kQuote + "  ", 12, kit::kAttrWhite);
  const int32_t addresses = data::RecordCount(app.list) - 1;
  kit::PrintCentred(con, " File Contains " + std::to_string(addresses < 0 ? 0 : addresses) + " Records ", 14,
               kit::kAttrYellow);
  kit::SetCursor(con, 20, 58);
  kit::ShowCursor(con, true);
  kit::GetChoice(con, "YN\r");
  if (con.KeyCode == kit::kKeyF10) return Answer::kQuit;
  if (con.Reply == "Y") return Answer::kWorkFile;
  return Answer::kRedrawAgain;  // the next round closes it, deleting it when empty
}

// Only a name that is simply not there is a new list.
bool CannotBeRead(state::App& app) {
  host::Handle handle = data::kNoHandle;
  const int status = app.dos.OpenFile(app.FullName, 0, 0, handle);
  if (status == host::kDosOk) app.dos.CloseFile(handle);
  return status != host::kDosOk && status != host::kDosFileNotFound;
}

}  // namespace

void CloseWorkFile(state::App& app) {
  if (app.list.ListHandle != data::kNoHandle) {
    int ignored = 0;
    index::CloseListIndexes(app.indexes, ignored);
    // Only a list without a single address goes: a file that holds one
    // without its header is not empty.
    const bool empty = data::RecordCount(app.list) < 2 && !data::HoldsAnAddress(app.list);
    state::CloseListFile(app.list);
    if (empty) DeleteListFiles(app);
  }
  app.lock.Release();
}

void ChooseWorkFile(state::App& app) {
  kit::Console& con = app.con;
  bool draw = true;
  while (!app.Ending) {
    if (draw) kit::ShowDisplayScreen(con, kit::Screen::kWorkFilePrompt);
    draw = true;
    CloseWorkFile(app);
    app.FileName.clear();
    app.FullName.clear();
    kit::SetCursorShape(con, 0, 7);
    kit::ShowCursor(con, true);

    std::string reply;
    int width = 30;
    kit::EditField(con, reply, width, 22, 25, kit::kClassAll, false, kit::kAttrWhite);
    con.Reply = reply;
    if (con.KeyCode == kit::kKeyF10) return;
    if (con.KeyCode == kit::kKeyF2) {
      PickWorkFile(app, reply);
      con.Reply = reply;
      if (reply.empty()) {
        draw = false;
        continue;
      }
    }
    reply = data::TrimTrailingSpaces(reply);
    const CompletedName name = CompleteFileName(reply);
    app.FileName = name.file_name;
    app.BaseName = name.base_name;
    app.FullName = app.FileName;
    app.list.FileDrive = DriveOf(app.FileName, app.CurrentDrive);

    Answer answer = Answer::kRedrawAgain;
    if (app.dos.FileExists(app.FullName) != 0) {
      answer = ExistingFile(app);
    } else if (CannotBeRead(app)) {
      Refuse(app, kCannotReadMessage);
    } else {
      answer = NewFile(app);
    }
    if (answer == Answer::kWorkFile || answer == Answer::kQuit) return;
  }
}

}  // namespace zant::shell

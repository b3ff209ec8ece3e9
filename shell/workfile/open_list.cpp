#include "shell/workfile/open_list.h"

#include <string>

#include "shell/workfile/stamps.h"

namespace zant::shell {
namespace {

void NoSpace(state::App& app, std::string_view message) {
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, message, index::kNoSpaceMessageRow, 0);
  app.con.KeyCode = kit::kKeyF10;
}

}  // namespace

void OpenWorkingList(state::App& app) {
  kit::Console& con = app.con;
  index::RebuildScreen screen;
  screen.begin = [&con]() {
    kit::PromptLine(con, index::kRebuildPrompt);
    kit::ShowCursor(con, false);
  };
  screen.counter = [&con](int32_t count) {
    kit::VideoWrite(con, std::to_string(count) + " ", index::kCounterRow, index::kCounterCol, kit::kAttrWhite);
    kit::PresentSoon(con);
  };
  const index::OpenResult result = index::OpenListIndexes(app.list, app.indexes, app.BaseName, screen);
  switch (result.outcome) {
    case index::OpenOutcome::kOpened:
    case index::OpenOutcome::kRebuilt:
      app.HighestId = app.indexes.HighestId;
      state::MarkListInUse(app);
      return;
    case index::OpenOutcome::kNoSpaceForList:
      NoSpace(app, index::kNoSpaceForListMessage);
      return;
    case index::OpenOutcome::kNoSpaceForIndexes: {
      // The indexes are open and empty; stamped at the exit they would be
      // trusted next time and every address would be out of sight. Thrown
      // away, they are rebuilt at the next opening.
      int ignored = 0;
      index::CloseListIndexes(app.indexes, ignored);
      const index::ListFileNames files = index::FileNamesOf(app.BaseName);
      app.dos.DeleteFile(files.names);
      app.dos.DeleteFile(files.numbers);
      NoSpace(app, index::kNoSpaceForIndexesMessage);
      return;
    }
    case index::OpenOutcome::kFatal:
      app.list.Status = result.status;
      if (app.FileError) app.FileError(result.tag, result.status);
      con.KeyCode = kit::kKeyF10;
      return;
  }
}

}  // namespace zant::shell

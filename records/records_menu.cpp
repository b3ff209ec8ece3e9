/*
 * Runs the records menu in a loop until F1 at the menu or F10 after a task. Each pass first clears
 * the key code, the current task, the field texts and the record, so no task sees what the
 * previous one left. Choice A reads the header (record 1) for the highest ID before starting new
 * records. B, D and E run only when the file holds an address. C opens the constants menu.
 */
#include "records/records_menu.h"

#include <string>

#include "data/address_file.h"
#include "index/list/list_indexes.h"
#include "kit/display_screen.h"
#include "records/browse.h"
#include "records/constants_menu.h"
#include "records/edit_delete.h"
#include "records/new_records.h"
#include "forms/record_form.h"
#include "forms/task_keys.h"

namespace zant::records {
namespace {

void ShowRecordsMenu(state::App& app) {
  kit::Console& con = app.con;
  // The menu has no clock; the form's would go on writing over its title.
  kit::ClockSwitch(con, false);
  kit::ShowDisplayScreen(con, kit::Screen::kRecordsMenu);
  // Record 1 is the header, so it is not counted: a RecordCount of 8 shows "7 Records".
  const int32_t addresses = data::RecordCount(app.list) - 1;
  const std::string title = app.FileName + " = " + std::to_string(addresses) + " Records ";
  kit::PrintCentred(con, title, 5, kit::kAttrBlackOnGrey);
  kit::SetCursor(con, 21, 61);
  kit::ShowCursor(con, true);
  con.console_attr = kit::MakeAttr(14, 0);
}

// Browse, erase and edit need at least one address.
bool HasAddresses(state::App& app) {
  // The count includes the header, so 2 means at least one address.
  if (data::RecordCount(app.list) >= 2) return true;
  kit::WarningTone(app.con);
  int col = 19;
  forms::QuestionBox(app.con, "NO RECORDS IN FILE - USE SELECTION 'A':", 11, col, true);
  return false;
}

}  // namespace

void RecordsMenu(state::App& app) {
  kit::Console& con = app.con;
  for (;;) {
    con.KeyCode = 0;
    app.CurrentTask.clear();
    index::ClearFieldTexts(app.list);
    app.list.Record = data::AddressRecord{};
    ShowRecordsMenu(app);
    kit::GetChoice(con, "ABCDE");
    if (kit::IsLeaveKey(con.KeyCode)) return;
    const std::string reply = con.Reply;
    if (reply == "A") {
      data::ReadRecord(app.list, 1);
      // The header's LastMailDate holds the highest ID issued so far; zero or a negative value
      // starts from 0.
      app.HighestId = app.list.Record.LastMailDate > 0 ? app.list.Record.LastMailDate : 0;
      // Cleared so that none of the header's fields reach the new record's form.
      app.list.Record = data::AddressRecord{};
      app.CurrentTask = std::string(state::kTaskNewRecord);
      NewRecords(app);
    } else if (reply == "B" || reply == "D" || reply == "E") {
      if (!HasAddresses(app)) continue;
      if (reply == "B") {
        app.CurrentTask = std::string(state::kTaskBrowse);
        Browse(app);
      } else if (reply == "D") {
        app.CurrentTask = std::string(state::kTaskDelete);
        DeleteRecords(app);
      } else {
        app.CurrentTask = std::string(state::kTaskEdit);
        EditRecords(app);
      }
    } else if (reply == "C") {
      app.CurrentTask = std::string(state::kTaskConstant);
      ConstantsMenu(app);
    }
    // F10 leaves with KeyCode still set so the caller can run its exit sequence; any other key
    // shows the menu again.
    if (con.KeyCode == kit::kKeyF10) return;
  }
}

}  // namespace zant::records

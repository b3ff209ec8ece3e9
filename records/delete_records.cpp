// Erase: the record keeps its slot as "ERASED|RECORD" with its ID negated;
// its keys give way to the erased-slot key that the next new record finds.
#include <string>

#include "data/address_file.h"
#include "data/dates.h"
#include "data/record_field.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "index/list/list_store.h"
#include "kit/display_screen.h"
#include "state/in_use_stamp.h"
#include "records/edit_delete.h"
#include "forms/record_form.h"
#include "records/save_record.h"
#include "forms/task_keys.h"
#include "forms/no_match_notice.h"

namespace zant::records {
namespace {

enum class Asked { kYes, kNo, kLeave };

// Steps 1 and 2: the ID number and the record it finds.
Asked FindByNumber(state::App& app) {
  kit::Console& con = app.con;
  std::string& number = app.list.FieldText[data::kFieldId];
  for (;;) {
    kit::PromptLine(con, " DELETION OF EXISTING ADDRESS RECORDS ");
    con.console_attr = kit::MakeAttr(14, 0);
    number.clear();
    int width = 6;
    kit::EditField(con, number, width, 4, 13, kit::kClassDigits, false, kit::kAttrYellow);
    if (kit::IsLeaveKey(con.KeyCode)) return Asked::kLeave;
    kit::VideoWrite(con, number, 4, 13, kit::kAttrYellow);
    const int64_t id = data::LeadingNumber(number);
    if (id <= 0 || id > INT32_MAX) {
      kit::ErrorBeep(con);
      kit::AlertBox(con, kInvalidNumberMessage, 7, 7);
      continue;
    }
    index::FindNumber(app.list, app.indexes, index::NumberKey(static_cast<int32_t>(id)));
    // Only a record the index really found may be erased: on a failed
    // lookup RecordNumber is no record's number.
    if (app.list.Status != 0) {
      forms::NoMatchNotice(con);
      if (kit::IsLeaveKey(con.KeyCode)) return Asked::kLeave;
      kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
      continue;
    }
    data::RecordToTexts(app.list, app.list.RecordNumber);
    forms::ShowRecord(app);
    kit::PromptLine(con, forms::kCorrectRecord);
    kit::GetChoice(con, "YN\r");
    if (kit::IsLeaveKey(con.KeyCode)) return Asked::kLeave;
    if (con.Reply == "N") {
      kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
      continue;
    }
    return Asked::kYes;
  }
}

Asked ConfirmErase(kit::Console& con) {
  kit::WarningTone(con);
  kit::PromptLine(con, " PERMANENTLY DELETE THIS RECORD? (Y/N): ");
  kit::GetChoice(con, "YN");
  if (kit::IsLeaveKey(con.KeyCode)) return Asked::kLeave;
  return con.Reply == "Y" ? Asked::kYes : Asked::kNo;
}

// False when nothing was erased (and said) or an index failure went to the
// file error screen.
bool EraseRecord(state::App& app) {
  index::ListStore store(app.list, app.indexes, app.BaseName);
  const index::StoreResult result = store.Erase(app.list.RecordNumber);
  if (result.outcome == index::StoreOutcome::kIndexFailed) {
    if (app.FileError) app.FileError(result.tag, result.status);
    app.con.KeyCode = kit::kKeyF10;
    return false;
  }
  if (result.outcome != index::StoreOutcome::kDone) {
    kit::WarningTone(app.con);
    kit::AlertBox(app.con, kEraseFailedMessage, data::kNoDiskSpaceRow, 0);
    return false;
  }
  if (result.unconfirmed) {
    kit::WarningTone(app.con);
    kit::AlertBox(app.con, kNotConfirmedMessage, data::kNoDiskSpaceRow, 0);
  }
  return true;
}

}  // namespace

void DeleteRecords(state::App& app) {
  kit::Console& con = app.con;
  const bool from_browse = app.CurrentTask == state::kTaskBrowse;
  if (!from_browse) kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  for (;;) {
    if (!from_browse && FindByNumber(app) == Asked::kLeave) return;
    const Asked erase = ConfirmErase(con);
    if (erase == Asked::kLeave) return;
    if (erase == Asked::kNo) {
      if (from_browse) return;
      kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
      continue;
    }
    if (!EraseRecord(app)) return;
    kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
    kit::ChimeTone(con);
    kit::PromptLine(con, " RECORD HAS BEEN DELETED ");
    forms::WaitKeyCode(con);
    return;
  }
}

}  // namespace zant::records

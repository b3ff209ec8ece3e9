// Erase: the record keeps its slot as "ERASED|RECORD" with its ID negated;
// its keys give way to the erased-slot key that the next new record finds.
#include <string>

#include "data/address_file.h"
#include "data/dates.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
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
  std::string& number = app.list.FieldText[1];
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
      forms::ShowLoadedScreen(con, forms::kRecordFormScreen);
      continue;
    }
    data::RecordToTexts(app.list, app.list.RecordNumber);
    forms::ShowRecord(app);
    kit::PromptLine(con, forms::kCorrectRecord);
    kit::GetChoice(con, "YN\r");
    if (kit::IsLeaveKey(con.KeyCode)) return Asked::kLeave;
    if (con.Reply == "N") {
      forms::ShowLoadedScreen(con, forms::kRecordFormScreen);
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

// False when an index failure went to the file error screen.
bool Fail(state::App& app, std::string_view tag, int status) {
  if (app.FileError) app.FileError(tag, status);
  app.con.KeyCode = kit::kKeyF10;
  return false;
}

bool EraseRecord(state::App& app) {
  data::AddressList& list = app.list;
  index::ListIndexes& indexes = app.indexes;
  const int32_t n = list.RecordNumber;
  data::ReadRecord(list, n);
  index::BuildListKeys(list, indexes);

  // The indexes are marked in use before the address file changes, and the
  // erased record is written before its keys change: a write that fails
  // leaves the record and its keys as they were, and nothing is reported as
  // deleted that is still in the file. A run stopped anywhere leaves the
  // stamps unlike (the indexes are rebuilt) or the files whole.
  const int64_t id = data::LeadingNumber(list.FieldText[1]);
  list.Record = data::MakeErasedRecord(static_cast<int32_t>(id));
  list.RecordNumber = n;
  const int write_status = state::MarkListInUse(app) ? data::WriteRecord(list, n) : host::kDosWriteFault;
  list.Record = data::AddressRecord{};
  if (!data::RecordWritten(write_status)) {
    kit::WarningTone(app.con);
    kit::AlertBox(app.con, kEraseFailedMessage, data::kNoDiskSpaceRow, 0);
    return false;
  }

  uint32_t data_word = 0;
  int status = 0;
  index::DeleteKey(indexes.NameKey, indexes.names, data_word, status);
  if (status > 0) return Fail(app, kTagEraseName, status);
  data_word = static_cast<uint32_t>(n);
  index::InsertKey(ErasedSlotKey(n), indexes.names, data_word, status);
  if (status > 0) return Fail(app, kTagErasedKey, status);
  // The name index is whole: marked again before the number index changes.
  if (!state::MarkListInUse(app)) return Fail(app, kTagEraseNumber, index::kIndexIoError);
  index::DeleteKey(indexes.NumberKey, indexes.numbers, data_word, status);
  if (status > 0) return Fail(app, kTagEraseNumber, status);
  state::MarkListInUse(app);
  if (write_status == data::kStatusNotCommitted) {
    kit::WarningTone(app.con);
    kit::AlertBox(app.con, kNotConfirmedMessage, data::kNoDiskSpaceRow, 0);
  }
  return true;
}

}  // namespace

std::string ErasedSlotKey(int32_t record_number) {
  std::string key(data::kErasedName);
  key.append(17, ' ');
  const auto n = static_cast<uint32_t>(record_number);
  for (int shift = 0; shift < 32; shift += 8) key += static_cast<char>((n >> shift) & 0xFF);
  return key;
}

void DeleteRecords(state::App& app) {
  kit::Console& con = app.con;
  const bool from_browse = app.CurrentTask == state::kTaskBrowse;
  if (!from_browse) forms::ShowLoadedScreen(con, forms::kRecordFormScreen);
  for (;;) {
    if (!from_browse && FindByNumber(app) == Asked::kLeave) return;
    const Asked erase = ConfirmErase(con);
    if (erase == Asked::kLeave) return;
    if (erase == Asked::kNo) {
      if (from_browse) return;
      forms::ShowLoadedScreen(con, forms::kRecordFormScreen);
      continue;
    }
    if (!EraseRecord(app)) return;
    forms::ShowLoadedScreen(con, forms::kRecordFormScreen);
    kit::ChimeTone(con);
    kit::PromptLine(con, " RECORD HAS BEEN DELETED ");
    forms::WaitKeyCode(con);
    return;
  }
}

}  // namespace zant::records

#include "records/save_record.h"

#include <string>

#include "data/address_file.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "shell/state/in_use_stamp.h"

namespace zant::records {
namespace {

constexpr int kSavingTicks = 3;
constexpr int kErasedPrefixLength = 13;

SaveOutcome Fatal(shell::App& app, std::string_view tag, int status) {
  if (app.FileError) app.FileError(tag, status);
  app.con.KeyCode = kit::kKeyF10;
  app.list.Record = data::AddressRecord{};
  return SaveOutcome::kFatal;
}

// Tells the user the record is not saved; the form keeps its texts.
void ReportNotSaved(shell::App& app, int status) {
  kit::WarningTone(app.con);
  std::string message(status == data::kStatusDiskFull ? data::kNoDiskSpaceMessage : kWriteFailedMessage);
  int col = 0;
  kit::AlertBox(app.con, message, data::kNoDiskSpaceRow, col);
}

// Edit changes only the address part. The key fields keep their stored
// bytes, so the index keys of the slot stay valid even where the texts lost
// something (leading blanks are trimmed when a record becomes texts); the
// dates and the label count keep theirs, so texts read before a label was
// counted cannot take the count back.
void KeepStoredFixedFields(data::AddressList& list) {
  const data::AddressRecord edited = list.Record;
  data::ReadRecord(list, list.RecordNumber);
  const data::AddressRecord stored = list.Record;
  const bool read_ok = list.Status == 0 && data::IsLiveRecord(stored);
  list.Record = edited;
  if (!read_ok) return;
  list.Record.IdNumber = stored.IdNumber;
  list.Record.LastName = stored.LastName;
  list.Record.FirstName = stored.FirstName;
  list.Record.EntryDate = stored.EntryDate;
  list.Record.LastMailDate = stored.LastMailDate;
  list.Record.LabelCount = stored.LabelCount;
}

}  // namespace

SaveOutcome SaveRecord(shell::App& app) {
  data::AddressList& list = app.list;
  index::ListIndexes& indexes = app.indexes;
  kit::PromptLine(app.con, " SAVING RECORD ");
  kit::WaitTicks(app.con, kSavingTicks);

  const data::FieldTexts typed = list.FieldText;
  data::TextsToRecord(list);
  const bool new_record = app.CurrentTask == shell::kTaskNewRecord;

  // A new record takes the erased slot with the smallest key, else the end
  // of the file. The slot's key goes only once the record is written.
  std::string erased_key;
  int32_t erased_id = 0;
  if (new_record) {
    std::string key = std::string(data::kErasedName) + std::string(21, ' ');
    uint32_t data_word = 0;
    int status = 0;
    index::FindPrefix(kErasedPrefixLength, key, indexes.names, data_word, status);
    if (status == 0) {
      erased_key = key;
      list.RecordNumber = static_cast<int32_t>(data_word);
      // A rebuilt index also holds the slot's negated ID; it must go with
      // the slot, or it would find the new address under the old number.
      const data::AddressRecord typed_record = list.Record;
      data::ReadRecord(list, list.RecordNumber);
      if (list.Status == 0 && data::IsErasedRecord(list.Record)) erased_id = list.Record.IdNumber;
      list.Record = typed_record;
    } else {
      list.RecordNumber = data::RecordCount(list) + 1;
    }
  } else {
    KeepStoredFixedFields(list);
  }

  const int write_status = data::WriteRecord(list, list.RecordNumber);
  if (write_status != 0) {
    ReportNotSaved(app, write_status);
    list.FieldText = typed;
    list.Record = data::AddressRecord{};
    list.Status = write_status;
    return SaveOutcome::kNotSaved;
  }

  if (new_record) {
    uint32_t data_word = 0;
    int status = 0;
    if (!erased_key.empty()) {
      index::DeleteKey(erased_key, indexes.names, data_word, status);
      if (status > 0) return Fatal(app, kTagReuseSlot, status);
      const std::string erased_number = index::NumberKey(erased_id);
      index::FindKey(erased_number, indexes.numbers, data_word, status);
      if (status == 0 && static_cast<int32_t>(data_word) == list.RecordNumber) {
        index::DeleteKey(erased_number, indexes.numbers, data_word, status);
        if (status > 0) return Fatal(app, kTagReuseSlot, status);
      } else if (status > index::kIndexNotFound) {
        return Fatal(app, kTagReuseSlot, status);
      }
    }
    index::BuildListKeys(list, indexes);
    data_word = static_cast<uint32_t>(list.RecordNumber);
    index::InsertKey(indexes.NameKey, indexes.names, data_word, status);
    if (status > 0) return Fatal(app, kTagSaveName, status);
    data_word = static_cast<uint32_t>(list.RecordNumber);
    index::InsertKey(indexes.NumberKey, indexes.numbers, data_word, status);
    if (status > 0) return Fatal(app, kTagSaveNumber, status);

    ++app.HighestId;
    const int32_t saved_as = list.RecordNumber;
    list.Record = data::MakeHeaderRecord(app.HighestId, 0);
    list.RecordNumber = 1;
    data::WriteRecord(list, 1);
    // Left on the new record's slot for whoever looks after the save.
    list.RecordNumber = saved_as;
    shell::MarkListInUse(app);
  }
  list.Record = data::AddressRecord{};
  return SaveOutcome::kSaved;
}

}  // namespace zant::records

#include "records/save_record.h"

#include <string>

#include "data/address_file.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "state/in_use_stamp.h"

namespace zant::records {
namespace {

constexpr int kSavingTicks = 3;
constexpr int kErasedPrefixLength = 13;

SaveOutcome Fatal(state::App& app, std::string_view tag, int status) {
  if (app.FileError) app.FileError(tag, status);
  app.con.KeyCode = kit::kKeyF10;
  app.list.Record = data::AddressRecord{};
  return SaveOutcome::kFatal;
}

// A write that reached the file counts as made; a commit that failed is
// told afterwards rather than called a failed save.
int Written(int status, bool& unconfirmed) {
  if (status != data::kStatusNotCommitted) return status;
  unconfirmed = true;
  return 0;
}

std::string_view MessageFor(int status) {
  return status == data::kStatusDiskFull ? data::kNoDiskSpaceMessage : kWriteFailedMessage;
}

// Tells the user the record is not saved (the form keeps its texts), or
// that its write was not confirmed.
void ReportNotSaved(state::App& app, std::string_view text) {
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, text, data::kNoDiskSpaceRow, 0);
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

SaveOutcome SaveRecord(state::App& app) {
  data::AddressList& list = app.list;
  index::ListIndexes& indexes = app.indexes;
  kit::PromptLine(app.con, " SAVING RECORD ");
  kit::WaitTicks(app.con, kSavingTicks);

  const data::FieldTexts typed = list.FieldText;
  const bool new_record = app.CurrentTask == state::kTaskNewRecord;
  auto not_saved = [&](int status, std::string_view message) {
    ReportNotSaved(app, message);
    list.FieldText = typed;
    list.Record = data::AddressRecord{};
    list.Status = status;
    return SaveOutcome::kNotSaved;
  };
  // The next ID could not be indexed: refused before anything is written.
  if (new_record && index::ListIsFull(app.HighestId)) return not_saved(list.Status, kListFullMessage);
  data::TextsToRecord(list);

  // A new record takes the erased slot with the smallest key, else the end
  // of the file. The slot's key goes only once the record is written.
  std::string erased_key;
  data::AddressRecord erased_record;
  if (new_record) {
    std::string key = std::string(data::kErasedName) + std::string(21, ' ');
    uint32_t data_word = 0;
    int status = 0;
    index::FindPrefix(kErasedPrefixLength, key, indexes.names, data_word, status);
    if (status == 0) {
      // Only a slot that really holds an erased record is taken: a stale
      // key must not send the new record over a live one.
      const data::AddressRecord typed_record = list.Record;
      data::ReadRecord(list, static_cast<int32_t>(data_word));
      if (list.Status == 0 && data::IsErasedRecord(list.Record)) {
        erased_key = key;
        erased_record = list.Record;
      }
      list.Record = typed_record;
    }
    list.RecordNumber = erased_key.empty() ? data::RecordCount(list) + 1 : static_cast<int32_t>(data_word);
  } else {
    KeepStoredFixedFields(list);
  }

  // Marked before the address file changes: a run stopped anywhere below
  // leaves the stamps unlike (the indexes are rebuilt) or the files whole.
  if (!state::MarkListInUse(app)) return not_saved(host::kDosWriteFault, kWriteFailedMessage);
  const data::AddressRecord record = list.Record;
  const int32_t slot = list.RecordNumber;
  const int32_t old_length = app.dos.FileLength(list.ListHandle);
  bool unconfirmed = false;
  const int write_status = Written(data::WriteRecord(list, slot), unconfirmed);
  if (write_status != 0) return not_saved(write_status, MessageFor(write_status));
  auto saved = [&]() {
    if (unconfirmed) ReportNotSaved(app, kNotConfirmedMessage);
    list.Record = data::AddressRecord{};
    return SaveOutcome::kSaved;
  };
  if (!new_record) return saved();

  // The header before the keys: a stop between them leaves the list
  // changed and the indexes marked, and the next opening rebuilds them.
  list.Record = data::MakeHeaderRecord(app.HighestId + 1, 0);
  const int header_status = Written(data::WriteRecord(list, 1), unconfirmed);
  if (header_status != 0) {
    // Without the new highest ID the record would share its ID with the
    // next one: taken back, and the slot is free again.
    if (erased_key.empty()) {
      data::TakeBackAppend(list, slot, old_length);
    } else {
      list.Record = erased_record;
      data::WriteRecord(list, slot);
    }
    return not_saved(header_status, MessageFor(header_status));
  }
  ++app.HighestId;
  list.RecordNumber = slot;
  list.Record = record;

  uint32_t data_word = 0;
  int status = 0;
  index::BuildListKeys(list, indexes);
  if (!erased_key.empty()) {
    index::DeleteKey(erased_key, indexes.names, data_word, status);
    if (status > 0) return Fatal(app, kTagReuseSlot, status);
  }
  data_word = static_cast<uint32_t>(slot);
  index::InsertKey(indexes.NameKey, indexes.names, data_word, status);
  if (status > 0) return Fatal(app, kTagSaveName, status);
  // The name index is whole: marked again before the number index moves on.
  if (!state::MarkListInUse(app)) return Fatal(app, kTagSaveNumber, index::kIndexIoError);

  if (!erased_key.empty()) {
    // A rebuilt index also holds the slot's negated ID; it must go with the
    // slot, or it would find the new address under the old number.
    const std::string erased_number = index::NumberKey(erased_record.IdNumber);
    index::FindKey(erased_number, indexes.numbers, data_word, status);
    if (status == 0 && static_cast<int32_t>(data_word) == slot) {
      index::DeleteKey(erased_number, indexes.numbers, data_word, status);
      if (status > 0) return Fatal(app, kTagReuseSlot, status);
    } else if (status > index::kIndexNotFound) {
      return Fatal(app, kTagReuseSlot, status);
    }
  }
  data_word = static_cast<uint32_t>(slot);
  index::InsertKey(indexes.NumberKey, indexes.numbers, data_word, status);
  if (status > 0) return Fatal(app, kTagSaveNumber, status);
  state::MarkListInUse(app);

  // Left on the new record's slot for whoever looks after the save.
  list.RecordNumber = slot;
  return saved();
}

}  // namespace zant::records

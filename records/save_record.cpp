/*
 * Saves the form's texts as a record through ListStore: Add for the new-record task, which also
 * takes HighestId, and Rewrite of RecordNumber for any other task. Each store result ends in one
 * alert or none. A full list or a failed write leaves the record unsaved, and an index failure
 * goes to the FileError callback with KeyCode set to F10.
 */
#include "records/save_record.h"

#include <string>

#include "data/address_file.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "index/list/list_store.h"
#include "state/in_use_stamp.h"

namespace zant::records {
namespace {

constexpr int kSavingTicks = 3;

std::string_view MessageFor(int status) {
  // A full disk gets its own message; any other failed status gets the generic write failure text.
  return status == data::kStatusDiskFull ? data::kNoDiskSpaceMessage : kWriteFailedMessage;
}

// Tells the user the record is not saved (the form keeps its texts), or
// that its write was not confirmed.
void ReportNotSaved(state::App& app, std::string_view text) {
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, text, data::kNoDiskSpaceRow, 0);
}

}  // namespace

SaveOutcome SaveRecord(state::App& app) {
  data::AddressList& list = app.list;
  kit::PromptLine(app.con, " SAVING RECORD ");
  kit::WaitTicks(app.con, kSavingTicks);

  const data::AddressRecord record = data::RecordOfTexts(list.FieldText);
  index::ListStore store(list, app.indexes, app.BaseName);
  const index::StoreResult result = app.CurrentTask == state::kTaskNewRecord
                                        ? store.Add(record, app.HighestId)
                                        : store.Rewrite(list.RecordNumber, record);
  switch (result.outcome) {
    case index::StoreOutcome::kDone:
      if (result.unconfirmed) ReportNotSaved(app, kNotConfirmedMessage);
      // Left on the record's slot for whoever looks after the save.
      list.RecordNumber = result.slot;
      return SaveOutcome::kSaved;
    case index::StoreOutcome::kListFull:
      ReportNotSaved(app, kListFullMessage);
      return SaveOutcome::kNotSaved;
    case index::StoreOutcome::kNotWritten:
      ReportNotSaved(app, MessageFor(result.status));
      // The failing status stays on the list for the caller to inspect.
      list.Status = result.status;
      return SaveOutcome::kNotSaved;
    case index::StoreOutcome::kIndexFailed:
      // An index failure leaves the switch for the fatal path below.
      break;
  }
  // FileError may be empty, so it is called only when set.
  if (app.FileError) app.FileError(result.tag, result.status);
  app.con.KeyCode = kit::kKeyF10;
  return SaveOutcome::kFatal;
}

}  // namespace zant::records

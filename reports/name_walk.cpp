/*
 * Walks the name index in key order for the reports, loading each record into app.list. The
 * constructor places the index with a search for start_key, and each Next then takes one key and
 * reads its record. On a record's first visit, once the whole-file image is loaded, it reads from
 * that image; otherwise it reads from the file. NextLive skips header and erased records.
 * WalkNameOrder hands each live record to the caller's step, then lets the session check the
 * keyboard and the output.
 */
#include "reports/name_walk.h"

#include <algorithm>

#include "data/address_file.h"
#include "data/address_record.h"
#include "index/list/list_indexes.h"
#include "forms/record_form.h"

namespace zant::reports {

namespace {

constexpr int32_t kRecordsBeforeImage = 256;

}  // namespace

std::string FirstNameStartKey() { return std::string(34, ' '); }

NameWalk::NameWalk(state::App& app, std::string_view start_key)
    : app_(app), record_count_(data::RecordCount(app.list)) {
  // Sized so that a record number up to record_count_ indexes it directly; a negative count still
  // leaves one slot.
  walked_.assign(static_cast<size_t>(std::max(record_count_, 0)) + 1, false);
  // No name key is all blanks: the failed search leaves the index just
  // before the first key above start_key.
  uint32_t data_word = 0;
  int status = 0;
  index::FindKey(start_key, app_.indexes.names, data_word, status);
}

bool NameWalk::Next() {
  // The key is counted before the end test, so the call that finds the end of the index is counted
  // too.
  ++count_;
  index::NextName(app_.list, app_.indexes, key_, record_count_);
  if (app_.list.Status != 0) return false;
  const int32_t n = app_.list.RecordNumber;
  // A walk that stops early (a short range of labels) never reads the
  // whole file.
  if (count_ == kRecordsBeforeImage) image_.Load(app_.list, record_count_);
  const bool first_visit = !walked_[static_cast<size_t>(n)];
  walked_[static_cast<size_t>(n)] = true;
  if (image_.loaded() && first_visit) {
    image_.Read(app_.list, n);
    data::FillTexts(app_.list.Record, app_.list.FieldText);
  } else {
    data::RecordToTexts(app_.list, n);
  }
  return true;
}

bool NameWalk::NextLive() {
  while (Next())
    if (!Skippable()) return true;
  return false;
}

bool NameWalk::Skippable() const {
  return data::IsHeaderRecord(app_.list.Record) || data::IsErasedRecord(app_.list.Record);
}

void ShowWalkedRecord(PrintSession& session) {
  if (!session.PollDue()) return;
  forms::ShowRecord(session.app);
  kit::ShowCursor(session.app.con, false);
}

WalkEnd WalkNameOrder(PrintSession& session, std::string_view start_key,
                      const std::function<WalkStep()>& on_record) {
  NameWalk walk(session.app, start_key);
  while (walk.NextLive()) {
    const WalkStep step = on_record();
    // CheckRun comes after the step, so that record's output is flushed and F1/F10 is seen before
    // a kStop is acted on.
    if (!session.CheckRun()) return WalkEnd::kAbandoned;
    if (step == WalkStep::kStop) return WalkEnd::kStopped;
  }
  return WalkEnd::kEndOfIndex;
}

}  // namespace zant::reports

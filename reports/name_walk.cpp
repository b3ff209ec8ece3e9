#include "reports/name_walk.h"

#include "data/address_file.h"
#include "data/address_record.h"
#include "index/list/list_indexes.h"
#include "forms/record_form.h"

namespace zant::reports {

std::string FirstNameStartKey() { return std::string(34, ' '); }

NameWalk::NameWalk(state::App& app, std::string_view start_key) : app_(app) {
  // No name key is all blanks: the failed search leaves the index just
  // before the first key above start_key.
  uint32_t data_word = 0;
  int status = 0;
  index::FindKey(start_key, app_.indexes.names, data_word, status);
}

bool NameWalk::Next() {
  ++count_;
  index::NextName(app_.list, app_.indexes, key_);
  if (app_.list.Status != 0) return false;
  data::RecordToTexts(app_.list, app_.list.RecordNumber);
  return true;
}

bool NameWalk::NextLive() {
  while (Next())
    if (!Skippable()) return true;
  return false;
}

bool NameWalk::Skippable() const {
  const std::string last = data::TrimTrailingSpaces(data::FieldBytes(app_.list.Record.LastName));
  return last == data::kHeaderName || last == data::kErasedName;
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
    if (!session.CheckRun()) return WalkEnd::kAbandoned;
    if (step == WalkStep::kStop) return WalkEnd::kStopped;
  }
  return WalkEnd::kEndOfIndex;
}

}  // namespace zant::reports

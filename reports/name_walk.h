// The walk over the name index that every report makes: each live record
// in name order, read into the list's record buffer and shown on the form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_image.h"

#include "reports/print_session.h"
#include "state/app.h"

namespace zant::reports {

// The 34-blank key at which a walk from the first name starts.
std::string FirstNameStartKey();

// Steps through the name index from the first key greater than start_key.
// Each step reads the record (RecordToTexts) into app.list.
class NameWalk {
 public:
  NameWalk(state::App& app, std::string_view start_key);
  // The next key's record; false at the end of the index.
  bool Next();
  // The next live record (header and erased records skipped); false at the
  // end of the index.
  bool NextLive();
  // The header record or an erased record (to be skipped).
  bool Skippable() const;
  // Keys taken so far.
  int32_t count() const { return count_; }

 private:
  state::App& app_;
  // A report adds no record and cuts none: counted once for the walk.
  int32_t record_count_;
  // The file as it was when the walk began. Only the records already
  // walked can have changed since (a label counted), so a record met a
  // second time is read from the file.
  data::RecordImage image_;
  std::vector<bool> walked_;
  std::string key_;
  int32_t count_ = 0;
};

// ShowRecord of the walked record, cursor hidden, when the screen is next
// presented (at the run's next look at the keyboard): a record drawn
// between two of them would never be seen.
void ShowWalkedRecord(PrintSession& session);

enum class WalkStep { kGoOn, kStop };
enum class WalkEnd { kEndOfIndex, kStopped, kAbandoned };

// The plain walk: every live record from start_key goes to on_record (which
// shows and writes it); after each, CheckRun. kAbandoned: F1/F10 or a failed
// write, every channel closed, the report returns at once.
WalkEnd WalkNameOrder(PrintSession& session, std::string_view start_key,
                      const std::function<WalkStep()>& on_record);

}  // namespace zant::reports

// Edit: find a record by ID number or by the leading characters of its
// name, then change its address part (fields 6 to 18).
#include <string>

#include "data/address_file.h"
#include "data/dates.h"
#include "data/record_field.h"
#include "data/upper_case.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "kit/display_screen.h"
#include "records/edit_delete.h"
#include "records/entry_form.h"
#include "forms/record_form.h"
#include "records/save_record.h"
#include "forms/task_keys.h"
#include "forms/no_match_notice.h"

namespace zant::records {
namespace {

// How a search step ends: the record is taken, the other search is wanted,
// or the task is left.
enum class Found { kYes, kSearchByName, kSearchByNumber, kLeave };

bool FromBrowse(const state::App& app) { return app.CurrentTask == state::kTaskBrowse; }

// Shows the record found and asks whether it is the one.
void OfferRecord(state::App& app) {
  data::RecordToTexts(app.list, app.list.RecordNumber);
  forms::ShowRecord(app);
  kit::PromptLine(app.con, forms::kCorrectRecord);
  kit::GetChoice(app.con, "YN\r");
}

// Step 2: by number.
Found FindByNumber(state::App& app) {
  kit::Console& con = app.con;
  data::FieldTexts& texts = app.list.FieldText;
  index::ClearFieldTexts(app.list);
  for (;;) {
    kit::PromptLine(con, " EDIT: Type Address Number Or 'Enter'");
    con.console_attr = kit::MakeAttr(14, 0);
    int width = 6;
    kit::EditField(con, texts[data::kFieldId], width, 4, 13, kit::kClassDigits, false, kit::kAttrYellow);
    if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
    if (con.KeyCode == kit::kKeyUp) {
      kit::ErrorBeep(con);
      continue;
    }
    if (con.KeyCode == kit::kKeyDown || con.KeyCode == kit::kKeyPgUp || con.KeyCode == kit::kKeyPgDn) {
      return Found::kSearchByName;
    }
    const int64_t id = data::LeadingNumber(texts[data::kFieldId]);
    if (id <= 0 || id > INT32_MAX) return Found::kSearchByName;
    index::FindNumber(app.list, app.indexes, index::NumberKey(static_cast<int32_t>(id)));
    if (app.list.Status != 0) {
      forms::NoMatchNotice(con);
      if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
      kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
      index::ClearFieldTexts(app.list);
      continue;
    }
    OfferRecord(app);
    if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
    if (con.Reply == "Y") return Found::kYes;
    if (con.Reply == "N") {
      kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
      index::ClearFieldTexts(app.list);
      continue;
    }
    // Another key: the name search, starting from the found record's name.
    const std::string name = texts[data::kFieldLastName];
    index::ClearFieldTexts(app.list);
    texts[data::kFieldLastName] = name;
    kit::PromptLine(con, " EDITING AN ADDRESS RECORD ");
    return Found::kSearchByName;
  }
}

// Steps 3 and 4: by name.
Found FindByName(state::App& app) {
  kit::Console& con = app.con;
  data::AddressList& list = app.list;
  std::string& typed = list.FieldText[data::kFieldLastName];
  for (;;) {
    if (typed.empty()) kit::PromptLine(con, " EDIT: Type Part Of Name Or 'Enter'");
    int width = 30;
    kit::EditField(con, typed, width, 6, 40, kit::kClassAll, false, kit::kAttrYellow);
    if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
    if (typed.empty()) {
      if (con.KeyCode == kit::kKeyUp || con.KeyCode == kit::kKeyPgUp) return Found::kSearchByNumber;
      if (con.KeyCode == kit::kKeyDown || con.KeyCode == kit::kKeyPgDn) {
        kit::ErrorBeep(con);
        continue;
      }
    } else if (con.KeyCode == kit::kKeyUp) {
      kit::ErrorBeep(con);
      continue;
    }
    const std::string prefix = data::UpperCase(data::TrimTrailingSpaces(typed));
    app.indexes.NameKey = data::UpperCase(forms::PadTo(typed, index::kNameKeyLength));
    index::FindName(list, app.indexes);
    for (;;) {
      index::NextName(list, app.indexes, app.indexes.NameKey);
      bool matches = list.Status == 0;
      if (matches) {
        data::RecordToTexts(list, list.RecordNumber);
        if (!data::IsLiveRecord(list.Record)) continue;
        matches = data::UpperCase(list.FieldText[data::kFieldLastName]).starts_with(prefix);
      }
      if (!matches) {
        forms::NoMatchNotice(con);
        if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
        kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
        index::ClearFieldTexts(list);
        break;
      }
      forms::ShowRecord(app);
      kit::PromptLine(con, forms::kCorrectRecord);
      kit::GetChoice(con, "YN\r");
      if (kit::IsLeaveKey(con.KeyCode)) return Found::kLeave;
      if (con.Reply != "N") return Found::kYes;
    }
  }
}

// Step 5: the address part of the record in FieldText and RecordNumber.
enum class Edited { kSaved, kAgain, kLeave };

Edited EditShownRecord(state::App& app) {
  kit::Console& con = app.con;
  for (;;) {
    kit::VideoWrite(con, app.list.FieldText[data::kFieldLastName], 6, 40, kit::kAttrWhite);
    kit::VideoWrite(con, app.list.FieldText[data::kFieldFirstName], 7, 40, kit::kAttrWhite);
    kit::PromptLine(con, " EDITING AN EXISTING ADDRESS ");
    con.KeyCode = 0;
    EntryForm(app);
    if (kit::IsLeaveKey(con.KeyCode)) return Edited::kLeave;
    con.console_attr = kit::MakeAttr(14, 0);
    kit::GetChoice(con, "YN\r");
    if (kit::IsLeaveKey(con.KeyCode)) return Edited::kLeave;
    if (con.KeyCode == kit::kKeyPgUp || con.Reply == "N") return Edited::kAgain;
    const SaveOutcome saved = SaveRecord(app);
    if (saved == SaveOutcome::kSaved) return Edited::kSaved;
    if (saved == SaveOutcome::kFatal) return Edited::kLeave;
    // Not saved: the texts are kept and the same record goes back on the
    // form.
  }
}

// From browse the edit starts from the record as the file holds it now,
// not from the texts browse read when it showed it: a label printed since
// has counted in the record. False (and said) when it cannot be read.
bool ReadShownRecord(state::App& app) {
  data::RecordToTexts(app.list, app.list.RecordNumber);
  if (app.list.Status == 0 && data::IsLiveRecord(app.list.Record)) return true;
  kit::WarningTone(app.con);
  kit::AlertBox(app.con, kReadFailedMessage, data::kNoDiskSpaceRow, 0);
  return false;
}

}  // namespace

void EditRecords(state::App& app) {
  kit::Console& con = app.con;
  if (FromBrowse(app)) {
    if (!ReadShownRecord(app)) return;
    while (EditShownRecord(app) == Edited::kAgain) continue;
    return;
  }
  kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  for (;;) {
    Found found = FindByNumber(app);
    while (found == Found::kSearchByName || found == Found::kSearchByNumber) {
      found = found == Found::kSearchByName ? FindByName(app) : FindByNumber(app);
    }
    if (found == Found::kLeave) return;
    const Edited edited = EditShownRecord(app);
    if (edited == Edited::kLeave) return;
    // A refused edit asks for a record again on the form as it stands.
    if (edited == Edited::kSaved) kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  }
}

}  // namespace zant::records

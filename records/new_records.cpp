/*
 * Adds new records one after another. Each starts from a blank record filled with the field
 * constants, with the next ID (HighestId + 1), today's entry date, no last mail date and a label
 * count of 0 on screen. NewRecords then moves between three steps: the last name, the rest of the
 * form, and the save question. SaveRecord's outcome decides what follows: a fresh form, the same
 * texts back on the form, or the end of the task.
 */
#include "records/new_records.h"

#include <string>

#include "data/dates.h"
#include "data/record_field.h"
#include "index/list/list_indexes.h"
#include "forms/record_form.h"
#include "kit/display_screen.h"
#include "records/entry_form.h"
#include "records/save_record.h"
#include "forms/task_keys.h"

namespace zant::records {
namespace {

// Texts of fields 6 to 18 that stand on the form before their field is
// reached (the area codes wait for their field).
constexpr int kPrefilledShown[] = {6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18};

// Record and texts are cleared before the constants are copied, so nothing from the previous
// record carries over; an empty constant leaves its field empty.
void StartRecord(state::App& app) {
  app.list.Record = data::AddressRecord{};
  index::ClearFieldTexts(app.list);
  for (int index = 6; index <= 18; ++index) {
    app.list.FieldText[static_cast<size_t>(index)] = app.Constants[static_cast<size_t>(index)];
  }
  for (int index : kPrefilledShown) forms::ShowFieldText(app, index);
}

// The ID is HighestId + 1; for example, HighestId 41 shows 42. This runs only when show_id is set,
// so a return to the name from the form keeps the ID and dates already shown.
void ShowIdAndDates(state::App& app) {
  data::FieldTexts& texts = app.list.FieldText;
  texts[data::kFieldId] = std::to_string(app.HighestId + 1);
  kit::VideoWrite(app.con, texts[data::kFieldId], 4, 8, kit::kAttrWhite);
  texts[data::kFieldEntryDate] = data::TodayText(*app.con.pc.time);
  kit::VideoWrite(app.con, texts[data::kFieldEntryDate], 4, 26, kit::kAttrWhite);
  texts[data::kFieldLastMailDate] = std::string(data::kNoDate);
  // The text holds kNoDate, while the screen shows a grey MM/DD/YY placeholder in that place.
  kit::VideoWrite(app.con, "MM/DD/YY", 4, 49, kit::kAttrGrey);
  texts[data::kFieldLabelCount] = "0";
  kit::VideoWrite(app.con, texts[data::kFieldLabelCount], 4, 78, kit::kAttrWhite);
}

// The last name; false when F1 or F10 leaves.
bool EditName(state::App& app) {
  kit::Console& con = app.con;
  const forms::FormField field = *forms::FormFieldOf(4);
  std::string& name = app.list.FieldText[data::kFieldLastName];
  for (;;) {
    kit::PromptLine(con, field.prompt);
    int width = field.width;
    kit::EditField(con, name, width, field.row, field.col, field.classes, false, kit::kAttrYellow);
    if (kit::IsLeaveKey(con.KeyCode)) return false;
    if (con.KeyCode == kit::kKeyUp || con.KeyCode == kit::kKeyPgUp) {
      kit::ErrorBeep(con);
      continue;
    }
    // A name of nothing but spaces is refused and edited again; Up and PgUp beep because the name
    // is the first field.
    if (data::TrimSpaces(name).empty()) {
      kit::ErrorBeep(con);
      kit::AlertBox(con, kInvalidNameMessage, 8, 42);
      continue;
    }
    return true;
  }
}

}  // namespace

void NewRecords(state::App& app) {
  kit::Console& con = app.con;
  enum class Step { kName, kForm, kQuestion };
  kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  StartRecord(app);
  Step step = Step::kName;
  bool show_id = true;
  for (;;) {
    switch (step) {
      case Step::kName:
        // The full-list check is made only when a fresh ID is about to be shown, before any text
        // is edited.
        if (show_id && index::ListIsFull(app.HighestId)) {
          // The next ID could not be indexed; no record is begun.
          kit::WarningTone(con);
          kit::AlertBox(con, kListFullNotice, data::kNoDiskSpaceRow, 0);
          return;
        }
        if (show_id) ShowIdAndDates(app);
        show_id = false;
        if (!EditName(app)) return;
        step = Step::kForm;  // a PgDn here takes the form straight to the comment
        break;
      case Step::kForm:
        EntryForm(app);
        if (kit::IsLeaveKey(con.KeyCode)) return;
        step = Step::kQuestion;
        if (con.KeyCode == kit::kKeyUp || con.KeyCode == kit::kKeyPgUp) step = Step::kName;
        // The name is checked again after the form, and a blank one sends the step back to the
        // name.
        if (data::TrimSpaces(app.list.FieldText[data::kFieldLastName]).empty()) {
          kit::ErrorBeep(con);
          step = Step::kName;
        }
        break;
      case Step::kQuestion:
        con.console_attr = kit::MakeAttr(14, 0);
        kit::GetChoice(con, "YN\r");
        if (kit::IsLeaveKey(con.KeyCode)) return;
        // PgUp returns to the name. PgDn re-enters the form, which starts at the comment because
        // KeyCode is still PgDn.
        if (con.KeyCode == kit::kKeyPgUp) {
          step = Step::kName;
        } else if (con.KeyCode == kit::kKeyPgDn) {
          step = Step::kForm;
        } else if (con.Reply != "Y") {
          // A reply other than Y shows the ID and dates again and returns to the name with the
          // texts kept.
          show_id = true;
          step = Step::kName;
        } else {
          const SaveOutcome saved = SaveRecord(app);
          if (saved == SaveOutcome::kFatal) return;
          if (saved == SaveOutcome::kSaved) {
            kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
            StartRecord(app);
          } else {
            // A refused save keeps the texts, and every field from the last name to the comment is
            // drawn again.
            for (int index = data::kFieldLastName; index <= data::kFieldComment; ++index) forms::ShowFieldText(app, index);
          }
          // Set after every save attempt, so the next name step checks the full list again and
          // shows the ID from HighestId as it now stands.
          show_id = true;
          step = Step::kName;
        }
        break;
    }
  }
}

}  // namespace zant::records

// The entry form: fields 5 (new records only) to 18 in order, with the
// cursor keys that move between them.
#include "data/record_field.h"
#include "data/upper_case.h"
#include "forms/record_form.h"
#include "forms/task_keys.h"
#include "kit/display_screen.h"
#include "records/entry_form.h"

namespace zant::records {
namespace {

constexpr int kHintRow = 17, kHintCol = 28;
constexpr int kCommentIndex = 18;

// Screen 12 lies over the form until a key is pressed; showing it brings
// the form back afterwards.
void ShowAbbreviations(kit::Console& con) {
  const host::Cursor cursor = con.pc.video.cursor;
  kit::ShowDisplayScreen(con, kit::Screen::kEntryFormHelp);
  con.pc.video.cursor = cursor;
}

// The texts the form reshapes once their field is left.
void ReshapeAfter(state::App& app, int index) {
  data::FieldTexts& texts = app.list.FieldText;
  if (index == 11) {
    texts[data::kFieldState] = data::UpperCase(texts[data::kFieldState]);
    forms::ShowFieldText(app, 9);
  }
  if (index == 13 || index == 16) {
    texts[static_cast<size_t>(index)] = forms::DashedPhone(texts[static_cast<size_t>(index)], forms::FormFieldOf(index)->width);
    forms::ShowFieldText(app, index);
  }
}

}  // namespace

void EntryForm(state::App& app) {
  kit::Console& con = app.con;
  const bool new_record = app.CurrentTask == state::kTaskNewRecord;
  kit::PrintAt(con, forms::kAbbreviationsHint, kHintRow, kHintCol, kit::kAttrGreyOnBlue, 0);

  int index = con.KeyCode == kit::kKeyPgDn ? kCommentIndex : (new_record ? 5 : 6);
  for (;;) {
    const forms::FormField field = *forms::FormFieldOf(index);
    kit::PromptLine(con, field.prompt);
    std::string& text = app.list.FieldText[static_cast<size_t>(index)];
    text = forms::FormText(index, text);
    const std::string before = text;
    int width = field.width;
    kit::EditField(con, text, width, field.row, field.col, field.classes, false, kit::kAttrYellow);
    // The editor holds only what fits the field; a text wider than that
    // (numbers from a list made elsewhere) stays whole unless it was edited.
    if (before.size() > static_cast<size_t>(field.width) && text == before.substr(0, static_cast<size_t>(field.width))) {
      text = before;
    }
    if (kit::IsLeaveKey(con.KeyCode)) return;
    ReshapeAfter(app, index);
    if (con.KeyCode == kit::kKeyF5) {
      ShowAbbreviations(con);
      con.KeyCode = kit::kKeyUp;
    }
    switch (con.KeyCode) {
      case kit::kKeyPgUp:
        // A new record goes back to its name, which NewRecords edits.
        if (new_record) return;
        index = 6;
        continue;
      case kit::kKeyPgDn:
        if (index == kCommentIndex) kit::ErrorBeep(con);
        index = kCommentIndex;
        continue;
      case kit::kKeyUp:
        if (index == 5) return;
        if (index == 6) {
          index = new_record ? 5 : 7;
        } else {
          --index;
        }
        continue;
      default:
        break;
    }
    if (index == kCommentIndex) break;
    ++index;
  }
  kit::PromptLine(con, forms::kEntriesOkay);
}

}  // namespace zant::records

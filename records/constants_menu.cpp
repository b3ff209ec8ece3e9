/*
 * Draws a menu that explains field constants, then either empties app.Constants or runs the entry
 * form over the record form and, once the user confirms, copies field texts 6 to 18 into
 * app.Constants. ConstantsMenu sets the order: menu, choice, form, confirmation question, copy.
 */
#include "records/constants_menu.h"

#include <string_view>

#include "forms/record_form.h"
#include "forms/report_screen.h"
#include "forms/task_keys.h"
#include "kit/display_screen.h"
#include "records/entry_form.h"

namespace zant::records {
namespace {

constexpr std::string_view kExplanation[] = {
    "A 'CONSTANT' is any repeticious Field Entry such as Zip Codes,",
    "City or State Names, or entries like 'Attn: Purchasing Dept.'.",
    "Constant entries will already be filled on each 'NEW' Address,",
    "but they can be easily changed or erased if the need arises.  ",
};

void ShowConstantsMenu(kit::Console& con) {
  // Stopped first: stopping blanks the clock's cells in the title-bar
  // colours, which this screen does not have.
  kit::ClockSwitch(con, false);
  forms::ReportScreen(con);
  kit::DrawBox(con, 1, 30, 3, 50, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  kit::PrintCentred(con, "CONSTANT MENU", 2, kit::kAttrWhite);
  forms::CenteredBox(con, 5, 17, 70, kit::kAttrWhiteOnCyan);
  int row = 7;
  for (std::string_view line : kExplanation) {
    kit::PrintCentred(con, line, row++, kit::kAttrGrey);
  }
  kit::PrintAt(con, "A - Enter Field Constants", 13, 24, kit::kAttrYellow, 0);
  kit::PrintAt(con, "B - Clear All Field Constants", 15, 24, kit::kAttrYellow, 0);
}

void ClearConstants(state::App& app) {
  for (std::string& text : app.Constants) text.clear();
}

}  // namespace

void ConstantsMenu(state::App& app) {
  kit::Console& con = app.con;
  ShowConstantsMenu(con);
  kit::PromptLine(con, " ENTER YOUR CHOICE (A/B): ");
  kit::GetChoice(con, "AB");
  if (con.Reply != "A") {
    // B, F1 and F10 alike leave with no constants.
    ClearConstants(app);
    return;
  }
  kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  kit::PrintCentred(con, " ENTER YOUR CONSTANTS (Pre-Filled-In Field Entries) ", 23, kit::kAttrWhite);
  for (;;) {
    // Zeroed so EntryForm starts at its first field; a PgDn left in KeyCode would make it start at
    // the comment.
    con.KeyCode = 0;
    EntryForm(app);
    if (kit::IsLeaveKey(con.KeyCode)) return;
    // Up or PgUp out of the form goes back into the form without asking the question.
    if (con.KeyCode == kit::kKeyUp || con.KeyCode == kit::kKeyPgUp) continue;
    con.console_attr = kit::MakeAttr(14, 0);
    // Y or Enter accepts the entries; N, Up or PgUp go back to the form with the texts as they
    // stand.
    kit::GetChoice(con, "YN\r");
    if (kit::IsLeaveKey(con.KeyCode)) return;
    if (con.KeyCode == kit::kKeyUp || con.KeyCode == kit::kKeyPgUp || con.Reply == "N") continue;
    // Cleared first, so only fields 6 to 18 hold constants afterwards; all others end up empty.
    ClearConstants(app);
    for (int index = 6; index <= 18; ++index) {
      app.Constants[static_cast<size_t>(index)] = app.list.FieldText[static_cast<size_t>(index)];
    }
    return;
  }
}

}  // namespace zant::records

#include "records/browse.h"

#include <string>

#include "data/address_file.h"
#include "data/record_field.h"
#include "data/upper_case.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "kit/display_screen.h"
#include "records/edit_delete.h"
#include "forms/record_form.h"
#include "forms/task_keys.h"
#include "reports/cards.h"
#include "reports/labels.h"
#include "forms/no_match_notice.h"
#include "reports/print_session.h"

namespace zant::records {
namespace {

constexpr size_t kResumeLength = 10;

std::string ChoicePrompt() {
  std::string prompt = " BROWSE: Delete, Edit, Print, ";
  prompt += '\x18';
  prompt += '\x19';
  prompt += " , Restart: ";
  return prompt;
}

bool IsForwardKey(int key) { return key == kit::kKeyEnd || key == kit::kKeyDown || key == kit::kKeyPgDn; }
bool IsBackwardKey(int key) { return key == kit::kKeyHome || key == kit::kKeyUp || key == kit::kKeyPgUp; }

// Near the shown record's name: edit and erase lose browse's place in the
// index, so the next pass searches again from here.
std::string ResumeKeyOf(std::string_view last_name) {
  return forms::PadTo(data::UpperCase(last_name.substr(0, std::min(last_name.size(), kResumeLength))), index::kNameKeyLength);
}

// What the user chose for the record on show.
enum class Next { kStep, kPass, kRestart, kLeave, kAgain };

Next OfferPrint(state::App& app) {
  kit::Console& con = app.con;
  kit::ErrorBeep(con);
  kit::PromptLine(con, " Print Mailing LABEL or ROLODEX Card? (L/R): ");
  kit::GetChoice(con, "LR");
  if (kit::IsLeaveKey(con.KeyCode)) return Next::kLeave;
  if (con.Reply != "L" && con.Reply != "R") return Next::kPass;
  // Whatever the last report used, one label or card goes to the printer.
  if (app.ClosePrintChannels) app.ClosePrintChannels();
  reports::PrintSession session(app);
  if (con.Reply == "R") {
    if (!session.OpenPrinterOutput()) {
      session.ReportOutputProblem();
      return Next::kAgain;
    }
    reports::PrintOneCard(session);
    session.FinishRun();
  } else {
    kit::PromptLine(con, " PRINTING ADDRESS LABEL ");
    if (reports::PrintOneLabel(session)) session.FinishRun();
  }
  return Next::kAgain;
}

// A damaged name index is not the end of the list: the file error screen
// says so and throws the indexes away, to be rebuilt at the next start.
bool IndexDamaged(state::App& app) {
  if (app.list.Status <= index::kIndexDuplicate) return false;
  if (app.FileError) app.FileError(kTagBrowseNames, app.list.Status);
  app.con.KeyCode = kit::kKeyF10;
  return true;
}

}  // namespace

std::string BrowseSearchKey(std::string_view typed) {
  return data::UpperCase(forms::PadTo(typed.empty() ? std::string_view("0") : typed, index::kNameKeyLength));
}

void Browse(state::App& app) {
  kit::Console& con = app.con;
  data::AddressList& list = app.list;
  index::ListIndexes& indexes = app.indexes;
  std::string resume_key;
  for (;;) {
    // A pass: a search, then steps until the user restarts or runs off an
    // end of the name order.
    bool forward = true;
    kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
    index::ClearFieldTexts(list);
    list.Record = data::AddressRecord{};
    if (!data::TrimTrailingSpaces(resume_key).empty()) {
      indexes.NameKey = resume_key;
    } else {
      kit::PromptLine(con, kBrowseSearchPrompt);
      std::string& typed = list.FieldText[data::kFieldLastName];
      typed.clear();
      int width = 30;
      kit::EditField(con, typed, width, 6, 40, kit::kClassAll, false, kit::kAttrYellow);
      if (kit::IsLeaveKey(con.KeyCode)) return;
      indexes.NameKey = BrowseSearchKey(typed);
    }
    index::FindName(list, indexes);
    if (IndexDamaged(app)) return;
    bool positioned = list.Status == 0;
    Next next = Next::kStep;
    while (next != Next::kPass && next != Next::kRestart) {
      if (!positioned) {
        if (forward) {
          index::NextName(list, indexes, indexes.NameKey);
        } else {
          index::PreviousName(list, indexes, indexes.NameKey);
        }
        if (IndexDamaged(app)) return;
        if (list.Status != 0) {
          if (forward) {
            forms::NoMatchNotice(con);
          } else {
            kit::ErrorBeep(con);
            kit::PromptLine(con, kBeginningOfFile);
            forms::WaitKeyCode(con);
          }
          if (kit::IsLeaveKey(con.KeyCode)) return;
          list.FieldText[data::kFieldLastName].clear();
          resume_key.clear();
          break;
        }
      }
      positioned = false;
      data::RecordToTexts(list, list.RecordNumber);
      if (!data::IsLiveRecord(list.Record)) continue;
      forms::ShowRecord(app);
      do {
        forward = true;
        kit::PromptLine(con, ChoicePrompt());
        kit::GetChoice(con, "EDPNR\r");
        kit::ShowCursor(con, false);
        if (kit::IsLeaveKey(con.KeyCode)) return;
        std::string reply = con.Reply;
        if (reply == "\r" || IsForwardKey(con.KeyCode)) reply = "N";
        if (IsBackwardKey(con.KeyCode)) {
          reply = "N";
          forward = false;
        }
        if (reply == "R") {
          resume_key.clear();
          next = Next::kRestart;
        } else if (reply == "N") {
          next = Next::kStep;
        } else if (reply == "E" || reply == "D") {
          resume_key = ResumeKeyOf(list.FieldText[data::kFieldLastName]);
          app.CurrentTask = std::string(state::kTaskBrowse);
          if (reply == "E") {
            EditRecords(app);
          } else {
            DeleteRecords(app);
          }
          if (kit::IsLeaveKey(con.KeyCode)) return;
          next = Next::kPass;
        } else if (reply == "P") {
          next = OfferPrint(app);
          if (next == Next::kLeave) return;
          // A label has counted in the record: show it as it now stands.
          if (next == Next::kAgain) forms::ShowRecord(app);
        } else {
          next = Next::kPass;
        }
      } while (next == Next::kAgain);
    }
  }
}

}  // namespace zant::records

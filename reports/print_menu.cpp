/*
 * Runs the print menu, which owns one PrintSession for the whole loop. The menu screen shows the
 * date and the list's record count, and a letter picks the directory, cards, labels or the
 * telephone list. Each pass closes every channel first and asks for the printer-ready
 * confirmation. It then holds the cancel-condensed and ten-pitch codes, so they reach the printer
 * only if the report opens it. "E", F1 or F10 at the menu, App::Ending after a report, or F1 or
 * F10 at the directory's form question ends the loop, and the session closes everything as it
 * goes.
 */
#include "reports/print_menu.h"

#include "data/address_file.h"
#include "kit/display_screen.h"
#include "reports/cards.h"
#include "reports/destination.h"
#include "reports/directory.h"
#include "reports/print_codes.h"
#include "reports/labels.h"
#include "reports/phone_list.h"
#include "forms/report_screen.h"
#include "screens/display_screens.h"

namespace zant::reports {
namespace {

void ShowPrintMenu(state::App& app) {
  kit::Console& con = app.con;
  kit::ShowDisplayScreen(con, kit::Screen::kPrintMenu);
  kit::VideoWrite(con, TodayText(con), 2, 2, kit::kAttrBlackOnGrey);
  // Row 5 is blanked over 35 columns first, so a shorter title leaves nothing of an older, longer
  // one behind.
  kit::PrintCentred(con, std::string(35, ' '), 5, kit::kAttrBlackOnGrey);
  // The count shown is one below data::RecordCount.
  kit::PrintCentred(con, app.FileName + " =" + NumberText(data::RecordCount(app.list) - 1) + " Records", 5,
          kit::kAttrBlackOnGrey);
  screens::StartBarClock(con, 73);
}

// The directory's form question: '1', '2', other (complete data), or 0 for
// F1/F10.
char AskDirectoryForm(kit::Console& con) {
  forms::CenteredBox(con, 8, 18, 56, kit::kAttrWhiteOnGreen);
  kit::PrintCentred(con, "\"PRINT ADDRESS DIRECTORY\"", 10, kit::kAttrWhite);
  kit::PrintCentred(con, " 1 - SHORT LIST ---- One Line Per Entry   ", 12, kit::kAttrYellow);
  kit::PrintCentred(con, " 2 - COMPLETE DATA - Four Lines Per Entry ", 14, kit::kAttrYellow);
  kit::PrintCentred(con, "Enter 'NUMBER' Of Your Choice: ", 16, kit::kAttrWhite, 1);
  kit::ShowCursor(con, true);
  kit::GetChoice(con, "12");
  if (kit::IsLeaveKey(con.KeyCode)) return 0;
  // A reply that is empty without a leave key counts as '2', the complete-data form.
  return con.Reply.empty() ? '2' : con.Reply[0];
}

}  // namespace

void PrintMenu(state::App& app) { PrintMenu(app, host::PrinterSettingFromEnvironment()); }

void PrintMenu(state::App& app, const std::string& printer_setting) {
  kit::Console& con = app.con;
  PrintSession session(app, printer_setting);
  for (;;) {
    session.CloseAll();
    ShowPrintMenu(app);
    // Cleared so that a key code left over from the previous report cannot be read as F1 or F10 by
    // the test below.
    con.KeyCode = 0;
    kit::SetCursor(con, 21, 59);
    kit::ShowCursor(con, true);
    kit::GetChoice(con, "ACELT");
    if (con.Reply == "E" || kit::IsLeaveKey(con.KeyCode)) {
      kit::ClockSwitch(con, false);
      session.CloseAll();
      return;
    }
    if (con.Reply.empty()) continue;  // Esc or a cursor key: nothing chosen
    const char letter = con.Reply[0];
    kit::ChimeTone(con);
    // F1 or F10 at the ready box leaves the whole menu, not just this choice.
    kit::AlertBox(con, kPrinterReady, 21, 14);
    if (kit::IsLeaveKey(con.KeyCode)) {
      kit::ClockSwitch(con, false);
      session.CloseAll();
      return;
    }
    // The start codes go out when a report opens the printer: a report to
    // a file starts no print job, and needs no working printer.
    session.HoldForPrinter(std::string(1, kDC2) + std::string(kTenCpi));
    kit::ClockSwitch(con, false);
    switch (letter) {
      case 'A': {
        const char form = AskDirectoryForm(con);
        // F1 or F10 at the form question leaves the whole menu, unlike F1 or F10 inside a report,
        // which only returns here.
        if (form == 0) {
          session.CloseAll();
          return;
        }
        PrintDirectory(session, form);
        break;
      }
      case 'C':
        PrintCards(session);
        break;
      case 'L':
        PrintLabels(session);
        break;
      case 'T':
        PrintPhoneList(session);
        break;
      default:
        break;
    }
    if (app.Ending) return;
    // F1 and F10 inside a report end only that report.
    con.KeyCode = 0;
  }
}

}  // namespace zant::reports

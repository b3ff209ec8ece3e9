#include "reports/cards.h"

#include <string>

#include "data/address_file.h"
#include "reports/layout_line.h"
#include "reports/print_menu.h"
#include "reports/report_screen.h"

namespace zant::reports {
namespace {

bool LeavesReport(int key_code) { return key_code == kit::kKeyF1 || key_code == kit::kKeyF10; }

void Centre(kit::Console& con, std::string_view text, int row, uint8_t attr, bool cursor_after = false) {
  int col = 0;
  kit::PrintAt(con, text, row, col, attr, cursor_after ? 1 : 0);
}

void CardsTitle(kit::Console& con, std::string_view title) {
  ReportScreen(con);
  FunctionKeyBar(con);
  kit::DrawBox(con, 2, 20, 4, 60, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  Centre(con, title, 3, kit::kAttrWhite);
}

// Card kind screen. False: the report ends.
bool AskCardKind(PrintSession& session) {
  shell::App& app = session.app;
  kit::Console& con = app.con;
  CardsTitle(con, "PRINTING ROLODEX & INDEX CARDS");
  CenteredBox(con, 7, 13, 60, kit::kAttrWhiteOnCyan);
  Centre(con, "ROLODEX CARD SIZE SHOULD BE 2 1/6 INCHES BY 4.0 INCHES", 9, kit::kAttrYellow);
  Centre(con, "INDEX CARD SIZE SHOULD BE 3.0 INCHES BY 5.0 INCHES", 11, kit::kAttrYellow);
  Centre(con, kCardKindQuestion, 16, kit::kAttrWhite, true);
  kit::GetChoice(con, "IR");
  if (LeavesReport(con.KeyCode)) {
    session.CloseAll();
    return false;
  }
  if (con.Reply == "I") app.CardKind = std::string(kIndexCard);
  if (con.Reply == "R") app.CardKind = std::string(kRolodex);
  return true;
}

// The destination screen: 'P', 'F', or 0 when the report ends. A key that
// leaves no letter asks again.
char AskCardDestination(PrintSession& session) {
  shell::App& app = session.app;
  kit::Console& con = app.con;
  for (;;) {
    CardsTitle(con, "PRINTING " + app.CardKind + " CARDS");
    Centre(con, " Current File = " + app.FileName + " ", 6, kit::kAttrYellow);
    kit::ErrorBeep(con);
    Centre(con, kCardsDestinationPrompt, 8, kit::kAttrWhite, true);
    kit::GetChoice(con, kCardsReport.choices);
    if (LeavesReport(con.KeyCode)) {
      session.CloseAll();
      return 0;
    }
    if (con.Reply == "P" || con.Reply == "F") return con.Reply[0];
  }
}

// Test cards until the stock is lined up. False: the report ends.
bool OfferTestCards(PrintSession& session) {
  kit::Console& con = session.app.con;
  Centre(con, kTwoTestCards, 12, kit::kAttrGrey);
  for (;;) {
    Centre(con, kTestCardsQuestion, 13, kit::kAttrWhite, true);
    kit::GetChoice(con, "YN\r");
    if (LeavesReport(con.KeyCode)) {
      session.CloseAll();
      return false;
    }
    if (con.Reply == "N") return true;
    if (!session.SendToPrinter(TestCardBytes(session.app.CardKind))) {
      session.ReportOutputProblem();
      return false;
    }
    Centre(con, std::string(50, ' '), 13, kit::kAttrWhite);
  }
}

void WriteCard(PrintSession& session) {
  WriteLines(session.out, CardBytes(CardTexts(session.app.list.FieldText), session.app.CardKind));
}

}  // namespace

void PrintCards(PrintSession& session) {
  shell::App& app = session.app;
  kit::Console& con = app.con;
  std::string destination;
  for (;;) {
    if (!AskCardKind(session)) return;
    const char letter = AskCardDestination(session);
    if (letter == 0) return;
    if (letter == 'P') {
      if (UsePrinter(session) != OutputChoice::kOpened) return;
      destination = "PRINTER";
      if (!OfferTestCards(session)) return;
      break;
    }
    const OutputChoice choice = UsePrintFile(session, kCardsReport);
    if (choice == OutputChoice::kEnded) return;
    if (choice == OutputChoice::kOpened) {
      destination = "'CARDS.PRN'";
      break;
    }
  }
  if (con.show_screen) con.show_screen(kReportScreen);
  ShowRunMessage(session, " " + app.CardKind + " Cards Sent To " + destination + " ");
  const WalkEnd end = WalkNameOrder(session, FirstNameStartKey(), [&] {
    ShowWalkedRecord(app);
    WriteCard(session);
    return WalkStep::kGoOn;
  });
  if (end == WalkEnd::kAbandoned) return;
  session.FinishRun();
}

void PrintOneCard(PrintSession& session) {
  session.app.CardKind = std::string(kRolodex);
  WriteCard(session);
}

}  // namespace zant::reports

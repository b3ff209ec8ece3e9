/*
 * Runs the cards report. It asks for the card kind, then the destination, and opens the printer or
 * a print file, offering test cards on a printer that does not take PDF. It then writes one card
 * per record in name order, or hands the whole run to the PDF path. The kind is kept in
 * app.CardKind, which the titles, test cards and CardBytes read later, so AskCardKind runs first.
 * PrintOneCard reuses WriteCard for a single Rolodex card.
 */
#include "reports/cards.h"

#include <string>

#include "data/address_file.h"
#include "kit/display_screen.h"
#include "reports/destination.h"
#include "reports/labels_pdf.h"
#include "reports/layout_line.h"
#include "reports/name_walk.h"
#include "reports/print_menu.h"
#include "forms/report_screen.h"

namespace zant::reports {
namespace {

// Clears to the report screen and function key bar, then draws a boxed title on row 3.
void CardsTitle(kit::Console& con, std::string_view title) {
  forms::ReportScreen(con);
  forms::FunctionKeyBar(con);
  kit::DrawBox(con, 2, 20, 4, 60, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  kit::PrintCentred(con, title, 3, kit::kAttrWhite);
}

// Card kind screen. False: the report ends.
bool AskCardKind(PrintSession& session) {
  state::App& app = session.app;
  kit::Console& con = app.con;
  CardsTitle(con, "PRINTING ROLODEX & INDEX CARDS");
  forms::CenteredBox(con, 7, 13, 60, kit::kAttrWhiteOnCyan);
  kit::PrintCentred(con, "ROLODEX CARD SIZE SHOULD BE 2 1/6 INCHES BY 4.0 INCHES", 9, kit::kAttrYellow);
  kit::PrintCentred(con, "INDEX CARD SIZE SHOULD BE 3.0 INCHES BY 5.0 INCHES", 11, kit::kAttrYellow);
  kit::PrintCentred(con, kCardKindQuestion, 16, kit::kAttrWhite, 1);
  kit::GetChoice(con, "IR");
  // F1 or F10 closes every channel and ends the report.
  if (kit::IsLeaveKey(con.KeyCode)) {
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
  state::App& app = session.app;
  kit::Console& con = app.con;
  // Only 'P', 'F' or a leave key gets out of this loop; any other reply redraws the screen and
  // asks again.
  for (;;) {
    CardsTitle(con, "PRINTING " + app.CardKind + " CARDS");
    kit::PrintCentred(con, " Current File = " + app.FileName + " ", 6, kit::kAttrYellow);
    kit::ErrorBeep(con);
    kit::PrintCentred(con, kCardsDestinationPrompt, 8, kit::kAttrWhite, 1);
    kit::GetChoice(con, kCardsReport.choices);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return 0;
    }
    if (con.Reply == "P" || con.Reply == "F") return con.Reply[0];
  }
}

// Test cards until the stock is lined up. False: the report ends.
bool OfferTestCards(PrintSession& session) {
  kit::Console& con = session.app.con;
  kit::PrintCentred(con, kTwoTestCards, 12, kit::kAttrGrey);
  for (;;) {
    kit::PrintCentred(con, kTestCardsQuestion, 13, kit::kAttrWhite, 1);
    // Only "N" ends the loop and goes on with the report; any other accepted reply prints two test
    // cards and asks again.
    kit::GetChoice(con, "YN\r");
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return false;
    }
    if (con.Reply == "N") return true;
    // The test cards are sent as a finished printer job; if sending or ending the job fails, the
    // problem is shown and the report ends.
    if (!session.SendToPrinter(TestCardBytes(session.app.CardKind)) || !session.EndPrinterJob()) {
      session.ReportOutputProblem();
      return false;
    }
    // Blanks the question row before it is drawn again.
    kit::PrintCentred(con, std::string(50, ' '), 13, kit::kAttrWhite);
  }
}

void WriteCard(PrintSession& session) {
  // CardTexts gets a copy of FieldText, so printing a card leaves the record's texts unchanged.
  session.out.Send(CardBytes(CardTexts(session.app.list.FieldText), session.app.CardKind));
}

}  // namespace

void PrintCards(PrintSession& session) {
  state::App& app = session.app;
  kit::Console& con = app.con;
  std::string destination;
  // Loops back to the card kind question when the print file path returns kNoSpace. On the printer
  // path, anything other than kOpened ends the report.
  for (;;) {
    if (!AskCardKind(session)) return;
    const char letter = AskCardDestination(session);
    if (letter == 0) return;
    if (letter == 'P') {
      if (UsePrinter(session, kCardsReport) != OutputChoice::kOpened) return;
      destination = "PRINTER";
      if (!session.pdf() && !OfferTestCards(session)) return;
      break;
    }
    const OutputChoice choice = UsePrintFile(session, kCardsReport);
    if (choice == OutputChoice::kEnded) return;
    if (choice == OutputChoice::kOpened) {
      destination = "'" + PrintFileName(session, kCardsReport) + "'";
      break;
    }
  }
  kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
  ShowRunMessage(session, " " + app.CardKind + " Cards Sent To " + destination + " ");
  if (session.pdf()) {
    // On the PDF path the whole run is handed over and told only whether the cards are index
    // cards.
    PrintCardsToPdf(session, app.CardKind == kIndexCard);
    return;
  }
  // Walks from the first name key, showing and writing each record; each step returns kGoOn, so
  // only the walk itself can stop early.
  const WalkEnd end = WalkNameOrder(session, FirstNameStartKey(), [&] {
    ShowWalkedRecord(session);
    WriteCard(session);
    return WalkStep::kGoOn;
  });
  // An abandoned walk skips FinishRun.
  if (end == WalkEnd::kAbandoned) return;
  session.FinishRun();
}

void PrintOneCard(PrintSession& session) {
  // The kind is overwritten on every call, so a later cards report asks for its own kind again.
  session.app.CardKind = std::string(kRolodex);
  WriteCard(session);
}

}  // namespace zant::reports

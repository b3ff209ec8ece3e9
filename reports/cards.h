// Rolodex and index cards: the cards report of the print menu and the
// single Rolodex card printed from browse. Cards never change a record.
#pragma once

#include <string_view>

#include "reports/card_layout.h"
#include "reports/print_session.h"
#include "state/app.h"

namespace zant::reports {

inline constexpr std::string_view kCardKindQuestion = "Printing INDEX or ROLODEX cards? (I/R): ";
inline constexpr std::string_view kTestCardsQuestion = " PRINT TEST CARDS FOR PROPER ALEIGNMENT? (Y/N) :";
inline constexpr std::string_view kTwoTestCards = " (If Yes, Two Cards Will Be Printed) ";

// The cards report, chosen with "C" in the print menu.
void PrintCards(PrintSession& session);

// One Rolodex card for the record whose texts are in app.list.FieldText, to
// the report's output, which the caller has opened on the printer. Sets
// the card kind to Rolodex; shows nothing and reads no key.
void PrintOneCard(PrintSession& session);

}  // namespace zant::reports

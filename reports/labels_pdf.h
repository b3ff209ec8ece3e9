// Labels and cards of the print menu as a PDF on sheets: the same labels,
// selection and order as the printed report, placed on the sheet of the
// user's settings. A label is counted in its record only once its PDF is
// complete.
#pragma once

#include <string_view>

#include "reports/print_session.h"
#include "reports/record_selection.h"

namespace zant::reports {

inline constexpr std::string_view kOrderQuestion = " LABELS IN NAME OR IN ZIP CODE ORDER? (N/Z): ";

// " START AT LABEL (1-30) OF THE FIRST SHEET: "
std::string StartLabelQuestion(int per_sheet);

// After the destination: the output is open and is a PDF.
void PrintLabelsToPdf(PrintSession& session, const LabelSelection& selection);
void PrintCardsToPdf(PrintSession& session, bool index_cards);

}  // namespace zant::reports

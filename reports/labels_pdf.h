// Labels and cards of the print menu as a PDF on sheets: the same labels,
// selection and order as the printed report, placed on the sheet of the
// user's settings. A label is counted in its record only once its PDF is
// complete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/print_session.h"
#include "reports/record_selection.h"
#include "sheets/sheet.h"

namespace zant::reports {

inline constexpr std::string_view kOrderQuestion = " LABELS IN NAME OR IN ZIP CODE ORDER? (N/Z): ";

// " START AT LABEL (1-30) OF THE FIRST letter-3x10 SHEET: "
std::string StartLabelQuestion(const sheets::Sheet& sheet);

// The end of a run with labels whose line was cut to fit: their last names
// on the prompt strip and the count in a box. Nothing when there are none.
inline constexpr size_t kCutNamesWidth = 76;
std::string CutLabelsMessage(size_t count);
void ReportCutLabels(kit::Console& con, const std::vector<std::string>& last_names);

// After the destination: the output is open and is a PDF.
void PrintLabelsToPdf(PrintSession& session, const LabelSelection& selection);
void PrintCardsToPdf(PrintSession& session, bool index_cards);

}  // namespace zant::reports

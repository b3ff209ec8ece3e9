#include "reports/printed_pages.h"

#include <cctype>

#include "reports/print_codes.h"
#include "reports/sheet_lines.h"

namespace zant::reports {
namespace {

constexpr int kReportColumns = 132;
// A directory page: its header, 63 lines and an entry of 4 begun there,
// and the line after the form feed.
constexpr int kReportLines = 72;

}  // namespace

pdf::PageFormat ReportPageFormat(const std::string& paper_name) {
  std::string paper;
  for (const char c : paper_name) paper += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (paper == "letter") return {215.9, 279.4, kReportColumns, kReportLines};
  if (paper == "legal") return {215.9, 355.6, kReportColumns, kReportLines};
  return {210, 297, kReportColumns, kReportLines};
}

PrintedPages::PrintedPages(ReportOutput& out, pdf::PageFormat format)
    : pdf_([&out](std::string_view bytes) {
        out.Deliver(bytes);
        return out.ok();
      },
           format) {}

void PrintedPages::Take(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      pdf_.Line(PrintedLineText(line_));
      line_.clear();
    } else if (c == kFF) {
      pdf_.NewPage();
    } else {
      line_ += c;
    }
  }
}

void PrintedPages::PageBreak() { pdf_.NewPage(); }

std::string PrintedPages::Finish() {
  if (!line_.empty()) pdf_.Line(PrintedLineText(line_));
  line_.clear();
  return pdf_.Finish();
}

}  // namespace zant::reports

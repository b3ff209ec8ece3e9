/*
 * Turns the bytes a report would send to an Epson printer into PDF pages. Take splits each printed
 * line into runs of normal and condensed text and skips ESC commands and other control bytes.
 * EndRun converts the finished line from CP437 to UTF-8 and hands it to PagesPdf. Form feeds and
 * the report's page breaks start new pages, and Finish flushes a last line that has no newline.
 */
#include "reports/printed_pages.h"

#include <cctype>

#include "reports/print_codes.h"
#include "reports/sheet_lines.h"
#include "transfer/cp437_text.h"

namespace zant::reports {
namespace {

constexpr int kReportColumns = 80;
// 6 lines an inch on 11-inch forms.
constexpr int kReportLines = 66;

}  // namespace

pdf::PageFormat ReportPageFormat(const std::string& paper_name) {
  std::string paper;
  // Lower-cased, so "LETTER" and "Letter" both match; any other name, including an empty one,
  // gives A4.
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

void PrintedPages::EndRun() {
  std::vector<pdf::PrintedRun> runs;
  for (pdf::PrintedRun& run : runs_) runs.push_back({transfer::Cp437ToUtf8(run.text), run.condensed});
  runs_.clear();
  pdf_.Line(runs);
}

void PrintedPages::Take(std::string_view bytes) {
  for (const char c : bytes) {
    if (escape_) {
      escape_ = false;
      continue;
    }
    switch (c) {
      case '\n':
        EndRun();
        continue;
      case kFF:
        pdf_.NewPage();
        continue;
      case kESC:
        escape_ = true;
        continue;
      case kSI:
        condensed_ = true;
        continue;
      case kDC2:
        condensed_ = false;
        continue;
      default:
        break;
    }
    // Other control bytes, such as a carriage return, take no column and are dropped.
    if (static_cast<unsigned char>(c) < 32) continue;
    // A run starts at the start of a line or when the pitch changes: "AB", SI, "cd" gives {"AB",
    // normal} and {"cd", condensed}.
    if (runs_.empty() || runs_.back().condensed != condensed_) runs_.push_back({"", condensed_});
    runs_.back().text += c;
  }
}

void PrintedPages::PageBreak() { pdf_.NewPage(); }

std::string PrintedPages::Finish() {
  if (!runs_.empty()) EndRun();
  return pdf_.Finish();
}

}  // namespace zant::reports

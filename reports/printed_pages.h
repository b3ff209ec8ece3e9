// A printed report (the directory, the telephone list) as PDF pages, as the
// printer sets it: each printed line one line of the page in a monospaced
// font, condensed after SI until DC2 (the printer's state runs on from line
// to line), ESC and the byte after it a command that takes no column; a new
// page at each form feed and at each page break of the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/pages_pdf.h"
#include "reports/report_output.h"

namespace zant::reports {

// A page of the system's paper (Letter or Legal, else A4) holding a line of
// 80 columns at normal pitch and the 66 lines of an 11-inch printed page.
pdf::PageFormat ReportPageFormat(const std::string& paper_name);

class PrintedPages : public ReportConverter {
 public:
  // The PDF goes to out.Deliver.
  PrintedPages(ReportOutput& out, pdf::PageFormat format);
  void Take(std::string_view bytes) override;
  void PageBreak() override;
  // Ends the PDF: "" or what went wrong.
  std::string Finish();

 private:
  void EndRun();
  pdf::PagesPdf pdf_;
  std::vector<pdf::PrintedRun> runs_;  // the line so far, CP437
  bool condensed_ = false;
  bool escape_ = false;  // the next byte is a command's
};

}  // namespace zant::reports

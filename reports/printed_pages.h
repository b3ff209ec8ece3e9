// A printed report (the directory, the telephone list) as PDF pages: each
// printed line one line of the page in a monospaced font, a new page at
// each form feed and at each page break of the report.
#pragma once

#include <string>
#include <string_view>

#include "pdf/pages_pdf.h"
#include "reports/report_output.h"

namespace zant::reports {

// A page of the system's paper (Letter or Legal, else A4) for the widest
// printed line, 132 columns, and the longest printed page.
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
  pdf::PagesPdf pdf_;
  std::string line_;
};

}  // namespace zant::reports

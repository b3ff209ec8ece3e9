// Reports as PDF, asked for in one of three ways: ZANT_PRINTER naming a
// file whose name ends in ".pdf" (any case), ZANT_PRINTER "pdf|command"
// (the PDF piped into the command, e.g. "pdf|lp"), or "print-files pdf" in
// the sheet settings (the print files become LABEL.PDF, CARDS.PDF,
// ADDRESS.PDF and PHONE.PDF).
#pragma once

#include <string>
#include <string_view>

namespace zant::reports {

struct PdfPrinter {
  enum class Kind { kNone, kFile, kCommand } kind = Kind::kNone;
  std::string file;     // kFile
  std::string command;  // kCommand: the printer setting of the command, "|lp"
};

PdfPrinter PdfPrinterOf(std::string_view printer_setting);

// The PDF print file of a report: "LABEL.PRN" gives "LABEL.PDF".
std::string PdfFileName(std::string_view print_file);

// What a report is called in a print queue: "LABEL.PRN" gives "labels".
std::string ReportTitle(std::string_view print_file);

// A PDF is written under this name beside its target, and takes the
// target's name only when complete.
std::string PartialPdfName(std::string_view target);

}  // namespace zant::reports

/*
 * Reads a printer setting as a PDF request and derives the names used for PDF output.
 */
#include "reports/pdf_destination.h"

#include <cctype>

namespace zant::reports {
namespace {

std::string Lower(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

PdfPrinter PdfPrinterOf(std::string_view printer_setting) {
  PdfPrinter printer;
  const std::string lower = Lower(printer_setting);
  // The prefix test ignores case, and substr(3) keeps the bar, so "PDF|lp" gives the command
  // "|lp".
  if (lower.starts_with("pdf|")) {
    printer.kind = PdfPrinter::Kind::kCommand;
    printer.command = std::string(printer_setting.substr(3));
  } else if (!lower.starts_with("|") && lower.size() > 4 && lower.ends_with(".pdf")) {
    printer.kind = PdfPrinter::Kind::kFile;
    printer.file = std::string(printer_setting);
  }
  return printer;
}

std::string PdfFileName(std::string_view print_file) {
  // With no dot, rfind gives npos and the whole name is kept: "NOTES" gives "NOTES.PDF".
  const size_t dot = print_file.rfind('.');
  return std::string(print_file.substr(0, dot)) + ".PDF";
}

std::string ReportTitle(std::string_view print_file) {
  const std::string name = Lower(print_file.substr(0, print_file.rfind('.')));
  if (name == "label") return "labels";
  if (name == "cards") return "cards";
  if (name == "address") return "address directory";
  if (name == "phone") return "telephone list";
  return name;
}

std::string PartialPdfName(std::string_view target) { return std::string(target) + ".part"; }

}  // namespace zant::reports

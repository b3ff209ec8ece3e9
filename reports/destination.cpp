/*
 * Decides where a report goes and opens that output. ChooseReportOutput loops over AskDestination,
 * then UsePrinter or UsePrintFile. Both route through Opened, which shows a failure and ends the
 * report or, for reports not on sheets, calls ConvertToPages. UsePrintFile also asks about an
 * existing file and checks free disk space against an estimate taken from the list file's length.
 * ShowRunMessage puts the chosen message on the prompt line, naming the PDF file when the output
 * is PDF.
 */
#include "reports/destination.h"

#include <algorithm>

#include "host/rounding.h"
#include "kit/display_screen.h"

namespace zant::reports {

std::string OverwriteQuestion(std::string_view file_name) {
  return "Output File '" + std::string(file_name) + "' Already Exists! Overwrite? (Y/N):";
}

int32_t PrintFileEstimate(int32_t list_bytes, int size_factor) {
  // Multiplying in int64_t avoids overflow. With 1005 list bytes and factor 3 the result is 3015
  // tenths, giving 301.5, which rounds to even as 302; the result is capped at INT32_MAX.
  const int64_t tenths = static_cast<int64_t>(list_bytes) * size_factor;
  const int64_t whole = host::HalfToEven(tenths, int64_t{10});
  return static_cast<int32_t>(std::min<int64_t>(whole, INT32_MAX));
}

char AskDestination(PrintSession& session, const ReportKind& kind) {
  kit::Console& con = session.app.con;
  for (;;) {
    kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
    kit::ErrorBeep(con);
    kit::PromptLine(con, kind.prompt);
    kit::GetChoice(con, kind.choices);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return 0;
    }
    // Esc and the cursor keys leave no letter: the question is asked again.
    if (con.Reply == "P" || con.Reply == "F") return con.Reply[0];
  }
}

namespace {

OutputChoice Opened(PrintSession& session, const ReportKind& kind, bool opened) {
  if (!opened) {
    session.ReportOutputProblem();
    return OutputChoice::kEnded;
  }
  // Reports not printed on sheets are converted to pages.
  if (!kind.on_sheets) session.ConvertToPages();
  return OutputChoice::kOpened;
}

}  // namespace

std::string PrintFileName(const PrintSession& session, const ReportKind& kind) {
  return session.PdfPrintFiles() ? PdfFileName(kind.file_name) : std::string(kind.file_name);
}

OutputChoice UsePrinter(PrintSession& session, const ReportKind& kind) {
  if (session.PrinterTakesPdf()) return Opened(session, kind, session.OpenPdfPrinterOutput(PdfFileName(kind.file_name)));
  return Opened(session, kind, session.OpenPrinterOutput());
}

OutputChoice UsePrintFile(PrintSession& session, const ReportKind& kind) {
  state::App& app = session.app;
  kit::Console& con = app.con;
  const std::string file_name = PrintFileName(session, kind);
  // The PDF case is recognised by PrintFileName having replaced the report's own file name.
  const bool pdf = file_name != kind.file_name;
  // A result of -1 leads to the overwrite question.
  if (app.dos.FileExists(file_name) == -1) {
    kit::WarningTone(con);
    kit::AlertBox(con, OverwriteQuestion(file_name), kind.overwrite_row, kind.overwrite_col);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return OutputChoice::kEnded;
    }
    // "N" ends the report; any other reply goes on to replace the file.
    if (con.Reply == "N") return OutputChoice::kEnded;
    // A print file that is currently open as the output is closed before it is replaced.
    if (session.out.destination() == Destination::kFile) session.CloseAll();
    // Only a .PRN file is deleted here; an old PDF stays until the new one is written.
    if (!pdf) app.dos.DeleteFile(file_name);
  }
  const int32_t estimate = PrintFileEstimate(app.dos.FileLength(app.list.ListHandle), kind.size_factor);
  // The drive is passed as "X:", or as an empty string for the current drive.
  const int32_t free_bytes = app.dos.DiskFreeBytes(app.CurrentDrive.empty() ? "" : app.CurrentDrive + ":");
  if (free_bytes < estimate) {
    kit::WarningTone(con);
    // Whatever closes the box (F1 and F10 too), the destination is asked again.
    kit::AlertBox(con, kNoSpaceMessage, kNoSpaceRow, 0);
    // Nothing is opened, so ChooseReportOutput asks for the destination again.
    return OutputChoice::kNoSpace;
  }
  return Opened(session, kind, pdf ? session.OpenPdfFileOutput(file_name) : session.OpenFileOutput(file_name));
}

OutputChoice ChooseReportOutput(PrintSession& session, const ReportKind& kind) {
  for (;;) {
    const char letter = AskDestination(session, kind);
    if (letter == 0) return OutputChoice::kEnded;
    if (letter == 'P') return UsePrinter(session, kind);
    const OutputChoice choice = UsePrintFile(session, kind);
    // Only kNoSpace repeats the question; kOpened and kEnded are returned as they are.
    if (choice != OutputChoice::kNoSpace) return choice;
  }
}

void ShowRunMessage(PrintSession& session, std::string_view message) {
  kit::PromptLine(session.app.con, message);
  kit::ShowCursor(session.app.con, false);
}

void ShowRunMessage(PrintSession& session, const ReportKind& kind) {
  // The printer message is used for the printer and for a PDF sent to the printer. Otherwise the
  // file message is used, with the .PRN name swapped for the PDF name when the output is PDF.
  if (session.out.destination() == Destination::kPrinter || session.PdfToPrinter()) {
    ShowRunMessage(session, kind.printer_message);
    return;
  }
  std::string message(kind.file_message);
  if (session.pdf()) {
    const size_t at = message.find(kind.file_name);
    if (at != std::string::npos) message.replace(at, kind.file_name.size(), PdfFileName(kind.file_name));
  }
  ShowRunMessage(session, message);
}

}  // namespace zant::reports

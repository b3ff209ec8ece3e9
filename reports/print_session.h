// The channels of the print menu and the reports: the printer and the
// report's output. A report runs inside a PrintSession (the print menu owns
// one; the browse screen makes its own for a single label or card). Report
// entry points take the session: void PrintXxx(PrintSession& session).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/printer/printer_channel.h"
#include "reports/pdf_destination.h"
#include "reports/report_output.h"
#include "state/app.h"

namespace zant::reports {

// When the printer or a print file fails, the run ends with these (the
// reason, in plain words, is shown on the prompt strip).
inline constexpr std::string_view kPrinterFailedMessage = "PRINTER NOT READY - PRINTING STOPPED:";
inline constexpr std::string_view kPrintFileFailedMessage = "PRINT FILE CANNOT BE WRITTEN - PRINTING STOPPED:";
inline constexpr int kOutputFailedRow = 12;
// Shown once a printer has taken nothing for a while; the run goes on as
// soon as it takes data again.
inline constexpr std::string_view kPrinterTakesNoData = " THE PRINTER TAKES NO DATA - F1 STOPS PRINTING ";
inline constexpr int kPrinterNoticeMs = 1000;

// Today as "MM/DD/YY" from the machine's clock.
std::string TodayText(kit::Console& con);

// Installs App::ClosePrintChannels for its lifetime and closes everything
// when it goes.
class PrintSession {
 public:
  // printer_setting as ZANT_PRINTER would give it ("" = the default).
  PrintSession(state::App& app, std::string printer_setting);
  // From the environment; unset, the default CUPS queue the way it prints
  // (host::DefaultPrinterSetting).
  explicit PrintSession(state::App& app);
  ~PrintSession();
  static std::string PrinterSetting();

  // The page size of the PDF being made, so that a print queue is asked
  // for that paper at actual size.
  void SetPdfPage(double width_mm, double height_mm) {
    pdf_width_mm_ = width_mm;
    pdf_height_mm_ = height_mm;
  }
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;

  state::App& app;
  ReportOutput out;  // ReportOutput of the reports

  // Opens the printer when it is not open yet; false when it cannot be
  // (the reason stays for ReportPrinterProblem).
  bool OpenPrinter();
  // Bytes straight to the printer (start codes, test prints); opens it
  // when needed. False when the printer failed.
  bool SendToPrinter(std::string_view bytes);
  // Hands what was sent to a printer command over as a job of its own (a
  // test label must reach the printer before the question that follows
  // it); a device has taken the bytes already. False, with the problem
  // kept, when the command failed.
  bool EndPrinterJob();
  // While the printer takes nothing: the notice, and F1 or F10 stop.
  bool PrinterWaits(int waited_ms);
  bool PrinterOk() const { return printer_ok_; }
  // True while the printer is a command (lp) taking this run as one job.
  bool PrinterIsCommand() const { return printer_.IsCommand(); }
  // Bytes for the start of the printer's next run (the start codes): sent
  // first when a report opens the printer, dropped when none does, so that
  // a report going to a file starts no print job.
  void HoldForPrinter(std::string_view bytes) { held_.append(bytes); }
  // Makes `out` the printer. False (nothing open) when it cannot be opened.
  bool OpenPrinterOutput();
  // Creates (or empties) the print file and makes `out` that file. False
  // when it cannot be created.
  bool OpenFileOutput(std::string_view file_name);

  // PDF output (pdf_destination.h). The PDF is written to a file beside
  // its target and goes there (or into the printer command) only when the
  // run is complete (FinishRun); a run that stops leaves the old file.
  // The printer setting asks for PDF.
  bool PrinterTakesPdf() const;
  // The sheet settings ask for PDF print files.
  bool PdfPrintFiles() const;
  // Makes `out` the PDF for the print file `target`. False when it cannot
  // be created.
  bool OpenPdfFileOutput(const std::string& target);
  // Makes `out` the PDF for the printer setting; `print_file` names the
  // file written first (in the current directory) when it is a command.
  bool OpenPdfPrinterOutput(std::string_view print_file);
  // The output is a PDF / a PDF for the printer.
  bool pdf() const { return !pdf_target_.empty(); }
  bool PdfToPrinter() const { return pdf() && pdf_printer_; }
  // The report's printed lines become PDF pages.
  void ConvertToPages();
  // The output failed for this reason (its message follows).
  void FailOutput(std::string reason);

  // Closes the printer and the report's output. Reports whether the
  // printer command or a write failed while it was open: false then.
  bool CloseAll();

  // The failure message of the channel that failed (WarningTone, reason on
  // the prompt strip, AlertBox), then every channel is closed and
  // KeyCode is 0 so the print menu comes back.
  void ReportOutputProblem();

  // Checks the output and, at the first call of a run and then every
  // kPollIntervalMs, polls the keyboard without waiting (any waiting key is
  // taken and discarded, unless it is F1 or F10). True: go on. False: F1/F10
  // (KeyCode -59/-68) or a failed write (its message shown); every channel
  // is closed and the report must return.
  bool CheckRun();
  static constexpr int64_t kPollIntervalMs = 50;
  // True when the next CheckRun looks at the keyboard (and so presents the
  // screen).
  bool PollDue() const;

  // Ends a report that ran to its end: closes every channel; a failure
  // found on closing (the printer command failed) is shown, and false.
  bool FinishRun();

 private:
  std::string printer_setting_;
  host::PrinterChannel printer_;
  bool printer_ok_ = true;
  std::string printer_problem_;
  std::string held_;
  // The PDF: where it goes once complete, and the file it is written to.
  std::string pdf_target_;
  std::string pdf_partial_;
  std::string pdf_title_;
  bool printer_notice_shown_ = false;
  double pdf_width_mm_ = 0, pdf_height_mm_ = 0;
  host::PrinterTarget printer_target_;  // the report, as the print queue names its job
  bool pdf_command_ = false;
  bool pdf_printer_ = false;
  bool completing_ = false;
  std::unique_ptr<class PrintedPages> pages_;
  std::string file_problem_;
  Destination failed_ = Destination::kNone;
  std::function<void()> previous_close_;
  bool CreateFileOutput(std::string_view file_name, bool fresh);
  bool OpenPdf(const std::string& target, const std::string& partial, bool command);
  // The complete PDF to its target: false with the problem set.
  bool PublishPdf();
  // When CheckRun next looks at the keyboard; set for the first call of a
  // run when the output opens.
  int64_t next_poll_ms_ = 0;
  bool poll_at_once_ = true;
};

}  // namespace zant::reports

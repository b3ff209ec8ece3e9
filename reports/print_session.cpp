#include "reports/print_session.h"

#include <string_view>
#include <utility>
#include <vector>

#include "data/dates.h"
#include "data/list_names.h"
#include "data/output_rule.h"
#include "host/dos.h"
#include "host/printer/default_queue.h"
#include "reports/printed_pages.h"
#include "reports/sheet_settings.h"
#include "sheets/paper.h"

namespace zant::reports {

namespace {

// An lp command line that names no paper and no scaling of its own.
bool IsLpWithoutPaper(const std::vector<std::string>& words) {
  if (!host::IsLpCommand(words)) return false;
  for (const std::string& word : words) {
    for (const char* option : {"media=", "print-scaling=", "fit-to-page", "scaling="}) {
      if (word.find(option) != std::string::npos) return false;
    }
  }
  return true;
}

// A reason too long for one line (a printer command's own words) is
// wrapped at blanks inside a red box, so that none of it is lost at the
// screen's edge.
constexpr size_t kReasonWidth = 72;
constexpr size_t kMostReasonLines = 4;
constexpr int kReasonTop = 15;

std::vector<std::string> WrappedLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < kMostReasonLines) {
    if (text.size() <= kReasonWidth) {
      lines.emplace_back(text);
      break;
    }
    size_t cut = text.rfind(' ', kReasonWidth);
    if (cut == std::string_view::npos || cut == 0) cut = kReasonWidth;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty() && lines.size() == kMostReasonLines && lines.back().size() + 3 <= kReasonWidth &&
      text.size() > lines.back().size()) {
    lines.back() += "...";
  }
  return lines;
}

void ShowReason(kit::Console& con, const std::string& reason) {
  if (reason.size() <= 76) {
    kit::PromptLine(con, " " + reason + " ");
    return;
  }
  const std::vector<std::string> lines = WrappedLines(reason);
  const int bottom = kReasonTop + static_cast<int>(lines.size()) + 1;
  kit::DrawBox(con, kReasonTop, 3, bottom, 78, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  for (size_t i = 0; i < lines.size(); ++i) {
    kit::PrintAt(con, lines[i], kReasonTop + 1 + static_cast<int>(i), 5, kit::kAttrWhite, 0);
  }
}

}  // namespace

std::string TodayText(kit::Console& con) { return data::TodayText(*con.pc.time); }

PrintSession::PrintSession(state::App& owner, std::string printer_setting)
    : app(owner), printer_setting_(std::move(printer_setting)) {
  previous_close_ = std::exchange(app.ClosePrintChannels, [this] { CloseAll(); });
  printer_.SetWaiting([this](int waited_ms) { return PrinterWaits(waited_ms); });
}

PrintSession::PrintSession(state::App& owner) : PrintSession(owner, PrinterSetting()) {}

std::string PrintSession::PrinterSetting() {
  std::string setting = host::PrinterSettingFromEnvironment();
  return setting.find_first_not_of(" \t") == std::string::npos ? host::DefaultPrinterSetting() : setting;
}

PrintSession::~PrintSession() {
  completing_ = false;
  CloseAll();
  app.ClosePrintChannels = std::move(previous_close_);
}

bool PrintSession::OpenPrinter() {
  if (!printer_ok_) return false;
  if (printer_.IsOpen()) return true;
  // Printer bytes would spoil a PDF file and mean nothing to a command
  // that wants a PDF.
  if (PrinterTakesPdf()) {
    printer_ok_ = false;
    printer_problem_ = "the printer takes PDF (ZANT_PRINTER): print from the print menu";
    return false;
  }
  printer_target_ = host::ParsePrinterSetting(printer_setting_);
  printer_target_.title = "ZANT " + app.FileName;
  // A printer file takes every run appended: never a list's file or a
  // file another program holds.
  if (!printer_target_.pipe) {
    if (const data::OutputPlan plan = data::PlanOutput(app.dos, printer_target_.path);
        plan.way == data::OutputWay::kRefused) {
      printer_ok_ = false;
      printer_problem_ = plan.refusal;
      return false;
    }
  }
  if (printer_.Open(printer_target_) != host::PrinterStatus::kOk) {
    printer_ok_ = false;
    printer_problem_ = printer_.Problem();
    return false;
  }
  const std::string held = std::exchange(held_, {});
  if (!held.empty() && printer_.Write(held) != host::PrinterStatus::kOk) {
    printer_ok_ = false;
    printer_problem_ = printer_.Problem();
    return false;
  }
  return true;
}

bool PrintSession::SendToPrinter(std::string_view bytes) {
  if (!OpenPrinter()) return false;
  if (printer_.Write(bytes) != host::PrinterStatus::kOk) {
    printer_ok_ = false;
    printer_problem_ = printer_.Problem();
  }
  return printer_ok_;
}

bool PrintSession::PrinterWaits(int waited_ms) {
  kit::Console& con = app.con;
  if (waited_ms >= kPrinterNoticeMs && !printer_notice_shown_) {
    printer_notice_shown_ = true;
    kit::WarningTone(con);
    kit::PromptLine(con, kPrinterTakesNoData);
    kit::PresentNow(con);
  }
  if (const std::optional<host::Key> key = kit::PollInput(con);
      key && key->ascii == 0 && (key->scan == 59 || key->scan == 68)) {
    con.KeyCode = -key->scan;
    return false;
  }
  return true;
}

bool PrintSession::EndPrinterJob() {
  if (!printer_.IsOpen() || !printer_.IsCommand()) return printer_ok_;
  // The next job starts at once, so that the report's channel stays open.
  if (printer_.Close() != host::PrinterStatus::kOk || printer_.Open(printer_target_) != host::PrinterStatus::kOk) {
    printer_ok_ = false;
    printer_problem_ = printer_.Problem();
  }
  return printer_ok_;
}

bool PrintSession::OpenPrinterOutput() {
  if (!OpenPrinter()) {
    failed_ = Destination::kPrinter;
    return false;
  }
  out.OpenPrinter(printer_);
  poll_at_once_ = true;
  return true;
}

bool PrintSession::OpenFileOutput(std::string_view file_name) {
  if (!CreateFileOutput(file_name, false)) return false;
  // The print file's name on the disk before any count says its labels
  // went out (a PDF gets its name by a rename, which flushes).
  if (const int status = app.dos.CommitFolder(file_name); status != 0) {
    failed_ = Destination::kFile;
    file_problem_ = "cannot create " + std::string(file_name) + ": " + host::DosStatusText(status);
    app.dos.CloseFile(out.handle());
    out.Detach();
    return false;
  }
  return true;
}

bool PrintSession::CreateFileOutput(std::string_view file_name, bool fresh) {
  host::Handle handle = -1;
  // A fresh file is a new one: a link left under its name is dropped, never
  // followed to empty the file it leads to.
  if (fresh) app.dos.DeleteFile(file_name);
  const int status = fresh ? app.dos.CreateNewFile(file_name, 0, handle) : app.dos.CreateFile(file_name, 0, handle);
  if (status != 0) {
    failed_ = Destination::kFile;
    file_problem_ = "cannot create " + std::string(file_name) + ": " + host::DosStatusText(status);
    return false;
  }
  out.OpenFile(app.dos, handle, file_name);
  poll_at_once_ = true;
  return true;
}

bool PrintSession::PrinterTakesPdf() const {
  return PdfPrinterOf(printer_setting_).kind != PdfPrinter::Kind::kNone;
}

bool PrintSession::PdfPrintFiles() const { return ReadSheetSettings(app.dos).settings.pdf_print_files; }

bool PrintSession::OpenPdfFileOutput(const std::string& target) {
  return OpenPdf(target, PartialPdfName(target), false);
}

bool PrintSession::OpenPdfPrinterOutput(std::string_view print_file) {
  pdf_title_ = ReportTitle(print_file);
  const PdfPrinter printer = PdfPrinterOf(printer_setting_);
  const bool opened = printer.kind == PdfPrinter::Kind::kFile
                          ? OpenPdf(printer.file, PartialPdfName(printer.file), false)
                          : OpenPdf(printer.command, PartialPdfName(print_file), true);
  pdf_printer_ = opened;
  return opened;
}

bool PrintSession::OpenPdf(const std::string& target, const std::string& partial, bool command) {
  // A PDF passes the rule of every output: never a list's file or a file
  // another program holds; a link's target is what it replaces.
  std::string replaced = target;
  if (!command) {
    const data::OutputPlan plan = data::PlanOutput(app.dos, target);
    if (plan.way != data::OutputWay::kReplace) {
      failed_ = Destination::kFile;
      file_problem_ = plan.way == data::OutputWay::kRefused ? plan.refusal : target + ": is no file a PDF can replace";
      return false;
    }
    replaced = plan.target;
  }
  if (!CreateFileOutput(partial, true)) return false;
  pdf_target_ = replaced;
  pdf_partial_ = partial;
  pdf_command_ = command;
  pdf_printer_ = false;
  // The printer's start codes belong to no PDF.
  held_.clear();
  return true;
}

void PrintSession::ConvertToPages() {
  if (!pdf()) return;
  const pdf::PageFormat format = ReportPageFormat(sheets::SystemPaperName());
  SetPdfPage(format.width, format.height);
  pages_ = std::make_unique<PrintedPages>(out, format);
  out.ConvertWith(pages_.get());
}

void PrintSession::FailOutput(std::string reason) {
  failed_ = pdf_command_ ? Destination::kPrinter : Destination::kFile;
  (failed_ == Destination::kPrinter ? printer_problem_ : file_problem_) = std::move(reason);
  completing_ = false;
  CloseAll();
}

bool PrintSession::PublishPdf() {
  if (!pdf_command_) {
    const int status = app.dos.ReplaceFile(pdf_partial_, pdf_target_);
    if (status == 0) return true;
    failed_ = Destination::kFile;
    file_problem_ = pdf_target_ + ": " + host::DosStatusText(status);
    return false;
  }
  host::PrinterChannel command;
  host::PrinterTarget target = host::ParsePrinterSetting(pdf_target_);
  target.title = "ZANT " + pdf_title_ + " " + app.FileName;
  // A queue whose paper differs from the PDF's would scale every page: a
  // sheet of labels must print at its actual size.
  if (IsLpWithoutPaper(target.command) && pdf_width_mm_ > 0) {
    for (std::string& word : host::ActualSizeOptions(pdf_width_mm_, pdf_height_mm_)) {
      target.command.push_back(std::move(word));
    }
  }
  host::PrinterStatus status = command.Open(target);
  host::Handle handle = -1;
  if (status == host::PrinterStatus::kOk && app.dos.OpenFile(pdf_partial_, 0, 0, handle) == 0) {
    std::string block(64 * 1024, '\0');
    for (;;) {
      uint32_t done = 0;
      int read_status = 0;
      app.dos.ReadBlock(handle, block.data(), static_cast<uint32_t>(block.size()), done, read_status);
      if (read_status > 0) status = host::PrinterStatus::kWriteFailed;
      if (done == 0 || read_status > 0) break;
      status = command.Write(std::string_view(block.data(), done));
      if (status != host::PrinterStatus::kOk) break;
    }
    app.dos.CloseFile(handle);
  }
  const host::PrinterStatus closed = command.Close();
  if (status == host::PrinterStatus::kOk) status = closed;
  if (status == host::PrinterStatus::kOk) return true;
  failed_ = Destination::kPrinter;
  printer_problem_ = command.Problem().empty() ? "cannot send the PDF to " + pdf_target_ : command.Problem();
  return false;
}

bool PrintSession::CloseAll() {
  bool good = true;
  if (pages_ != nullptr && completing_ && out.IsOpen()) {
    if (const std::string error = pages_->Finish(); !error.empty() && out.ok()) {
      good = false;
      failed_ = Destination::kFile;
      file_problem_ = "cannot make the PDF (" + error + ")";
    }
  }
  if (out.IsOpen()) {
    out.Flush();
    if (!out.ok()) {
      good = false;
      failed_ = out.destination();
      (out.destination() == Destination::kPrinter ? printer_problem_ : file_problem_) = out.problem();
    }
    if (out.destination() == Destination::kFile) {
      // A PDF must be on the disk before its name is given to it. A print
      // file is flushed too before the run is called done; it has every
      // byte already, so a flush that fails is left to the system's own
      // writing back.
      if (good && completing_ && !pdf()) app.dos.CommitFile(out.handle());
      if (good && pdf() && completing_ && app.dos.CommitFile(out.handle()) != 0) {
        good = false;
        failed_ = Destination::kFile;
        file_problem_ = pdf_target_ + ": " + host::DosStatusText(host::kDosWriteFault);
      }
      app.dos.CloseFile(out.handle());
    }
    out.Detach();
  }
  pages_.reset();
  if (pdf()) {
    const bool published = good && completing_ && PublishPdf();
    if (completing_ && !published) good = false;
    // A command has taken its copy; a stopped run leaves the old file.
    if (!published || pdf_command_) app.dos.DeleteFile(pdf_partial_);
    pdf_target_.clear();
    pdf_partial_.clear();
    pdf_command_ = false;
    pdf_printer_ = false;
  }
  if (printer_.IsOpen() && printer_.Close() != host::PrinterStatus::kOk) {
    good = false;
    failed_ = Destination::kPrinter;
    printer_problem_ = printer_.Problem();
  }
  printer_ok_ = true;
  held_.clear();
  return good;
}


void PrintSession::ReportOutputProblem() {
  if (out.IsOpen() && !out.ok()) {
    failed_ = out.destination();
    (failed_ == Destination::kPrinter ? printer_problem_ : file_problem_) = out.problem();
  }
  CloseAll();
  const bool printer = failed_ != Destination::kFile;
  const std::string reason = printer ? printer_problem_ : file_problem_;
  kit::Console& con = app.con;
  kit::WarningTone(con);
  ShowReason(con, reason);
  kit::AlertBox(con, printer ? kPrinterFailedMessage : kPrintFileFailedMessage, kOutputFailedRow, 0);
  con.KeyCode = 0;
  failed_ = Destination::kNone;
}

bool PrintSession::PollDue() const {
  host::TimeSource* time = app.con.pc.time;
  return poll_at_once_ || time == nullptr || time->MonotonicMs() >= next_poll_ms_;
}

bool PrintSession::CheckRun() {
  kit::Console& con = app.con;
  // A poll costs system calls and a look at the screen: the keyboard is
  // read on a timer, not for every record.
  if (PollDue()) {
    poll_at_once_ = false;
    next_poll_ms_ = (con.pc.time ? con.pc.time->MonotonicMs() : 0) + kPollIntervalMs;
    if (const std::optional<host::Key> key = kit::PollInput(con);
        key && key->ascii == 0 && (key->scan == 59 || key->scan == 68)) {
      con.KeyCode = -static_cast<int>(key->scan);
      CloseAll();
      return false;
    }
  }
  if (!out.ok()) {
    ReportOutputProblem();
    return false;
  }
  return true;
}

bool PrintSession::FinishRun() {
  completing_ = true;
  const bool good = CloseAll();
  completing_ = false;
  if (!good) {
    const int key_code = app.con.KeyCode;
    ReportOutputProblem();
    app.con.KeyCode = key_code;
  }
  return good;
}

}  // namespace zant::reports

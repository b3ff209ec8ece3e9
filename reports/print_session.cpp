#include "reports/print_session.h"

#include <utility>

#include "data/dates.h"

namespace zant::reports {

std::string TodayText(kit::Console& con) { return data::TodayText(*con.pc.time); }

PrintSession::PrintSession(state::App& owner, std::string printer_setting)
    : app(owner), printer_setting_(std::move(printer_setting)) {
  previous_close_ = std::exchange(app.ClosePrintChannels, [this] { CloseAll(); });
}

PrintSession::PrintSession(state::App& owner) : PrintSession(owner, host::PrinterSettingFromEnvironment()) {}

PrintSession::~PrintSession() {
  CloseAll();
  app.ClosePrintChannels = std::move(previous_close_);
}

bool PrintSession::OpenPrinter() {
  if (!printer_ok_) return false;
  if (printer_.IsOpen()) return true;
  if (printer_.Open(host::ParsePrinterSetting(printer_setting_)) != host::PrinterStatus::kOk) {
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
  host::Handle handle = -1;
  const int status = app.dos.CreateFile(file_name, 0, handle);
  if (status != 0) {
    failed_ = Destination::kFile;
    file_problem_ = "cannot create " + std::string(file_name) + " (DOS error " + std::to_string(status) + ")";
    return false;
  }
  out.OpenFile(app.dos, handle, file_name);
  poll_at_once_ = true;
  return true;
}

bool PrintSession::CloseAll() {
  bool good = true;
  if (out.IsOpen()) {
    out.Flush();
    if (!out.ok()) {
      good = false;
      failed_ = out.destination();
      (out.destination() == Destination::kPrinter ? printer_problem_ : file_problem_) = out.problem();
    }
    if (out.destination() == Destination::kFile) app.dos.CloseFile(out.handle());
    out.Detach();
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
  std::string reason = printer ? printer_problem_ : file_problem_;
  if (reason.size() > 76) reason.resize(76);
  kit::Console& con = app.con;
  kit::WarningTone(con);
  kit::PromptLine(con, " " + reason + " ");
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

void PrintSession::FinishRun() {
  if (!CloseAll()) {
    const int key_code = app.con.KeyCode;
    ReportOutputProblem();
    app.con.KeyCode = key_code;
  }
}

}  // namespace zant::reports

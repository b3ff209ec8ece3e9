/*
 * Sends report text to the printer or to a print file, and runs the dialogue that picks which.
 * ReportOutput holds lines back and sends them in blocks, remembering a write failure instead of
 * stopping. PrintSession owns the printer channel and opens one ReportOutput at a time. Through
 * CheckRun, CloseAll and ReportOutputProblem it turns a failure or F1/F10 into closed channels and
 * a message. The dialogue asks for P or F, then tests for an existing file and for free space
 * before opening. NameWalk and WalkNameOrder step through the name index, reading each record from
 * the file and skipping header and erased records.
 */
#include "reports/output.h"

#include <algorithm>
#include <utility>

#include "data/address_file.h"
#include "data/address_record.h"
#include "data/dates.h"
#include "host/rounding.h"
#include "index/list/list_indexes.h"
#include "forms/record_form.h"
#include "kit/display_screen.h"

namespace zant::reports {
namespace {

// Lines are held back and sent in blocks of about this size.
constexpr size_t kSendBytes = 4096;

}  // namespace

std::string OverwriteQuestion(std::string_view file_name) {
  return "Output File '" + std::string(file_name) + "' Already Exists! Overwrite? (Y/N):";
}

int32_t PrintFileEstimate(int32_t list_bytes, int size_factor) {
  // The estimate is in tenths, then divided by 10 with halves going to even: 1000 list bytes at
  // factor 3 give 3000 tenths, so 300 bytes; 5 bytes at factor 5 give 25 tenths, so 2 bytes.
  const int64_t tenths = static_cast<int64_t>(list_bytes) * size_factor;
  const int64_t whole = host::HalfToEven(tenths, int64_t{10});
  // Clamped so that a large list and factor cannot wrap the 32-bit result.
  return static_cast<int32_t>(std::min<int64_t>(whole, INT32_MAX));
}

std::string NumberText(int64_t value) { return (value >= 0 ? " " : "") + std::to_string(value); }

std::string TodayText(kit::Console& con) { return data::TodayText(*con.pc.time); }

// --- ReportOutput ---

void ReportOutput::Write(std::string_view text) {
  // Text written to a closed channel is dropped, and the column stays as it was.
  if (destination_ == Destination::kNone) return;
  pending_.append(text);
  // The column counts bytes, so each byte from 32 up, including bytes above 127, moves it one
  // place.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) ++column_;
}

void ReportOutput::WriteAt(int column, std::string_view text) {
  if (column < 1) column = 1;
  // A line already past the column is ended first. At column 20, WriteAt(10) ends the line and
  // writes 9 blanks; at column 5 it writes 5 blanks and no line end.
  if (column_ > column) EndLine();
  if (column > column_) Write(std::string(static_cast<size_t>(column - column_), ' '));
  Write(text);
}

void ReportOutput::EndLine() {
  if (destination_ == Destination::kNone) return;
  pending_ += "\r\n";
  column_ = 1;
  // Sending only at a line end keeps every block made of whole lines.
  if (pending_.size() >= kSendBytes) Flush();
}

void ReportOutput::Flush() {
  if (pending_.empty()) return;
  std::string bytes;
  std::swap(bytes, pending_);
  // pending_ is emptied before the ok_ test, so after a failure later text is dropped instead of
  // building up.
  if (!ok_) return;
  if (destination_ == Destination::kPrinter) {
    if (printer_->Write(bytes) != host::PrinterStatus::kOk) {
      ok_ = false;
      problem_ = printer_->Problem();
    }
  } else if (destination_ == Destination::kFile) {
    uint32_t done = 0;
    int status = 0;
    dos_->WriteBlock(handle_, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    if (status != 0) {
      ok_ = false;
      // A status of -1 is reported as a full disk; any other status is reported with its DOS error
      // number.
      problem_ = status == -1 ? "cannot write " + file_name_ + ": the disk is full"
                              : "cannot write " + file_name_ + " (DOS error " + std::to_string(status) + ")";
    }
  }
}

// --- PrintSession ---

PrintSession::PrintSession(state::App& owner, std::string printer_setting)
    : app(owner), printer_setting_(std::move(printer_setting)) {
  // The closer stays installed until the destructor puts back whatever closer was there before.
  previous_close_ = std::exchange(app.ClosePrintChannels, [this] { CloseAll(); });
}

PrintSession::PrintSession(state::App& owner) : PrintSession(owner, host::PrinterSettingFromEnvironment()) {}

PrintSession::~PrintSession() {
  CloseAll();
  app.ClosePrintChannels = std::move(previous_close_);
}

bool PrintSession::OpenPrinter() {
  // A printer failure sticks until CloseAll clears it, so no second open is tried within the run.
  if (!printer_ok_) return false;
  if (printer_.IsOpen()) return true;
  if (printer_.Open(host::ParsePrinterSetting(printer_setting_)) != host::PrinterStatus::kOk) {
    printer_ok_ = false;
    printer_problem_ = printer_.Problem();
    return false;
  }
  // The held bytes are taken out before they are sent, so they go at most once, even when the
  // write fails.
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
  // A fresh ReportOutput also resets the column, the held-back text and the failure flag of any
  // earlier output.
  out = ReportOutput{};
  out.destination_ = Destination::kPrinter;
  out.printer_ = &printer_;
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
  out = ReportOutput{};
  out.destination_ = Destination::kFile;
  out.dos_ = &app.dos;
  out.handle_ = handle;
  out.file_name_ = std::string(file_name);
  return true;
}

bool PrintSession::CloseAll() {
  bool good = true;
  if (out.IsOpen()) {
    // Flushing first makes held-back text reach the channel before it closes. A failure in that
    // last send is copied into the session's problem text for that channel.
    out.Flush();
    if (!out.ok()) {
      good = false;
      failed_ = out.destination();
      (out.destination() == Destination::kPrinter ? printer_problem_ : file_problem_) = out.problem_;
    }
    if (out.destination() == Destination::kFile) app.dos.CloseFile(out.handle_);
    out = ReportOutput{};
  }
  // The printer is closed on its own as well, since start codes or test prints can have opened it
  // while out went to a file.
  if (printer_.IsOpen() && printer_.Close() != host::PrinterStatus::kOk) {
    good = false;
    failed_ = Destination::kPrinter;
    printer_problem_ = printer_.Problem();
  }
  // A new run may try the printer again; failed_ is kept for ReportOutputProblem.
  printer_ok_ = true;
  held_.clear();
  return good;
}

void PrintSession::ReportOutputProblem() {
  // The failure is copied before CloseAll replaces out with a closed channel.
  if (out.IsOpen() && !out.ok()) {
    failed_ = out.destination();
    (failed_ == Destination::kPrinter ? printer_problem_ : file_problem_) = out.problem_;
  }
  CloseAll();
  // The printer's reason is shown unless the file failed, so a session with nothing recorded as
  // failed shows the printer text.
  const bool printer = failed_ != Destination::kFile;
  std::string reason = printer ? printer_problem_ : file_problem_;
  // Cut to 76 characters, so that with its two surrounding blanks the line is at most 78.
  if (reason.size() > 76) reason.resize(76);
  kit::Console& con = app.con;
  kit::WarningTone(con);
  kit::PromptLine(con, " " + reason + " ");
  kit::AlertBox(con, printer ? kPrinterFailedMessage : kPrintFileFailedMessage, kOutputFailedRow, 0);
  con.KeyCode = 0;
  failed_ = Destination::kNone;
}

bool PrintSession::CheckRun() {
  kit::Console& con = app.con;
  if (const std::optional<host::Key> key = kit::PollInput(con); key && key->ascii == 0 &&
                                                              (key->scan == 59 || key->scan == 68)) {
    con.KeyCode = -static_cast<int>(key->scan);
    CloseAll();
    return false;
  }
  // Flushing at each check makes a failed write show during the run, not only when the run ends.
  out.Flush();
  if (!out.ok()) {
    ReportOutputProblem();
    return false;
  }
  return true;
}

void PrintSession::FinishRun() {
  if (!CloseAll()) {
    // ReportOutputProblem sets KeyCode to 0, so the key the run ended with is saved and put back.
    const int key_code = app.con.KeyCode;
    ReportOutputProblem();
    app.con.KeyCode = key_code;
  }
}

// --- destination dialogue ---

char AskDestination(PrintSession& session, const ReportKind& kind) {
  kit::Console& con = session.app.con;
  for (;;) {
    kit::ShowDisplayScreen(con, kit::Screen::kRecordForm);
    kit::ErrorBeep(con);
    kit::PromptLine(con, kind.prompt);
    kit::GetChoice(con, kind.choices);
    // A leave key closes every channel before the dialogue ends.
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return 0;
    }
    // Esc and the cursor keys leave no letter: the question is asked again.
    if (con.Reply == "P" || con.Reply == "F") return con.Reply[0];
  }
}

OutputChoice UsePrinter(PrintSession& session) {
  if (session.OpenPrinterOutput()) return OutputChoice::kOpened;
  session.ReportOutputProblem();
  return OutputChoice::kEnded;
}

OutputChoice UsePrintFile(PrintSession& session, const ReportKind& kind) {
  state::App& app = session.app;
  kit::Console& con = app.con;
  // A result of -1 is taken to mean the file exists.
  if (app.dos.FileExists(kind.file_name) == -1) {
    kit::WarningTone(con);
    kit::AlertBox(con, OverwriteQuestion(kind.file_name), kind.overwrite_row, kind.overwrite_col);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return OutputChoice::kEnded;
    }
    if (con.Reply == "N") return OutputChoice::kEnded;
    // A print file still open as out is closed before it is deleted.
    if (session.out.destination() == Destination::kFile) session.CloseAll();
    app.dos.DeleteFile(kind.file_name);
  }
  // The estimate comes from the list file's current length and the report's factor.
  const int32_t estimate = PrintFileEstimate(app.dos.FileLength(app.list.ListHandle), kind.size_factor);
  // A drive letter gets a colon; with no drive set, an empty name is passed.
  const int32_t free_bytes = app.dos.DiskFreeBytes(app.CurrentDrive.empty() ? "" : app.CurrentDrive + ":");
  if (free_bytes < estimate) {
    kit::WarningTone(con);
    kit::AlertBox(con, kNoSpaceMessage, kNoSpaceRow, 0);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return OutputChoice::kEnded;
    }
    // kNoSpace returns to ChooseReportOutput, which asks for the destination again.
    return OutputChoice::kNoSpace;
  }
  if (session.OpenFileOutput(kind.file_name)) return OutputChoice::kOpened;
  session.ReportOutputProblem();
  return OutputChoice::kEnded;
}

OutputChoice ChooseReportOutput(PrintSession& session, const ReportKind& kind) {
  for (;;) {
    const char letter = AskDestination(session, kind);
    if (letter == 0) return OutputChoice::kEnded;
    if (letter == 'P') return UsePrinter(session);
    const OutputChoice choice = UsePrintFile(session, kind);
    // Only the no-space case loops; the printer path and every other file outcome return at once.
    if (choice != OutputChoice::kNoSpace) return choice;
  }
}

void ShowRunMessage(PrintSession& session, std::string_view message) {
  kit::PromptLine(session.app.con, message);
  kit::ShowCursor(session.app.con, false);
}

// --- the walk ---

std::string FirstNameStartKey() { return std::string(34, ' '); }

// This walk reads every record from the file as it meets it.
NameWalk::NameWalk(state::App& app, std::string_view start_key) : app_(app) {
  // No name key is all blanks: the failed search leaves the index just
  // before the first key above start_key.
  uint32_t data_word = 0;
  int status = 0;
  index::FindKey(start_key, app_.indexes.names, data_word, status);
}

bool NameWalk::Next() {
  ++count_;
  index::NextName(app_.list, app_.indexes, key_);
  if (app_.list.Status != 0) return false;
  data::RecordToTexts(app_.list, app_.list.RecordNumber);
  return true;
}

bool NameWalk::Skippable() const {
  // The last name, with trailing blanks trimmed, is matched against the header and erased names.
  const std::string last = data::TrimTrailingSpaces(data::FieldBytes(app_.list.Record.LastName));
  return last == data::kHeaderName || last == data::kErasedName;
}

void ShowWalkedRecord(state::App& app) {
  forms::ShowRecord(app);
  kit::ShowCursor(app.con, false);
}

WalkEnd WalkNameOrder(PrintSession& session, std::string_view start_key,
                      const std::function<WalkStep()>& on_record) {
  NameWalk walk(session.app, start_key);
  // Skipped records still count in walk.count(), since Next counted their keys.
  while (walk.Next()) {
    if (walk.Skippable()) continue;
    const WalkStep step = on_record();
    // CheckRun follows the step, so that record's output is flushed and F1/F10 is seen before a
    // kStop is acted on.
    if (!session.CheckRun()) return WalkEnd::kAbandoned;
    if (step == WalkStep::kStop) return WalkEnd::kStopped;
  }
  return WalkEnd::kEndOfIndex;
}

}  // namespace zant::reports

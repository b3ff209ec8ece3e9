// What the four reports share: the output channel (printer or print file)
// with the column rules of a printed line, the destination dialogue with
// the overwrite question and the free-space test, the walk over the name
// index, and the F1/F10 check while printing.
//
// A report runs inside a PrintSession (the print menu owns one; the browse
// screen makes its own for a single label or card). Report entry points
// take the session: void PrintXxx(PrintSession& session).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "host/printer/printer_channel.h"
#include "state/app.h"

namespace zant::reports {

// Printer control codes (Epson ESC/P).
inline constexpr char kDC2 = 18;        // cancel condensed printing
inline constexpr char kESC = 27;
inline constexpr std::string_view kTenCpi = "\x1bP";  // ESC "P": 10 characters per inch
inline constexpr char kSI = 15;         // condensed printing
inline constexpr char kFF = 12;         // form feed

// The fixed values of one report.
struct ReportKind {
  std::string_view file_name;         // print file in the current directory
  std::string_view prompt;            // destination prompt
  std::string_view choices;           // keys of the destination prompt
  int size_factor;                    // print file estimate: list bytes * k / 10
  int overwrite_row;
  int overwrite_col;
  std::string_view printer_message;   // PromptLine before the walk
  std::string_view file_message;
};

inline constexpr std::string_view kFileOrPrinterPrompt = " Send Output To Disk FILE Or PRINTER? (F/P): ";
inline constexpr std::string_view kCardsDestinationPrompt = " SEND OUTPUT TO THE PRINTER OR TO A DISK FILE? (P/F): ";

inline constexpr ReportKind kLabelsReport{"LABEL.PRN", kFileOrPrinterPrompt, "FP", 3, 8, 10,
                                          " LABELS Sent To The PRINTER ", " LABELS Sent To 'LABEL.PRN' File "};
// The cards build their message from the card kind.
inline constexpr ReportKind kCardsReport{"CARDS.PRN", kCardsDestinationPrompt, "PF", 6, 11, 10, "", ""};
inline constexpr ReportKind kDirectoryReport{"ADDRESS.PRN", kFileOrPrinterPrompt, "FP", 6, 8, 10,
                                             " ADDRESS Directory Sent To PRINTER ",
                                             " ADDRESS Directory Sent To 'ADDRESS.PRN' "};
inline constexpr ReportKind kPhoneReport{"PHONE.PRN", kFileOrPrinterPrompt, "FP", 2, 8, 10,
                                         " Sending PHONE Directory To PRINTER ",
                                         " Sending PHONE Directory To 'PHONE.PRN' "};

inline constexpr std::string_view kNoSpaceMessage = "NOT ENOUGH FREE DISK SPACE TO CREATE OUTPUT FILE:";
inline constexpr int kNoSpaceRow = 10;
// When the printer or a print file fails, the run ends with these (the
// reason, in plain words, is shown on the prompt strip).
inline constexpr std::string_view kPrinterFailedMessage = "PRINTER NOT READY - PRINTING STOPPED:";
inline constexpr std::string_view kPrintFileFailedMessage = "PRINT FILE CANNOT BE WRITTEN - PRINTING STOPPED:";
inline constexpr int kOutputFailedRow = 12;

// "Output File 'LABEL.PRN' Already Exists! Overwrite? (Y/N):"
std::string OverwriteQuestion(std::string_view file_name);
// List bytes * k / 10, halves to even.
int32_t PrintFileEstimate(int32_t list_bytes, int size_factor);

// Number text as printed: a leading blank when zero or positive (" 12",
// "-3").
std::string NumberText(int64_t value);
// Today as "MM/DD/YY" from the machine's clock.
std::string TodayText(kit::Console& con);

enum class Destination { kNone, kPrinter, kFile };

// One sequential text channel. Control characters (below 32) are written
// but do not advance the column; every line ends with CR LF. The channel
// never breaks a line by itself.
class ReportOutput {
 public:
  bool IsOpen() const { return destination_ != Destination::kNone; }
  Destination destination() const { return destination_; }
  // The column the next printable character lands in, from 1.
  int column() const { return column_; }
  // False once a write failed; the run must end (see CheckRun).
  bool ok() const { return ok_; }

  void Write(std::string_view text);
  // Blanks up to column, or first a line end when the line is past it; a
  // column below 1 counts as 1.
  void WriteAt(int column, std::string_view text);
  void EndLine();
  void Line(std::string_view text) {
    Write(text);
    EndLine();
  }
  // Sends what is held back; CheckRun and the end of a run do it.
  void Flush();

 private:
  friend class PrintSession;

  Destination destination_ = Destination::kNone;
  host::Dos* dos_ = nullptr;
  host::Handle handle_ = -1;
  host::PrinterChannel* printer_ = nullptr;
  std::string file_name_;
  std::string pending_;
  std::string problem_;
  int column_ = 1;
  bool ok_ = true;
};

// The channels of the print menu and the reports: the printer and the
// report's output. Installs App::ClosePrintChannels for its lifetime and
// closes everything when it goes.
class PrintSession {
 public:
  // printer_setting as ZANT_PRINTER would give it ("" = the default).
  PrintSession(state::App& app, std::string printer_setting);
  explicit PrintSession(state::App& app);  // from the environment
  ~PrintSession();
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
  bool PrinterOk() const { return printer_ok_; }
  // Bytes for the start of the printer's next run (the start codes): sent
  // first when a report opens the printer, dropped when none does, so that
  // a report going to a file starts no print job.
  void HoldForPrinter(std::string_view bytes) { held_.append(bytes); }
  // Makes `out` the printer. False (nothing open) when it cannot be opened.
  bool OpenPrinterOutput();
  // Creates (or empties) the print file and makes `out` that file. False
  // when it cannot be created.
  bool OpenFileOutput(std::string_view file_name);

  // Closes the printer and the report's output. Reports whether the
  // printer command or a write failed while it was open: false then.
  bool CloseAll();

  // The failure message of the channel that failed (WarningTone, reason on
  // the prompt strip, AlertBox), then every channel is closed and
  // KeyCode is 0 so the print menu comes back.
  void ReportOutputProblem();

  // Polls the keyboard once without waiting (any waiting key is taken and
  // discarded, unless it is F1 or F10) and checks the output. True: go on.
  // False: F1/F10 (KeyCode -59/-68) or a failed write (its message shown);
  // every channel is closed and the report must return.
  bool CheckRun();

  // Ends a report that ran to its end: closes every channel; a failure
  // found on closing (the printer command failed) is shown.
  void FinishRun();

 private:
  std::string printer_setting_;
  host::PrinterChannel printer_;
  bool printer_ok_ = true;
  std::string printer_problem_;
  std::string held_;
  std::string file_problem_;
  Destination failed_ = Destination::kNone;
  std::function<void()> previous_close_;
};

// --- destination dialogue ---

enum class OutputChoice {
  kOpened,   // session.out is open: go on
  kEnded,    // the report ends (declined, F1/F10, printer failed)
  kNoSpace,  // the no-space message was shown: ask the destination again
};

// Destination steps 1 to 4 for labels, directory and telephone list:
// display screen 4, ErrorBeep, the prompt, GetChoice. Returns 'P', 'F', or
// 0 when the report ends (F1/F10: every channel closed). Esc and the
// cursor keys, which leave no letter, ask again.
char AskDestination(PrintSession& session, const ReportKind& kind);
// The printer path: opens the printer as the report's output.
OutputChoice UsePrinter(PrintSession& session);
// The print file path: overwrite question, free-space test, create.
OutputChoice UsePrintFile(PrintSession& session, const ReportKind& kind);
// The whole dialogue for labels, directory and telephone list, asking
// again after the no-space message. kOpened or kEnded.
OutputChoice ChooseReportOutput(PrintSession& session, const ReportKind& kind);
// The report's message on the prompt strip, cursor hidden.
void ShowRunMessage(PrintSession& session, std::string_view message);

// --- the walk in name order ---

// The 34-blank key at which a walk from the first name starts.
std::string FirstNameStartKey();

// Steps through the name index from the first key greater than start_key.
// Each step reads the record (RecordToTexts) into app.list.
class NameWalk {
 public:
  NameWalk(state::App& app, std::string_view start_key);
  // The next key's record; false at the end of the index.
  bool Next();
  // The header record or an erased record (to be skipped).
  bool Skippable() const;
  // Keys taken so far.
  int32_t count() const { return count_; }

 private:
  state::App& app_;
  std::string key_;
  int32_t count_ = 0;
};

// ShowRecord of the walked record, cursor hidden.
void ShowWalkedRecord(state::App& app);

enum class WalkStep { kGoOn, kStop };
enum class WalkEnd { kEndOfIndex, kStopped, kAbandoned };

// The plain walk: every live record from start_key goes to on_record (which
// shows and writes it); after each, CheckRun. kAbandoned: F1/F10 or a failed
// write, every channel closed, the report returns at once.
WalkEnd WalkNameOrder(PrintSession& session, std::string_view start_key,
                      const std::function<WalkStep()>& on_record);

}  // namespace zant::reports

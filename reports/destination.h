// Where a report goes: the destination question, the printer, or a print
// file in the current directory with the overwrite question and the
// free-space test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reports/print_session.h"

namespace zant::reports {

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
  bool on_sheets = false;  // as PDF: labels or cards on sheets, else printed pages
};

inline constexpr std::string_view kFileOrPrinterPrompt = " Send Output To Disk FILE Or PRINTER? (F/P): ";
inline constexpr std::string_view kCardsDestinationPrompt = " SEND OUTPUT TO THE PRINTER OR TO A DISK FILE? (P/F): ";

inline constexpr ReportKind kLabelsReport{"LABEL.PRN", kFileOrPrinterPrompt, "FP", 3, 8, 10,
                                          " LABELS Sent To The PRINTER ", " LABELS Sent To 'LABEL.PRN' File ", true};
// The cards build their message from the card kind.
inline constexpr ReportKind kCardsReport{"CARDS.PRN", kCardsDestinationPrompt, "PF", 6, 11, 10, "", "", true};
inline constexpr ReportKind kDirectoryReport{"ADDRESS.PRN", kFileOrPrinterPrompt, "FP", 6, 8, 10,
                                             " ADDRESS Directory Sent To PRINTER ",
                                             " ADDRESS Directory Sent To 'ADDRESS.PRN' "};
inline constexpr ReportKind kPhoneReport{"PHONE.PRN", kFileOrPrinterPrompt, "FP", 2, 8, 10,
                                         " Sending PHONE Directory To PRINTER ",
                                         " Sending PHONE Directory To 'PHONE.PRN' "};

inline constexpr std::string_view kNoSpaceMessage = "NOT ENOUGH FREE DISK SPACE TO CREATE OUTPUT FILE:";
inline constexpr int kNoSpaceRow = 10;

// "Output File 'LABEL.PRN' Already Exists! Overwrite? (Y/N):"
std::string OverwriteQuestion(std::string_view file_name);
// List bytes * k / 10, halves to even.
int32_t PrintFileEstimate(int32_t list_bytes, int size_factor);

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
// The print file of the report: its .PRN file, or its .PDF file when the
// sheet settings ask for PDF print files.
std::string PrintFileName(const PrintSession& session, const ReportKind& kind);
// The printer path: opens the printer as the report's output (a PDF when
// the printer setting asks for one).
OutputChoice UsePrinter(PrintSession& session, const ReportKind& kind);
// The print file path: overwrite question, free-space test, create. An
// old PDF print file stays until the new one is complete.
OutputChoice UsePrintFile(PrintSession& session, const ReportKind& kind);
// The whole dialogue for labels, directory and telephone list, asking
// again after the no-space message. kOpened or kEnded.
OutputChoice ChooseReportOutput(PrintSession& session, const ReportKind& kind);
// The report's message on the prompt strip, cursor hidden.
void ShowRunMessage(PrintSession& session, std::string_view message);
// The message of kind for the destination now open.
void ShowRunMessage(PrintSession& session, const ReportKind& kind);

}  // namespace zant::reports

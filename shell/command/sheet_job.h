// Labels, cards and envelopes of a list as a PDF, without the screens: the
// records in name or ZIP order, the print menu's selection, and every label
// or envelope counted in its record (today as the last mailing date, one
// more label) once the PDF is complete, unless the run is a preview.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/machine.h"
#include "reports/record_selection.h"
#include "sheets/geometry.h"
#include "sheets/sheet.h"

namespace zant::shell {

enum class SheetJobKind { kLabels, kCards, kEnvelopes };
enum class RecordOrder { kName, kZip };

struct SheetJob {
  SheetJobKind kind = SheetJobKind::kLabels;
  std::string list;    // the list's name, with or without ".LST"
  std::string output;  // the PDF; "-" is the standard output
  std::ostream* standard_output = nullptr;
  sheets::Sheet sheet;
  // Labels and cards: the first label used on the first sheet. Envelopes:
  // the first address of the run printed (the ones before it were printed
  // before a jam). 1-based.
  int start = 1;
  std::vector<std::string> return_address;  // envelopes
  std::vector<std::string> inputs;          // files read besides the list (never the output)
  sheets::Offset offset;
  RecordOrder order = RecordOrder::kName;
  reports::LabelSelection selection;  // AllRecords unless a range is asked
  int32_t not_mailed_since = 0;       // YYYYMMDD; 0: any
  bool count = true;                  // labels and envelopes
};

enum class SheetJobOutcome { kDone, kNothingSelected, kInUse, kFailed, kNotCounted, kNotConfirmed };

struct SheetJobResult {
  SheetJobOutcome outcome = SheetJobOutcome::kDone;
  std::string message;
  long placed = 0;   // labels or cards in the PDF
  long counted = 0;  // records whose count was written
  long sheets = 0;
  // One line for each record whose label had a line cut to fit.
  std::vector<std::string> cut;
};

SheetJobResult RunSheetJob(host::Dos& dos, host::TimeSource& time, const SheetJob& job);

}  // namespace zant::shell

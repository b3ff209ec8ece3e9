#include "reports/labels.h"

#include <limits>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "reports/label_layout.h"
#include "reports/layout_line.h"
#include "reports/record_selection.h"

namespace zant::reports {
namespace {

// A label waiting in its row, with the record it counts in (0: none).
struct WaitingLabel {
  LabelLines lines;
  int32_t record_number = 0;
};

// The row of labels being filled. A label is counted in its record only
// once its row has gone to the output, so a row lost to F1, F10 or a failed
// printer counts nothing.
class LabelRun {
 public:
  LabelRun(PrintSession& session, int across) : session_(session), across_(across) {}

  // False when the output failed while the row was written.
  bool Add(LabelLines lines, int32_t record_number) {
    row_.push_back({std::move(lines), record_number});
    if (static_cast<int>(row_.size()) < across_) return true;
    return WriteRow();
  }

  // The end of the walk: blank labels complete the row in progress, or make
  // a whole blank row when none is waiting. One across writes nothing more.
  bool Finish() {
    if (across_ == 1) return true;
    do row_.push_back({});
    while (static_cast<int>(row_.size()) < across_);
    return WriteRow();
  }

  // A label printed whose count did not reach its record.
  bool uncounted() const { return uncounted_; }

 private:
  bool WriteRow() {
    std::vector<LabelLines> labels;
    for (const WaitingLabel& label : row_) labels.push_back(label.lines);
    WriteLines(session_.out, across_ == 1 ? SingleLabelBytes(labels.front()) : LabelRowBytes(labels));
    session_.out.Flush();
    const bool written = session_.out.ok();
    if (written)
      for (const WaitingLabel& label : row_)
        if (label.record_number > 0 && !data::RecordWritten(CountLabel(session_.app, label.record_number)))
          uncounted_ = true;
    row_.clear();
    return written;
  }

  PrintSession& session_;
  int across_;
  std::vector<WaitingLabel> row_;
  bool uncounted_ = false;
};

// The run goes on past a count that could not be written, but the user
// must learn that the records do not show every label printed.
void ReportUncountedLabels(kit::Console& con) {
  const int key_code = con.KeyCode;
  kit::WarningTone(con);
  std::string text(kLabelCountsNotSavedMessage);
  int col = 0;
  kit::AlertBox(con, text, kOutputFailedRow, col);
  con.KeyCode = key_code;
}

// Test labels until the user has the stock lined up. False: the report
// ends (F1, F10, or the printer failed and said so).
bool OfferTestLabels(PrintSession& session, int across) {
  kit::Console& con = session.app.con;
  for (;;) {
    kit::PromptLine(con, kTestLabelsQuestion);
    kit::GetChoice(con, "YN");
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return false;
    }
    if (con.Reply != "Y") return true;
    kit::PromptLine(con, kPrintingTestLabels);
    if (!session.SendToPrinter(TestLabelBytes(across))) {
      session.ReportOutputProblem();
      return false;
    }
  }
}

}  // namespace

int CountLabel(shell::App& app, int32_t record_number) {
  return CountLabelInList(app.list, record_number, data::TodayText(*app.con.pc.time));
}

int CountLabelInList(data::AddressList& list, int32_t record_number, std::string today) {
  data::ReadRecord(list, record_number);
  // A record that cannot be read is not written over with an empty one.
  if (list.Status != 0) return list.Status;
  list.Record.LastMailDate = data::DateKey(today);
  // The count stops at the top of its 16 bits rather than turning negative.
  if (list.Record.LabelCount < std::numeric_limits<int16_t>::max()) ++list.Record.LabelCount;
  return data::WriteRecord(list, record_number);
}

void PrintLabels(PrintSession& session) {
  shell::App& app = session.app;
  LabelSelection selection;
  if (!ChooseLabelSelection(session, selection)) return;
  if (selection.Across < 1 || selection.Across > 3) return;
  if (ChooseReportOutput(session, kLabelsReport) != OutputChoice::kOpened) return;
  const bool to_printer = session.out.destination() == Destination::kPrinter;
  if (to_printer && !OfferTestLabels(session, selection.Across)) return;
  ShowRunMessage(session, to_printer ? kLabelsReport.printer_message : kLabelsReport.file_message);

  LabelRun run(session, selection.Across);
  bool output_failed = false;
  const WalkEnd end = WalkNameOrder(session, LabelStartKey(selection), [&] {
    switch (AcceptForLabel(selection, app.list.Record)) {
      case LabelVerdict::kSkip:
        return WalkStep::kGoOn;
      case LabelVerdict::kStop:
        return WalkStep::kStop;
      case LabelVerdict::kAccept:
        break;
    }
    ShowWalkedRecord(app);
    const int32_t counted = app.list.Record.IdNumber > 0 ? app.list.RecordNumber : 0;
    // A failed write ends the walk at the next check of the output.
    output_failed |= !run.Add(LabelLinesOf(app.list.Record), counted);
    return WalkStep::kGoOn;
  });
  if (end != WalkEnd::kAbandoned) {
    if (output_failed || !run.Finish()) {
      session.ReportOutputProblem();
    } else {
      session.FinishRun();
    }
  }
  if (run.uncounted()) ReportUncountedLabels(app.con);
}

bool PrintOneLabel(PrintSession& session) {
  shell::App& app = session.app;
  if (!session.SendToPrinter(OneLabelBytes(OneLabelLinesOf(app.list.Record)))) {
    session.ReportOutputProblem();
    return false;
  }
  // The record on show becomes the counted one, its texts with it, so that
  // what browse does next (an edit, another label) starts from the file.
  const data::AddressRecord shown = app.list.Record;
  if (data::RecordWritten(CountLabel(app, app.list.RecordNumber))) {
    app.list.FieldText = data::TextsOfRecord(app.list.Record);
  } else {
    app.list.Record = shown;
    ReportUncountedLabels(app.con);
  }
  return true;
}

}  // namespace zant::reports

#include "reports/labels.h"

#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "index/list/list_store.h"
#include "reports/destination.h"
#include "reports/label_layout.h"
#include "reports/labels_pdf.h"
#include "reports/layout_line.h"
#include "reports/name_walk.h"
#include "reports/record_selection.h"

namespace zant::reports {
namespace {

// A label waiting in its row, with the record it counts in (0: none).
struct WaitingLabel {
  LabelLines lines;
  int32_t record_number = 0;
};

// A label sent to the output, to be counted once the bytes up to end_mark
// (ReportOutput::sent) have been delivered.
struct SentLabel {
  int32_t record_number = 0;
  uint64_t end_mark = 0;
};

// Counts are written at most this long after their labels went out: a
// crash loses no more than that many milliseconds of counts.
constexpr int64_t kCountCommitMs = 1000;

int32_t TodayKey(kit::Console& con) {
  std::string today = data::TodayText(*con.pc.time);
  return data::DateKey(today);
}

// The row of labels being filled, and the labels sent but not yet counted.
// A label is counted in its record only once its row has been delivered,
// so a row lost to F1, F10 or a failed printer counts nothing. Counts are
// written in batches, one commit each: every second while the run goes on,
// and when it ends or stops.
class LabelRun {
 public:
  LabelRun(PrintSession& session, int across)
      : session_(session), across_(across), held_until_job_ends_(session.PrinterIsCommand()) {
    last_commit_ms_ = NowMs();
  }

  void Add(LabelLines lines, int32_t record_number) {
    row_.push_back({std::move(lines), record_number});
    if (static_cast<int>(row_.size()) < across_) return;
    WriteRow();
    // A failed write ends the walk at its next check: what was delivered
    // before it is counted first.
    if (!session_.out.ok() && !held_until_job_ends_) Commit();
  }

  // Commits when the last commit is a second old, also while the walk
  // passes over records it does not print.
  void CommitIfDue() {
    if (!held_until_job_ends_ && !sent_.empty() && NowMs() - last_commit_ms_ >= kCountCommitMs) Commit();
  }

  // A printer command (lp) prints nothing until the job is handed over
  // whole, and may still refuse it then: its labels are counted only once
  // the command has ended well, never for a refused job.
  bool held_until_job_ends() const { return held_until_job_ends_; }
  void Drop() { sent_.clear(); }

  // The end of the walk: blank labels complete the row in progress, or make
  // a whole blank row when none is waiting. One across writes nothing more.
  void Finish() {
    if (across_ == 1) return;
    do row_.push_back({});
    while (static_cast<int>(row_.size()) < across_);
    WriteRow();
  }

  // Sends what the output holds back, then counts every label delivered in
  // its record and commits the list once. Labels that were not delivered
  // (the output failed or was closed) are dropped uncounted.
  void Commit() {
    ReportOutput& out = session_.out;
    if (out.IsOpen()) out.Flush();
    last_commit_ms_ = NowMs();
    if (sent_.empty()) return;
    state::App& app = session_.app;
    // The labels on the disk before the counts that say they went out: a
    // print file that fails to flush leaves the counts unconfirmed.
    if (out.IsOpen() && out.destination() == Destination::kFile && app.dos.CommitFile(out.handle()) != 0) {
      counts_.unconfirmed = true;
    }
    // A list of its own, so that the record buffer of the walk stays.
    data::AddressList list(app.list.dos);
    list.ListHandle = app.list.ListHandle;
    list.FileDrive = app.list.FileDrive;
    index::ListStore store(list, app.indexes, app.BaseName);
    std::vector<int32_t> delivered;
    for (const SentLabel& label : sent_) {
      if (label.end_mark > out.delivered()) break;
      delivered.push_back(label.record_number);
    }
    sent_.clear();
    const PrintedLabelCounts counts = CountPrintedLabels(store, list, delivered, TodayKey(app.con), nullptr);
    counts_.uncounted += counts.uncounted;
    counts_.unconfirmed = counts_.unconfirmed || counts.unconfirmed;
  }

  // What became of the counts of every commit so far.
  const PrintedLabelCounts& counts() const { return counts_; }

 private:
  void WriteRow() {
    std::vector<LabelLines> labels;
    for (const WaitingLabel& label : row_) labels.push_back(label.lines);
    session_.out.Send(across_ == 1 ? SingleLabelBytes(labels.front()) : LabelRowBytes(labels));
    for (const WaitingLabel& label : row_)
      if (label.record_number > 0) sent_.push_back({label.record_number, session_.out.sent()});
    row_.clear();
  }

  int64_t NowMs() const {
    host::TimeSource* time = session_.app.con.pc.time;
    return time ? time->MonotonicMs() : 0;
  }

  PrintSession& session_;
  int across_;
  bool held_until_job_ends_;
  std::vector<WaitingLabel> row_;
  std::vector<SentLabel> sent_;
  int64_t last_commit_ms_ = 0;
  PrintedLabelCounts counts_;
};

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
    if (!session.SendToPrinter(TestLabelBytes(across)) || !session.EndPrinterJob()) {
      session.ReportOutputProblem();
      return false;
    }
  }
}

}  // namespace

// The run goes on past a count that could not be written, but the user
// must learn that the records do not show every label printed.
void ReportLabelCounts(kit::Console& con, const PrintedLabelCounts& counts) {
  if (counts.uncounted == 0 && !counts.unconfirmed) return;
  const int key_code = con.KeyCode;
  kit::WarningTone(con);
  std::string text(counts.uncounted > 0 ? kLabelCountsNotSavedMessage : kLabelCountsNotConfirmedMessage);
  int col = 0;
  kit::AlertBox(con, text, kOutputFailedRow, col);
  con.KeyCode = key_code;
}

int CountLabel(state::App& app, int32_t record_number) {
  std::string today = data::TodayText(*app.con.pc.time);
  return index::ListStore(app.list, app.indexes, app.BaseName).CountLabel(record_number, data::DateKey(today));
}

WalkEnd WalkSelectedLabels(PrintSession& session, const LabelSelection& selection,
                           const std::function<void()>& before_each, const std::function<void()>& on_label) {
  const data::AddressRecord& record = session.app.list.Record;
  return WalkNameOrder(session, LabelStartKey(selection), [&] {
    if (before_each) before_each();
    switch (AcceptForLabel(selection, record)) {
      case LabelVerdict::kSkip:
        return WalkStep::kGoOn;
      case LabelVerdict::kStop:
        return WalkStep::kStop;
      case LabelVerdict::kAccept:
        break;
    }
    ShowWalkedRecord(session);
    on_label();
    return WalkStep::kGoOn;
  });
}

void PrintLabels(PrintSession& session) {
  state::App& app = session.app;
  LabelSelection selection;
  // Where a PDF may be the output, labels across are asked only once the
  // output is known not to be one: on a sheet the sheet decides. Without
  // PDF the questions come in their printed order.
  const bool pdf_possible = session.PrinterTakesPdf() || session.PdfPrintFiles();
  if (!ChooseLabelSelection(session, selection, !pdf_possible)) return;
  if (ChooseReportOutput(session, kLabelsReport) != OutputChoice::kOpened) return;
  if (session.pdf()) {
    PrintLabelsToPdf(session, selection);
    return;
  }
  if (pdf_possible && !AskAcross(app.con, selection.Across)) {
    session.CloseAll();
    return;
  }
  if (selection.Across < 1 || selection.Across > 3) return;
  const bool to_printer = session.out.destination() == Destination::kPrinter;
  if (to_printer && !OfferTestLabels(session, selection.Across)) return;
  ShowRunMessage(session, kLabelsReport);

  LabelRun run(session, selection.Across);
  const WalkEnd end = WalkSelectedLabels(
      session, selection, [&] { run.CommitIfDue(); },
      [&] { run.Add(LabelLinesOf(app.list.Record), app.list.Record.IdNumber > 0 ? app.list.RecordNumber : 0); });
  if (end != WalkEnd::kAbandoned && run.held_until_job_ends()) {
    run.Finish();
    session.out.Flush();
    if (session.out.ok() && session.FinishRun()) {
      run.Commit();
    } else {
      run.Drop();
      if (session.out.IsOpen()) session.ReportOutputProblem();
    }
  } else if (end != WalkEnd::kAbandoned) {
    run.Finish();
    run.Commit();
    if (session.out.ok()) {
      session.FinishRun();
    } else {
      session.ReportOutputProblem();
    }
  } else if (run.held_until_job_ends() && !session.PrinterOk()) {
    // The command refused what it was given: nothing was printed.
    run.Drop();
  } else {
    // F1, F10 or a failed write closed the output: what it delivered counts.
    run.Commit();
  }
  ReportLabelCounts(app.con, run.counts());
}

bool PrintOneLabel(PrintSession& session) {
  state::App& app = session.app;
  // Through a printer command the label is a job of its own, counted only
  // once the command took it.
  if (!session.SendToPrinter(OneLabelBytes(OneLabelLinesOf(app.list.Record))) || !session.EndPrinterJob()) {
    session.ReportOutputProblem();
    return false;
  }
  // The record on show becomes the counted one, its texts with it, so that
  // what browse does next (an edit, another label) starts from the file.
  const data::AddressRecord shown = app.list.Record;
  const int status = CountLabel(app, app.list.RecordNumber);
  if (data::RecordWritten(status)) {
    app.list.FieldText = data::TextsOfRecord(app.list.Record);
    ReportLabelCounts(app.con, {.unconfirmed = status == data::kStatusNotCommitted});
  } else {
    app.list.Record = shown;
    ReportLabelCounts(app.con, {.uncounted = 1});
  }
  return true;
}

}  // namespace zant::reports

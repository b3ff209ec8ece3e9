// A label run (which counts every printed label in its record) and a card
// run to a print file, stopped at any call that changes a file once
// printing has begun, or met there by one I/O error or a full disk: every
// record is as it was or counted once, a counted label was printed, a run
// that did not finish says so, and the next start finds the list whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/testing/every_change.h"
#include "pdf/testing/poppler_tools.h"
#include "reports/cards.h"
#include "reports/labels.h"
#include "reports/tests/print_run_fixture.h"
#include "reports/tests/running_clock.h"

namespace zant::reports {
namespace {

// Arms a fault at the first poll of the keyboard once printing has begun
// (the run's message is up), and notes every failure message shown.
class FaultDuringRun : public host::KeySource {
 public:
  FaultDuringRun(kit::TestConsole& t, host::Dos& dos, std::string_view run_message, std::optional<host::Fault> fault)
      : t_(t), dos_(dos), run_message_(run_message), fault_(fault) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    const std::string screen = t_.Dump();
    for (std::string_view message : {kPrintFileFailedMessage, kLabelCountsNotSavedMessage})
      if (screen.find(message) != std::string::npos) told = true;
    if (screen.find(kLabelCountsNotConfirmedMessage) != std::string::npos) told_unconfirmed = true;
    if (timeout_ms == 0 && fault_ && screen.find(run_message_) != std::string::npos) {
      dos_.InjectFault(*fault_);
      fault_.reset();
    }
    return t_.keys.ReadKey(timeout_ms);
  }
  bool told = false;
  bool told_unconfirmed = false;

 private:
  kit::TestConsole& t_;
  host::Dos& dos_;
  std::string run_message_;
  std::optional<host::Fault> fault_;
};

struct RunCase {
  const char* name;
  void (*report)(PrintSession&);
  const char* script;  // from the print menu's choice to the destination
  const char* print_file;
  const char* run_message;
  bool counts;  // the run counts labels in the records
  int64_t ms_per_clock_read;  // the run's clock moves this much at every read
  bool pdf = false;  // PDF print files
};

const RunCase kRuns[] = {
    {"labels, 2 across", PrintLabels, "A2F", "LABEL.PRN", "LABELS Sent To 'LABEL.PRN' File", true, 0},
    {"labels, 3 across", PrintLabels, "A3F", "LABEL.PRN", "LABELS Sent To 'LABEL.PRN' File", true, 0},
    // Slow enough for the counts to be committed while the run goes on.
    {"labels, 1 across, a slow run", PrintLabels, "A1F", "LABEL.PRN", "LABELS Sent To 'LABEL.PRN' File", true,
     400},
    {"rolodex cards", PrintCards, "RF", "CARDS.PRN", "ROLODEX Cards Sent To 'CARDS.PRN'", false, 0},
    // Counted only once the PDF is complete.
    {"labels as PDF", PrintLabels, "A1F{Enter}Z", "LABEL.PDF", "LABELS Sent To 'LABEL.PDF' File", true, 0, true},
    {"labels as PDF, a slow run", PrintLabels, "A1F{Enter}N", "LABEL.PDF", "LABELS Sent To 'LABEL.PDF' File", true,
     400, true},
};

const char* const kPeople[] = {"Adams", "Baker", "Clark", "Davis", "Evans"};

class StoppedRunTest : public PrintRunTest {
 protected:
  void StartList(const RunCase& run) {
    if (run.pdf) {
      setenv("XDG_CONFIG_HOME", dir.File("conf").c_str(), 1);
      std::filesystem::create_directories(dir.File("conf/zant"));
      std::ofstream(dir.File("conf/zant/sheets.conf")) << "print-files pdf\n";
    }
    CloseList();
    for (const char* ext : {".LST", ".NAM", ".NUM"}) dos.DeleteFile(Base() + ext);
    dos.DeleteFile(dir.File(run.print_file));
    OpenList();
    for (const char* last : kPeople) Add(last, "Ann");
  }

  // The records by number, as images.
  std::vector<data::RecordBytes> Records() {
    std::vector<data::RecordBytes> records;
    for (int32_t n = 1; n <= data::RecordCount(app.list); ++n) records.push_back(data::EncodeRecord(Stored(n)));
    return records;
  }

  // Runs the report with spare keys for the messages a fault may bring.
  bool RunWith(const RunCase& run, std::optional<host::Fault> fault) {
    FaultDuringRun keys(t, dos, run.run_message, fault);
    t.pc.keys = &keys;
    testing::RunningClock clock(run.ms_per_clock_read);
    if (run.ms_per_clock_read > 0) t.pc.time = &clock;
    Run(std::string(run.script) + "{Enter}{Enter}{F1}", run.report);
    t.pc.time = &t.time;
    t.pc.keys = &t.keys;
    spare_keys_left_ = t.keys.remaining();
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
    told_unconfirmed_ = keys.told_unconfirmed;
    return keys.told;
  }

  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    PrintRunTest::TearDown();
  }

  // What the print file shows: its text (a PDF's as poppler reads it).
  std::string Printed(const RunCase& run) {
    if (!run.pdf) return FileText(run.print_file);
    if (!std::filesystem::exists(dir.File(run.print_file))) return "";
    std::string text;
    for (const std::string& page : pdf::testing::LayoutPages(dir.File(run.print_file))) text += page + "\f";
    return text;
  }

  // What one stopped or failing run left, then the next start.
  void Check(const RunCase& run, const std::string& where, bool told, bool single_fault) {
    const std::string printed = Printed(run);
    const std::vector<data::RecordBytes> now = Records();
    ASSERT_EQ(now.size(), before_.size()) << where;
    bool complete = printed == expected_print_;
    if (!complete && now != before_) counted_before_printed_ = true;
    for (size_t i = 0; i < now.size(); ++i) {
      const std::string at = where + ", record " + std::to_string(i + 1);
      EXPECT_TRUE(now[i] == before_[i] || now[i] == after_[i]) << at;
      complete &= now[i] == after_[i];
      if (now[i] != before_[i]) {
        const data::AddressRecord r = data::DecodeRecord(now[i]);
        const std::string name = "Ann " + data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
        EXPECT_NE(printed.find(name), std::string::npos) << at << ": counted but not printed";
      }
    }
    if (complete) {
      EXPECT_FALSE(told) << where << ": a finished run reported a failure";
    } else if (single_fault) {
      EXPECT_TRUE(told) << where << ": an unfinished run was not reported";
    }

    CloseList();  // the next start
    OpenList();
    // A rebuild may give the header its own entry date; the addresses and
    // the highest ID stay.
    const std::vector<data::RecordBytes> next = Records();
    ASSERT_EQ(next.size(), now.size()) << where << ", next start";
    EXPECT_EQ(data::DecodeRecord(next[0]).LastMailDate, data::DecodeRecord(now[0]).LastMailDate) << where;
    EXPECT_TRUE(std::equal(next.begin() + 1, next.end(), now.begin() + 1)) << where << ", next start";
    EXPECT_EQ(NameKeys().size(), now.size()) << where;
    EXPECT_EQ(NumberKeys().size(), now.size()) << where;
  }

  size_t spare_keys_left_ = 0;
  bool told_unconfirmed_ = false;
  // A run stopped before its last label was printed had counts in the list.
  bool counted_before_printed_ = false;
  std::vector<data::RecordBytes> before_, after_;
  std::string expected_print_;
};

TEST_F(StoppedRunTest, ARunStoppedOrFailingAnywhereCountsOnlyPrintedLabels) {
  host::testing::WriteFileBytes(dir.File("PROBE"), "p");
  for (const RunCase& run : kRuns) {
    StartList(run);
    before_ = Records();
    ASSERT_FALSE(RunWith(run, std::nullopt)) << run.name;
    ASSERT_EQ(spare_keys_left_, 3u) << run.name << ": the run asked for more than its keys";
    after_ = Records();
    expected_print_ = Printed(run);
    ASSERT_FALSE(expected_print_.empty()) << run.name;
    EXPECT_EQ(before_ != after_, run.counts) << run.name;

    counted_before_printed_ = false;
    bool told = false;
    host::testing::WorkUnderFaults work;
    work.prepare = [&] { StartList(run); };
    work.run = [&](const host::Fault* fault) {
      told = RunWith(run, fault != nullptr ? std::optional<host::Fault>(*fault) : std::nullopt);
    };
    work.probe = dir.File("PROBE");
    work.most_changes = 100;
    work.check = [&](const host::testing::CutPoint& point) {
      const bool single_fault = point.cut == host::testing::Cut::kIoError || point.cut == host::testing::Cut::kDiskFull;
      Check(run, std::string(run.name) + ", " + point.where, told, single_fault);
    };
    EXPECT_GT(host::testing::RunAtEveryChange(dos, work).kill_points, 0) << run.name;
    // Counts are committed once a second while a run goes on; a quick run
    // counts its labels once they are all printed, and a PDF run once its
    // PDF is complete.
    EXPECT_EQ(counted_before_printed_, run.ms_per_clock_read > 0 && !run.pdf) << run.name;
  }
}

// A commit of the counts that the disk does not confirm: the run goes
// through, every label is counted, and the user learns the counts are not
// confirmed.
TEST_F(StoppedRunTest, CountsTheDiskDoesNotConfirmAreSaid) {
  for (const RunCase& run : kRuns) {
    if (!run.counts) continue;
    bool said = false;
    // A print file or PDF may be flushed first; one of the next commits is
    // the counts'.
    for (int nth = 1; nth <= 3 && !said; ++nth) {
      const std::string where = std::string(run.name) + ", commit " + std::to_string(nth);
      StartList(run);
      const std::vector<data::RecordBytes> before = Records();
      RunWith(run, host::Fault{host::FaultOp::kCommit, nth, host::FaultKind::kIoError, false});
      dos.ClearFaults();
      if (!told_unconfirmed_) continue;
      said = true;
      const std::vector<data::RecordBytes> after = Records();
      ASSERT_EQ(after.size(), before.size()) << where;
      for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(data::DecodeRecord(after[i]).LabelCount, data::DecodeRecord(before[i]).LabelCount + 1) << where;
    }
    EXPECT_TRUE(said) << run.name << ": no run met a failed commit of its counts";
  }
}

// Printed labels are counted in one batch at the end of a quick run: the
// list is committed to disk once, not once per label. Beside it the print
// file's folder is flushed once it is made, and the file before the counts
// and at the end: four flushes in all.
TEST_F(PrintRunTest, AQuickLabelRunCommitsTheListOnce) {
  std::vector<int32_t> people;
  for (const char* last : kPeople) people.push_back(Add(last, "Ann"));
  dos.InjectFault({host::FaultOp::kCommit, 5, host::FaultKind::kIoError, false});
  Run("A1F", PrintLabels);
  EXPECT_NE(dos.CommitFile(app.list.ListHandle), 0) << "the run committed the list more than once";
  dos.ClearFaults();
  EXPECT_EQ(t.keys.remaining(), 0u);
  for (int32_t n : people) EXPECT_EQ(Stored(n).LabelCount, 1) << n;
}

// The single label of browse met by a fault: the label is printed either
// way. A count that cannot be written leaves the record and the record on
// show as they were; one the disk does not confirm stays written. The user
// is told each.
TEST_F(PrintRunTest, AFailedOrUnconfirmedCountOfTheBrowseLabelIsReported) {
  struct Case {
    const char* name;
    host::Fault fault;
    bool counted;  // the count reached the record
  };
  const Case cases[] = {
      {"a failed write", {host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false}, false},
      {"an unconfirmed commit", {host::FaultOp::kCommit, 1, host::FaultKind::kIoError, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = Add("Adams", "Ann");
    data::ReadRecord(app.list, n);
    app.list.RecordNumber = n;
    const data::AddressRecord shown = app.list.Record;
    dos.DeleteFile(dir.File("printer.out"));
    PrintSession session(app, dir.File("printer.out"));
    t.keys.Script("{Enter}");
    FaultDuringRun keys(t, dos, "", std::nullopt);
    t.pc.keys = &keys;
    dos.InjectFault(c.fault);
    EXPECT_TRUE(PrintOneLabel(session));
    dos.ClearFaults();
    t.pc.keys = &t.keys;
    session.FinishRun();
    EXPECT_EQ(keys.told, !c.counted);
    EXPECT_EQ(keys.told_unconfirmed, c.counted);
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_NE(FileText("printer.out").find("Ann Adams"), std::string::npos);
    if (c.counted) {
      EXPECT_EQ(Stored(n).LabelCount, shown.LabelCount + 1);
    } else {
      EXPECT_EQ(app.list.Record, shown);
      EXPECT_EQ(Stored(n), shown);
    }
  }
}

}  // namespace
}  // namespace zant::reports

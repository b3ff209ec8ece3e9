// A label run (which counts every printed label in its record) and a card
// run to a print file in the memory file space, stopped at each write
// point once printing has begun and then cut off from power, and cut
// after a whole run too: every record is as it was or counted once, a
// counted label is in the print file, and a run that said nothing of a
// failure left its whole print file and every count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/testing/power_cut.h"
#include "pdf/testing/poppler_tools.h"
#include "reports/cards.h"
#include "reports/labels.h"
#include "reports/print_session.h"
#include "tests/support/open_list_fixture.h"

namespace zant::reports {
namespace {

// Arms a fault at the first poll of the keyboard once printing has begun,
// and notes every failure message shown.
class FaultDuringRun : public host::KeySource {
 public:
  FaultDuringRun(kit::TestConsole& t, host::Dos& dos, std::string_view run_message, std::optional<host::Fault> fault)
      : t_(t), dos_(dos), run_message_(run_message), fault_(fault) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    const std::string screen = t_.Dump();
    for (std::string_view message :
         {kPrintFileFailedMessage, kLabelCountsNotSavedMessage, kLabelCountsNotConfirmedMessage})
      if (screen.find(message) != std::string::npos) told = true;
    if (timeout_ms == 0 && fault_ && screen.find(run_message_) != std::string::npos) {
      dos_.InjectFault(*fault_);
      fault_.reset();
    }
    return t_.keys.ReadKey(timeout_ms);
  }
  bool told = false;  // of a failure

 private:
  kit::TestConsole& t_;
  host::Dos& dos_;
  std::string run_message_;
  std::optional<host::Fault> fault_;
};

struct RunCase {
  const char* name;
  void (*report)(PrintSession&);
  const char* script;
  const char* print_file;
  const char* run_message;
  bool pdf = false;
};

const RunCase kRuns[] = {
    {"labels, 2 across", PrintLabels, "A2F", "LABEL.PRN", "LABELS Sent To 'LABEL.PRN' File"},
    {"rolodex cards", PrintCards, "RF", "CARDS.PRN", "ROLODEX Cards Sent To 'CARDS.PRN'"},
};

const char* const kPeople[] = {"Adams", "Baker", "Clark", "Davis", "Evans"};

class PowerCutRunTest : public tests::OpenListTest {
 protected:
  PowerCutRunTest() : OpenListTest(host::FileSpace::kMemory) {}
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    OpenListTest::TearDown();
  }

  std::string Bytes(const std::string& name) {
    std::string bytes;
    return dos.ReadWholeFile(name, bytes) == 0 ? bytes : "";
  }
  // What the print file shows: its text (a PDF's as poppler reads it).
  std::string Printed(const RunCase& run) {
    const std::string bytes = Bytes(run.print_file);
    if (!run.pdf || bytes.empty()) return bytes;
    host::testing::WriteFileBytes(dir.File("shown.pdf"), bytes);
    std::string text;
    for (const std::string& page : pdf::testing::LayoutPages(dir.File("shown.pdf"))) text += page + "\f";
    return text;
  }
  // The list as an earlier session left it, all on the disk.
  void StartList(const RunCase& run) {
    if (run.pdf) {
      setenv("XDG_CONFIG_HOME", dir.File("conf").c_str(), 1);
      std::filesystem::create_directories(dir.File("conf/zant"));
      std::ofstream(dir.File("conf/zant/sheets.conf")) << "print-files pdf\n";
    }
    CloseList();
    for (const char* ext : {".LST", ".NAM", ".NUM"}) dos.DeleteFile(Base() + ext);
    dos.DeleteFile(run.print_file);
    OpenList();
    for (const char* last : kPeople) {
      const int32_t n = AddPerson(last, "Ann", "Rome");
      data::ReadRecord(app.list, n);
      data::SetText(app.list.Record.Street, "1 Via Roma");
      data::WriteRecord(app.list, n);
    }
    for (const char* ext : {".LST", ".NAM", ".NUM"}) {
      host::Handle handle = -1;
      ASSERT_EQ(dos.OpenFile(Base() + ext, 0, 0, handle), 0);
      ASSERT_EQ(dos.CommitFile(handle), 0);
      dos.CloseFile(handle);
    }
    ASSERT_EQ(dos.CommitFolder(Base() + ".LST"), 0);
  }
  std::vector<data::RecordBytes> Records() {
    std::vector<data::RecordBytes> records;
    for (int32_t n = 1; n <= data::RecordCount(app.list); ++n) records.push_back(data::EncodeRecord(Stored(n)));
    return records;
  }
  // One run with spare keys for the messages a fault may bring; true when
  // it said nothing of a failure.
  bool RunWith(const RunCase& run, std::optional<host::Fault> fault) {
    FaultDuringRun keys(t, dos, run.run_message, fault);
    t.pc.keys = &keys;
    t.keys.Script(std::string(run.script) + "{Enter}{Enter}{F1}");
    {
      PrintSession session(app, dir.File("printer.out"));
      run.report(session);
    }
    t.pc.keys = &t.keys;
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
    return !keys.told;
  }

  void Check(const RunCase& run, const host::testing::CutPoint& point, bool said_done) {
    const std::string where = std::string(run.name) + ", " + point.where;
    CloseList();  // the program started again
    OpenList();
    const std::string printed = Printed(run);
    const std::vector<data::RecordBytes> now = Records();
    ASSERT_EQ(now.size(), before_.size()) << where;
    if (point.nth == 0 && said_done) {
      EXPECT_EQ(printed, expected_print_) << where << ": the print file said written";
    }
    for (size_t i = 1; i < now.size(); ++i) {
      const std::string at = where + ", record " + std::to_string(i + 1);
      if (point.nth == 0 && said_done) {
        EXPECT_EQ(now[i], after_[i]) << at << ": a count said saved";
      }
      // A count is written over the record in place, and a record lies
      // across a sector's edge now and then: a cut may tear the write
      // between the date and the count, never touching the rest.
      data::AddressRecord torn = data::DecodeRecord(now[i]);
      const data::AddressRecord was = data::DecodeRecord(before_[i]), will = data::DecodeRecord(after_[i]);
      EXPECT_TRUE(torn.LastMailDate == was.LastMailDate || torn.LastMailDate == will.LastMailDate) << at;
      EXPECT_TRUE(torn.LabelCount == was.LabelCount || torn.LabelCount == will.LabelCount) << at;
      torn.LastMailDate = was.LastMailDate;
      torn.LabelCount = was.LabelCount;
      EXPECT_TRUE(torn == was) << at << ": more than the count changed";
      if (now[i] != before_[i]) {
        const data::AddressRecord r = data::DecodeRecord(now[i]);
        const std::string name = "Ann " + data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
        EXPECT_NE(printed.find(name), std::string::npos) << at << ": counted but not printed";
      }
    }
    EXPECT_EQ(NameKeys().size(), now.size()) << where;
    EXPECT_EQ(NumberKeys().size(), now.size()) << where;
  }

  std::vector<data::RecordBytes> before_, after_;
  std::string expected_print_;
};

TEST_F(PowerCutRunTest, CountsAndPrintFilesSurviveEveryCut) {
  for (const RunCase& run : kRuns) {
    StartList(run);
    before_ = Records();
    ASSERT_TRUE(RunWith(run, std::nullopt)) << run.name;
    after_ = Records();
    expected_print_ = Printed(run);
    ASSERT_FALSE(expected_print_.empty()) << run.name;

    bool said_done = false;
    host::testing::WorkUnderFaults work;
    work.prepare = [&] {
      StartList(run);
      host::Handle probe = -1;
      dos.CreateFile("PROBE", 0, probe);
      dos.CloseFile(probe);
    };
    work.run = [&](const host::Fault* fault) {
      said_done = RunWith(run, fault != nullptr ? std::optional<host::Fault>(*fault) : std::nullopt);
    };
    work.probe = "PROBE";
    work.most_changes = 100;
    work.check = [&](const host::testing::CutPoint& point) { Check(run, point, said_done); };
    const host::testing::PowerCutCounts counts = host::testing::RunAtEveryChangeWithPowerCuts(dos, work);
    EXPECT_GT(counts.write_points, 0) << run.name;
    std::cout << run.name << ": " << counts.write_points << " write points, " << counts.cuts << " power cuts, "
              << counts.flushes << " flushes, " << counts.replaces << " renames\n";
  }
}

}  // namespace
}  // namespace zant::reports

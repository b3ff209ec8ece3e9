// Labels, cards and the telephone list run on the memory PC over a real
// list, printing to files in a scratch directory.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "reports/cards.h"
#include "reports/label_layout.h"
#include "reports/labels.h"
#include "reports/layout_line.h"
#include "reports/phone_list.h"
#include "host/testing/looking_keys.h"
#include "reports/tests/print_run_fixture.h"

namespace zant::reports {
namespace {

TEST_F(PrintRunTest, TwoAcrossFillsTheLastRowAndCountsEveryLabel) {
  const int32_t adams = Add("Adams", "Al");
  const int32_t brown = Add("Brown");
  const int32_t clark = Add("Clark", "Cy");
  Run("A2F", PrintLabels);
  const LabelLines a{"Al Adams", "1 Via Roma", "Rome ", "Italy", ""};
  const LabelLines b{"Brown", "1 Via Roma", "Rome ", "Italy", ""};
  const LabelLines c{"Cy Clark", "1 Via Roma", "Rome ", "Italy", ""};
  const std::vector<LabelLines> first{a, b};
  const std::vector<LabelLines> second{c, LabelLines{}};
  EXPECT_EQ(FileText("LABEL.PRN"), LabelRowBytes(first) + LabelRowBytes(second));
  for (int32_t n : {adams, brown, clark}) {
    EXPECT_EQ(Stored(n).LabelCount, 1) << n;
    EXPECT_EQ(Stored(n).LastMailDate, 20260314) << n;
  }
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(PrintRunTest, OneAcrossWritesNoFillerAndRangeLeavesOthersUnchanged) {
  const int32_t adams = Add("Adams");
  const int32_t smith = Add("Smith", "Jo");
  const int32_t young = Add("Young");
  // By category: last names from SMITH to SMITH.
  Run("B1Asmith{Enter}smith{Enter}F", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_EQ(FileText("LABEL.PRN"), SingleLabelBytes({"Jo Smith", "1 Via Roma", "Rome ", "Italy", ""}));
  EXPECT_EQ(Stored(smith).LabelCount, 1);
  EXPECT_EQ(Stored(adams).LabelCount, 0);
  EXPECT_EQ(Stored(young).LabelCount, 0);
  EXPECT_EQ(Stored(young).LastMailDate, data::kNoDateNumber);
}

// A last name equal to LOWEST with no first name sorts just below LOWEST
// followed by blanks in the name index; it is in the range all the same.
TEST_F(PrintRunTest, ARangeFromANameTakesThatNameWithoutAFirstName) {
  const int32_t smith = Add("Smith");
  const int32_t young = Add("Young");
  Run("B1Asmith{Enter}smith{Enter}F", PrintLabels);
  EXPECT_EQ(FileText("LABEL.PRN"), SingleLabelBytes({"Smith", "1 Via Roma", "Rome ", "Italy", ""}));
  EXPECT_EQ(Stored(smith).LabelCount, 1);
  EXPECT_EQ(Stored(young).LabelCount, 0);
}

TEST_F(PrintRunTest, ThreeAcrossWithNoRecordInRangeWritesOneBlankRow) {
  Add("Adams");
  Run("B3Aq{Enter}q{Enter}F", PrintLabels);
  const std::vector<LabelLines> blank(3);
  EXPECT_EQ(FileText("LABEL.PRN"), LabelRowBytes(blank));
}

TEST_F(PrintRunTest, NothingIsCountedWhenThePrinterCannotBeOpened) {
  const int32_t adams = Add("Adams");
  t.keys.Script("A1P{Enter}{Enter}");
  {
    PrintSession session(app, dir.File("no/such/dir/printer"));
    try {
      PrintLabels(session);
    } catch (const std::exception&) {
      // the script ran out at a message box: fine, the run is over
    }
  }
  EXPECT_EQ(Stored(adams).LabelCount, 0);
  EXPECT_EQ(Stored(adams).LastMailDate, data::kNoDateNumber);
}

TEST_F(PrintRunTest, F10WhilePrintingEndsTheRunAndLosesNoWrittenLabelsCount) {
  const int32_t adams = Add("Adams");
  const int32_t brown = Add("Brown");
  KeyDuringRun f10(t, "LABELS Sent To", host::Key{0, 68});
  t.pc.keys = &f10;
  Run("A1F", PrintLabels);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
  EXPECT_EQ(FileText("LABEL.PRN"), SingleLabelBytes({"Adams", "1 Via Roma", "Rome ", "Italy", ""}));
  EXPECT_EQ(Stored(adams).LabelCount, 1);
  EXPECT_EQ(Stored(brown).LabelCount, 0);
}

TEST_F(PrintRunTest, TestLabelsGoToThePrinterBeforeTheLabels) {
  Add("Adams");
  Run("A3PYN", PrintLabels);
  const std::string printed = FileText("printer.out");
  EXPECT_EQ(printed.substr(0, TestLabelBytes(3).size()), TestLabelBytes(3));
  EXPECT_NE(printed.find("Adams"), std::string::npos);
}

// Through a printer command each test label is a job of its own, handed
// over before the question that follows it; the labels are the last job.
TEST_F(PrintRunTest, TestLabelsAndCardsAreJobsOfTheirOwn) {
  Add("Adams");
  const std::string jobs = dir.File("jobs");
  const std::string lp = dir.File("lp.sh");
  std::ofstream(lp) << "cat >> " << jobs << "\necho '<end of job>' >> " << jobs << "\n";
  Run("A3PYYN", PrintLabels, "|sh " + lp);
  const std::string one = TestLabelBytes(3) + "<end of job>\n";
  const std::string printed = FileText("jobs");
  ASSERT_EQ(printed.substr(0, 2 * one.size()), one + one);
  EXPECT_NE(printed.find("Adams", 2 * one.size()), std::string::npos);
  EXPECT_TRUE(printed.ends_with("<end of job>\n"));
}

// A printer that takes nothing never freezes the screen: a notice says so
// and F1 stops the run, which is then reported; nothing is counted.
// A printer command prints nothing until it has the whole job, and may
// refuse it then: labels are counted once it ended well, never otherwise.
TEST_F(PrintRunTest, LabelsThroughACommandAreCountedOnlyWhenItTookThem) {
  const int32_t adams = Add("Adams");
  const std::string lp = dir.File("lp.sh");
  for (const int exit_status : {1, 0}) {
    std::ofstream(lp) << "cat > /dev/null\nexit " << exit_status << "\n";
    Run(exit_status == 0 ? "A1PN" : "A1PN{Enter}", PrintLabels, "|sh " + lp);
    EXPECT_EQ(t.keys.remaining(), 0u) << exit_status;
    EXPECT_EQ(Stored(adams).LabelCount, exit_status == 0 ? 1 : 0) << exit_status;
  }
}

TEST_F(PrintRunTest, APrinterThatTakesNoDataIsStoppedWithF1) {
  std::vector<int32_t> added;
  for (int i = 0; i < 300; ++i) added.push_back(Add("Name" + std::to_string(1000 + i)));
  // More than the smallest FIFO holds, whatever size it is given.
  const std::string fifo = dir.File("lp0");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads, of a FIFO that holds one page.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  KeyDuringRun f1(t, "THE PRINTER TAKES NO DATA", host::Key{0, 59});
  std::string screens;
  host::testing::LookingKeys looking(f1, [&] { screens += t.Dump(); });
  t.pc.keys = &looking;
  t.keys.Script("A1PN{Enter}");
  {
    PrintSession session(app, fifo);
    PrintLabels(session);
  }
  t.pc.keys = &t.keys;
  close(reader);
  EXPECT_TRUE(f1.pressed()) << "the notice never showed";
  EXPECT_NE(screens.find("PRINTER NOT READY - PRINTING STOPPED:"), std::string::npos);
  EXPECT_NE(screens.find("took no data"), std::string::npos);
  for (const int32_t record : added) EXPECT_EQ(Stored(record).LabelCount, 0);
}

TEST_F(PrintRunTest, PhoneListBreaksThePageAfterSixtyEntries) {
  for (int i = 0; i < 61; ++i) AddPerson("Name" + std::string(1, static_cast<char>('A' + i / 26)) +
                                         std::string(1, static_cast<char>('A' + i % 26)));
  Run("F", PrintPhoneList);
  const std::vector<std::string> lines = SplitLines(FileText("PHONE.PRN"));
  // One empty line, header (3), 60 entries, three empty lines, header, one
  // entry, FF.
  ASSERT_EQ(lines.size(), 1u + 3 + 60 + 3 + 3 + 1 + 1);
  EXPECT_EQ(lines[0], "");
  EXPECT_NE(lines[1].find("PAGE #: 1"), std::string::npos);
  EXPECT_EQ(lines[4].substr(0, 6), "NameAA");
  EXPECT_EQ(lines[63].substr(0, 6), "NameCH");
  for (size_t i = 64; i < 67; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_NE(lines[67].find("PAGE #: 2"), std::string::npos);
  EXPECT_EQ(lines[70].substr(0, 6), "NameCI");
  EXPECT_EQ(lines[71], "\x0c");
}

TEST_F(PrintRunTest, PhoneListF1AtTheFirstPollLeavesOnlyTheHeader) {
  AddPerson("Adams");
  AddPerson("Brown");
  KeyDuringRun f1(t, "Sending PHONE", host::Key{0, 59});
  t.pc.keys = &f1;
  Run("F", PrintPhoneList);
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF1);
  const std::vector<std::string> lines = SplitLines(FileText("PHONE.PRN"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("TELEPHONE LIST"), std::string::npos);
}

TEST_F(PrintRunTest, RolodexAndIndexRunsWriteThirteenAndEighteenLinesACard) {
  for (const char* name : {"Adams", "Brown", "Clark"}) Add(name);
  Run("RF", PrintCards);
  EXPECT_EQ(SplitLines(FileText("CARDS.PRN")).size(), 39u);
  EXPECT_EQ(app.CardKind, "ROLODEX");
  Run("IFY", PrintCards);  // Y: overwrite the old CARDS.PRN
  EXPECT_EQ(SplitLines(FileText("CARDS.PRN")).size(), 54u);
  EXPECT_EQ(Stored(2).LabelCount, 0);
}

TEST_F(PrintRunTest, CardsEscKeepsTheKindAndTestCardsComeFirstOnThePrinter) {
  Add("Adams");
  app.CardKind = "INDEX";
  Run("{Esc}P{Esc}N", PrintCards);
  EXPECT_EQ(app.CardKind, "INDEX");
  const std::string printed = FileText("printer.out");
  EXPECT_EQ(printed.substr(0, TestCardBytes("INDEX").size()), TestCardBytes("INDEX"));
  EXPECT_EQ(SplitLines(printed.substr(TestCardBytes("INDEX").size())).size(), 18u);
}

// Browse prints one card or label for the record on show and may then edit
// it: the record's texts must be the file's record afterwards, not the
// card's reshaped lines nor the count before the label.
TEST_F(PrintRunTest, OneCardOrLabelLeavesTheTextsAsTheFileHoldsTheRecord) {
  const int32_t n = Add("Adams", "Al");
  data::ReadRecord(app.list, n);
  data::SetText(app.list.Record.State, "RM");
  data::SetText(app.list.Record.ZipCode, "00184");
  app.list.Record.AreaCode1 = 39;
  app.list.Record.Phone1 = 5550123;
  data::WriteRecord(app.list, n);
  data::RecordToTexts(app.list, n);
  app.list.RecordNumber = n;
  const data::FieldTexts shown = app.list.FieldText;

  PrintSession session(app, dir.File("printer.out"));
  ASSERT_TRUE(session.OpenPrinterOutput());
  PrintOneCard(session);
  session.FinishRun();
  EXPECT_NE(FileText("printer.out").find("Rome, RM 00184"), std::string::npos);
  EXPECT_EQ(app.list.FieldText, shown);

  ASSERT_TRUE(PrintOneLabel(session));
  const data::AddressRecord buffer = app.list.Record;
  EXPECT_EQ(buffer, Stored(n));
  EXPECT_EQ(Stored(n).LabelCount, 1);
  EXPECT_EQ(app.list.FieldText, data::TextsOfRecord(Stored(n)));
  EXPECT_EQ(app.list.FieldText[19], "1");
}

}  // namespace
}  // namespace zant::reports

// The print menu and the address directory on the memory PC, with the
// print file and the printer (a file standing in for it) read back byte by
// byte.
#include "reports/print_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reports/record_selection.h"
#include "reports/tests/running_clock.h"
#include "tests/support/open_list_fixture.h"

namespace zant::reports {
namespace {

const std::string kCrLf = "\r\n";
// Every directory page header opens with these bytes, so counting them in the output counts its
// pages.
const std::string kHeaderStart = "\x1bP\x12\r\n";

// Reads in binary so that CR LF and control bytes stay as written. A file that cannot be opened
// reads as empty, which the printer checks rely on.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The search restarts one byte past each hit, so overlapping hits count: Count("aaa", "aa") is 2.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Keys for the program's waits; polls (the F1/F10 check while printing)
// answer with `poll_key` at the nth poll once the run message is shown.
class PrintKeys : public host::KeySource {
 public:
  PrintKeys(kit::TestConsole& t, std::vector<std::string>& screens) : t_(t), screens_(screens) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    // A nonzero timeout is a wait for an answer, so the whole screen is kept and the scripted key
    // is passed on.
    if (timeout_ms != 0) {
      screens_.push_back(t_.Dump());
      return t_.keys.ReadKey(timeout_ms);
    }
    // A zero timeout is a poll while printing; only row 20, where the run message shows, is kept.
    screens_.push_back(t_.Row(20));
    // Only polls that see the run message are counted, so polls before the run starts never reach
    // poll_at. The key is given once and then dropped.
    if (poll_key && t_.Row(20).find(run_message) != std::string::npos && ++polls_ == poll_at) {
      const host::Key key = *poll_key;
      poll_key.reset();
      return key;
    }
    return t_.keys.ReadKey(0);
  }
  std::optional<host::Key> poll_key;
  std::string run_message = "ADDRESS Directory Sent To";
  // The directory polls before its first entry and after each.
  void PollAt(host::Key key, int nth) {
    // Resetting the counter makes each run count its polls from zero.
    poll_key = key;
    poll_at = nth;
    polls_ = 0;
  }

 private:
  int poll_at = 1;
  kit::TestConsole& t_;
  std::vector<std::string>& screens_;
  int polls_ = 0;
};

// Runs with the temporary folder as the current directory, so that relative print files such as
// ADDRESS.PRN land there and are read back by their bare names.
class PrintMenuTest : public tests::OpenListTest {
 protected:
  void SetUp() override {
    // The working folder is saved before the base set-up and put back only after the base
    // tear-down.
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OpenListTest::SetUp();
    t.pc.keys = &keys_;
    // The header title and the record-count status line that the tests expect name the list by
    // these.
    app.FileName = "CLIENTS.LST";
    app.BaseName = "CLIENTS";
    printer_ = dir.File("printer.out");
  }
  void TearDown() override {
    OpenListTest::TearDown();
    std::filesystem::current_path(old_dir_);
  }

  int32_t Add(const std::string& last, const std::string& first, int area, const std::string& phone,
              const std::string& street = "", const std::string& city = "") {
    data::FieldTexts texts = NewPersonTexts(last, first, city);
    // Field 7 is the street, 12 the area and 13 the phone. An area of 0 or less is stored as empty
    // text.
    texts[7] = street;
    texts[12] = area > 0 ? std::to_string(area) : "";
    texts[13] = phone;
    return StoreNew(texts);
  }

  // Every scripted key must be used up, so a script that ends the menu early, or one that leaves
  // the menu waiting, fails.
  void Run(const std::string& script, const std::string& printer_setting = "") {
    t.keys.Script(script);
    PrintMenu(app, printer_setting.empty() ? printer_ : printer_setting);
    EXPECT_EQ(t.keys.remaining(), 0u);
  }

  // The keyboard is read on a timer while printing: a run on a clock that
  // moves a poll interval at every look looks at it after every record.
  void EachRecordTakesAPollInterval() { t.pc.time = &running_clock_; }
  // The clock moves one poll interval at every look, so the keyboard is polled after each record.
  testing::RunningClock running_clock_{PrintSession::kPollIntervalMs};

  bool Shown(const std::string& text) const {
    // Searches every screen kept since the last clear. screens_ is cleared only in the dialogue
    // test, so any earlier run in the same test counts.
    for (const auto& screen : screens_)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }

  std::string Header(int page) const {
    std::string line3 = "PRINTED: 03/14/26";
    const std::string page_text = "PAGE #: " + std::to_string(page);
    // The padding makes line three 78 characters wide, as wide as the rule below it. For page 1,
    // the nine-character page text gets 79 - 9 - 18 = 52 spaces after the 17-character date text.
    line3 += std::string(static_cast<size_t>(79 - static_cast<int>(page_text.size()) - 18), ' ') + page_text;
    return kHeaderStart + std::string(31, ' ') + "\"CLIENTS LIST\"" + kCrLf + line3 + kCrLf + std::string(78, '=') + kCrLf;
  }

  std::filesystem::path old_dir_;
  std::string printer_;
  std::vector<std::string> screens_;
  PrintKeys keys_{t, screens_};
};

std::string Padded(std::string text, size_t width) {
  // resize both pads and cuts, so the text is exactly width long.
  text.resize(width, ' ');
  return text;
}

// Entries come out in name order, so Abbott, added second and given ID 2, comes before Lee. A
// short entry has its name in 33 columns, the ID and 7 spaces, then "street, city" in 90 columns.
TEST_F(PrintMenuTest, ShortDirectoryToFileIsByteExact) {
  Add("Lee", "Ann", 212, "5550123", "1 Main St", "Boston");
  Add("Abbott", "", 0, "");
  Run("A{Enter}1FE");
  const std::string abbott = "\x0f" + Padded("Abbott", 33) + "2" + std::string(7, ' ') + Padded("", 90) + kCrLf;
  const std::string lee = "\x0f" + Padded("Lee, Ann" + std::string(17, ' '), 33) + "1" + std::string(7, ' ') +
                          Padded("1 Main St, Boston", 90) + kCrLf;
  EXPECT_EQ(Contents("ADDRESS.PRN"), Header(1) + abbott + lee + "\x0c" + kCrLf);
  // A report to a file starts no print job: the start codes wait for a
  // report that prints.
  EXPECT_EQ(Contents(printer_), "");
  EXPECT_TRUE(Shown(" ADDRESS Directory Sent To 'ADDRESS.PRN' "));
  EXPECT_TRUE(Shown("CLIENTS.LST = 2 Records"));
  // A KeyCode of 0 means the menu was left by a letter, not by a function key.
  EXPECT_EQ(t.con.KeyCode, 0);
}

TEST_F(PrintMenuTest, CompleteDirectoryToPrinter) {
  Add("Lee", "Ann", 212, "5550123");
  Run("A{Enter}2PE");
  // The extensions and the comment are read back from the stored record, so the expected bytes
  // follow whatever those fields hold after the run.
  const data::AddressRecord lee = Stored(2);
  std::string entry = "\x0f" + Padded("Lee, Ann" + std::string(17, ' '), 33) + Padded("", 90) + kCrLf;
  entry += std::string(6, ' ') + "ID#: 1 " + std::string(20, ' ') + "Phone 1: (212) 555-0123   " +
           "Ext#: " + data::FieldBytes(lee.Extension1);
  entry += std::string(18, ' ') + "Phone 2: (---) " + std::string(11, ' ');
  entry += "Ext#: " + data::FieldBytes(lee.Extension2) + kCrLf;
  entry += std::string(33, ' ') + "Comment: " + data::FieldBytes(lee.Comment) + kCrLf;
  entry += "\x12" + std::string(78, '=') + kCrLf;
  // Printer output gains the start bytes ahead of the first header; the file run at 411 has none.
  EXPECT_EQ(Contents(printer_), "\x12\x1bP" + Header(1) + entry + "\x0c" + kCrLf);
  EXPECT_FALSE(std::filesystem::exists("ADDRESS.PRN"));
}

// Each page ends with a form feed and CR LF just before the next header: 59 entries fit on page
// one and one entry goes on page two.
TEST_F(PrintMenuTest, SixtyShortEntriesMakeTwoPages) {
  for (int i = 0; i < 60; ++i) Add("Name" + std::to_string(100 + i), "", 0, "");
  Run("A{Enter}1FE");
  const std::string out = Contents("ADDRESS.PRN");
  EXPECT_EQ(Count(out, kHeaderStart), 2u);
  EXPECT_EQ(Count(out, "\x0c\r\n"), 2u);
  const size_t second = out.find(Header(2));
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(Count(out.substr(0, second), "\x0f"), 59u);
  EXPECT_EQ(out.substr(second - 3, 3), "\x0c\r\n");
  EXPECT_EQ(Count(out.substr(second), "\x0f"), 1u);
}

TEST_F(PrintMenuTest, OverwriteQuestionKeepsOrReplacesTheOldFile) {
  Add("Lee", "Ann", 0, "");
  { std::ofstream("ADDRESS.PRN") << "old"; }
  // N keeps the old file, while Enter at the same question replaces it.
  Run("A{Enter}1FNE");
  EXPECT_EQ(Contents("ADDRESS.PRN"), "old");
  EXPECT_TRUE(Shown("Output File 'ADDRESS.PRN' Already Exists! Overwrite? (Y/N):"));
  Run("A{Enter}1F{Enter}E");
  EXPECT_EQ(Contents("ADDRESS.PRN").substr(0, kHeaderStart.size()), kHeaderStart);
}

TEST_F(PrintMenuTest, FunctionKeysDuringPrintingEndOnlyTheReport) {
  for (int i = 0; i < 5; ++i) Add("Name" + std::to_string(i), "", 0, "");
  EachRecordTakesAPollInterval();
  for (host::KeyName key : {host::KeyName::kF10, host::KeyName::kF1}) {
    // Polls come before the first entry and after each one, so the third poll follows the second
    // entry and two entries are printed.
    keys_.PollAt(host::KeyOf(key), 3);
    Run("A{Enter}1FE");
    const std::string out = Contents("ADDRESS.PRN");
    EXPECT_EQ(Count(out, "\x0f"), 2u);  // two entries, then the key
    EXPECT_EQ(Count(out, "\x0c"), 0u);  // abandoned: no form feed
    // Neither key ends the program: Ending stays unset.
    EXPECT_FALSE(app.Ending.has_value());
    EXPECT_EQ(t.con.KeyCode, 0);  // "E" left the menu, not the key
    std::filesystem::remove("ADDRESS.PRN");
  }
}

TEST_F(PrintMenuTest, OtherKeysDuringPrintingAreSwallowed) {
  for (int i = 0; i < 3; ++i) Add("Name" + std::to_string(i), "", 0, "");
  EachRecordTakesAPollInterval();
  // A plain letter key at the second poll is ignored, and all three entries are still printed.
  keys_.PollAt(host::Key{'x', 45}, 2);
  Run("A{Enter}1FE");
  EXPECT_EQ(Count(Contents("ADDRESS.PRN"), "\x0f"), 3u);
}

TEST_F(PrintMenuTest, PrinterThatCannotStartEndsTheRunWithAMessage) {
  Add("Lee", "Ann", 0, "");
  const std::vector<uint8_t> before = [&] {
    std::ifstream in(Base() + ".LST", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  // A setting starting with '|' is a command. The failing printer run is dismissed with Enter, and
  // then a file run follows in the same menu session.
  Run("A{Enter}1P{Enter}A{Enter}1FE", "|zant-no-such-printer-command");
  EXPECT_TRUE(Shown("PRINTER NOT READY - PRINTING STOPPED:"));
  EXPECT_TRUE(Shown("zant-no-such-printer-command"));
  // The file report still works without a printer, and the list is intact.
  EXPECT_EQ(Count(Contents("ADDRESS.PRN"), "\x0f"), 1u);
  std::ifstream in(Base() + ".LST", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), before);
}

// ZANT_PRINTER naming a list's file, under any name, is refused: a run
// appended to it would spoil the list.
TEST_F(PrintMenuTest, APrinterFileIsNeverAListsFile) {
  Add("Lee", "Ann", 0, "");
  // The link gives the list's file a second name, which must be refused like the real names.
  std::filesystem::create_symlink(Base() + ".LST", "printer.prn");
  const auto bytes = [&] {
    std::ifstream in(Base() + ".LST", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<uint8_t> before = bytes();
  for (const std::string& printer : {Base() + ".LST", Base() + ".NAM", std::string("printer.prn")}) {
    Run("A{Enter}1P{Enter}E", printer);
    EXPECT_TRUE(Shown("PRINTER NOT READY - PRINTING STOPPED:")) << printer;
    EXPECT_TRUE(Shown("is a file of a list")) << printer;
    EXPECT_EQ(bytes(), before) << printer;
  }
}

TEST_F(PrintMenuTest, PrinterCommandThatFailsIsReported) {
  Add("Lee", "Ann", 0, "");
  // A command that starts but exits nonzero is reported with the same message.
  Run("A{Enter}1P{Enter}E", "|false");
  EXPECT_TRUE(Shown("PRINTER NOT READY - PRINTING STOPPED:"));
}

// The printer command's own words, however long, are shown whole inside
// the box, never cut at the screen's edge.
TEST_F(PrintMenuTest, APrinterCommandsOwnWordsAreShownWhole) {
  Add("Lee", "Ann", 0, "");
  const std::string says =
      "lp: Error - The printer or class does not exist. Check the queue name with lpstat -p and the "
      "default with lpstat -d, then try the print menu again with ZANT_PRINTER set";
  // The script swallows its input, writes a long line to stderr and exits 1. Its first and last
  // words must both appear on screen.
  std::ofstream("refuses.sh") << "cat >/dev/null\necho '" << says << "' >&2\nexit 1\n";
  Run("A{Enter}1P{Enter}E", "|sh refuses.sh");
  EXPECT_TRUE(Shown("PRINTER NOT READY - PRINTING STOPPED:"));
  EXPECT_TRUE(Shown("lp: Error - The printer or class does not exist."));
  EXPECT_TRUE(Shown("again with ZANT_PRINTER set"));
}

TEST_F(PrintMenuTest, PrintFileWriteErrorEndsTheRunWithAMessage) {
  Add("Lee", "Ann", 0, "");
  // The first write fails. The message is dismissed with Enter, and the record's ID is unchanged.
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, true});
  Run("A{Enter}1F{Enter}E");
  dos.ClearFaults();
  EXPECT_TRUE(Shown("PRINT FILE CANNOT BE WRITTEN - PRINTING STOPPED:"));
  EXPECT_EQ(Stored(2).IdNumber, 1);
}

TEST_F(PrintMenuTest, DiskFullAsksForTheDestinationAgain) {
  Add("Lee", "Ann", 0, "");
  { std::ofstream("ADDRESS.PRN") << "old"; }
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  // Overwrite yes, no space (message), then the printer instead.
  Run("A{Enter}1FY{Enter}PE");
  dos.ClearFaults();
  EXPECT_TRUE(Shown("NOT ENOUGH FREE DISK SPACE TO CREATE OUTPUT FILE:"));
  EXPECT_FALSE(std::filesystem::exists("ADDRESS.PRN"));  // gone once overwrite was agreed
  EXPECT_EQ(Count(Contents(printer_), "\x0f"), 1u);
}

TEST_F(PrintMenuTest, FunctionKeysAtTheNoSpaceBoxAskForTheDestinationAgain) {
  Add("Lee", "Ann", 0, "");
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  // Each run meets the disk-full fault, and the function key dismisses the box the way Enter does.
  for (const std::string key : {"{F1}", "{F10}"}) {
    Run("A{Enter}1F" + key + "PE");
    EXPECT_TRUE(Shown("NOT ENOUGH FREE DISK SPACE TO CREATE OUTPUT FILE:")) << key;
  }
  dos.ClearFaults();
  EXPECT_EQ(Count(Contents(printer_), "\x0f"), 2u) << "both runs went on to the printer";
}

TEST_F(PrintMenuTest, FunctionKeysAtTheMenuQuestionsLeaveTheMenu) {
  Add("Lee", "Ann", 0, "");
  // A function key at the first menu or at either directory question leaves the menu with that
  // key's code, and no print file is made.
  for (const std::string script : {"{F10}", "{F1}", "A{F10}", "A{Enter}{F1}"}) {
    Run(script);
    EXPECT_TRUE(t.con.KeyCode == kit::kKeyF10 || t.con.KeyCode == kit::kKeyF1) << script;
  }
  EXPECT_FALSE(std::filesystem::exists("ADDRESS.PRN"));
}

TEST_F(PrintMenuTest, MenuLettersRunLabelsAndTelephoneList) {
  const int32_t lee = Add("Lee", "Ann", 212, "5550123", "1 Main St", "Boston");
  // L with A, 1 and F sends labels to a file; T with Enter and F sends the telephone list to a
  // file. Printing a label raises its record's count to 1.
  Run("L{Enter}A1FT{Enter}FE");
  const std::string labels = Contents("LABEL.PRN");
  EXPECT_NE(labels.find("Ann Lee\r\n"), std::string::npos) << labels;
  EXPECT_EQ(Stored(lee).LabelCount, 1);
  const std::string phones = Contents("PHONE.PRN");
  EXPECT_NE(phones.find("TELEPHONE LIST"), std::string::npos) << phones;
  EXPECT_NE(phones.find("(212) 555-0123"), std::string::npos) << phones;
  EXPECT_EQ(Contents(printer_), "");
}

// The expected results of one dialogue script. The selection fields are checked only when chosen
// is true, and the range fields only when all is false.
struct DialogueCase {
  std::string script;
  bool chosen;
  bool all;
  char category;
  std::string low, high;
  int across;
  bool error_shown;
};

TEST_F(PrintMenuTest, LabelSelectionDialogue) {
  const std::vector<DialogueCase> cases = {
      {"A2", true, true, 0, "", "", 2, false},
      // Esc leaves no answer: the number across, then the first screen, again.
      {"A{Esc}3", true, true, 0, "", "", 3, false},
      {"{Esc}1A2", true, true, 0, "", "", 2, false},
      {"B1Asmith{Enter}smith{Enter}", true, false, 'A', "SMITH", "SMITH", 1, false},
      {"B3{Esc}Cny{Enter}ny{Enter}", true, false, 'C', "NY", "NY", 3, false},
      // Texts are compared, so '9' is above '10'; both values are asked again.
      {"B1E9{Enter}10{Enter}{Enter}1{Enter}10{Enter}", true, false, 'E', "1", "10", 1, true},
      {"B1Db{Enter}a{Enter}{Enter}a{Enter}b{Enter}", true, false, 'D', "A", "B", 1, true},
      {"{F10}", false, true, 0, "", "", 0, false},
      {"A{F1}", false, true, 0, "", "", 0, false},
      {"B2B{F10}", false, false, 'B', "", "", 2, false},
  };
  for (const auto& c : cases) {
    // Clearing the screens limits the error check to this case's screens.
    screens_.clear();
    t.keys.Script(c.script);
    // The dialogue is driven straight through a new session, without the menu.
    PrintSession session(app, printer_);
    LabelSelection selection;
    EXPECT_EQ(ChooseLabelSelection(session, selection), c.chosen) << c.script;
    EXPECT_EQ(t.keys.remaining(), 0u) << c.script;
    if (c.chosen) {
      EXPECT_EQ(selection.AllRecords, c.all) << c.script;
      EXPECT_EQ(selection.Across, c.across) << c.script;
      if (!c.all) {
        EXPECT_EQ(selection.Category, c.category) << c.script;
        EXPECT_EQ(selection.LowValue, c.low) << c.script;
        EXPECT_EQ(selection.HighValue, c.high) << c.script;
      }
    }
    // The error must appear exactly in the cases that expect it, and in no others.
    EXPECT_EQ(Shown(std::string(kLowHigherError)), c.error_shown) << c.script;
  }
}

}  // namespace
}  // namespace zant::reports

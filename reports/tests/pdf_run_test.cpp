// The reports of the print menu as PDF, run on the memory PC over a real
// list: labels on a sheet, cards, the directory and the telephone list as
// pages; the old file kept until the new one is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "host/testing/looking_keys.h"
#include "pdf/testing/poppler_tools.h"
#include "reports/cards.h"
#include "reports/directory.h"
#include "reports/labels.h"
#include "reports/labels_pdf.h"
#include "reports/layout_line.h"
#include "reports/phone_list.h"
#include "reports/printed_pages.h"
#include "reports/sheet_lines.h"
#include "reports/tests/print_run_fixture.h"
#include "sheets/sheet.h"
#include "tests/robustness/list_check.h"

namespace zant::reports {
namespace {

const sheets::Sheet& Sheet(const char* name) { return *sheets::FindSheet(sheets::Catalogue(), name); }

class PdfRunTest : public PrintRunTest {
 protected:
  void SetUp() override {
    PrintRunTest::SetUp();
    setenv("XDG_CONFIG_HOME", dir.File("conf").c_str(), 1);
    setenv("PAPERSIZE", "letter", 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PAPERSIZE");
    PrintRunTest::TearDown();
  }

  void Settings(const std::string& text) {
    std::filesystem::create_directories(dir.File("conf/zant"));
    std::ofstream(dir.File("conf/zant/sheets.conf")) << text;
  }

  int32_t AddAt(const std::string& last, const std::string& first, const std::string& zip) {
    const int32_t n = Add(last, first);
    data::ReadRecord(app.list, n);
    data::SetText(app.list.Record.ZipCode, zip);
    data::WriteRecord(app.list, n);
    return n;
  }

  bool Shown(const std::string& text) const { return t.Dump().find(text) != std::string::npos; }

  // Every screen the run waited on, for questions gone by its end.
  std::string RunLooking(const std::string& script, void (*report)(PrintSession&), std::string printer = "") {
    std::string screens;
    host::testing::LookingKeys looking(t.keys, [&] { screens += t.Dump(); });
    t.pc.keys = &looking;
    Run(script, report, std::move(printer));
    t.pc.keys = &t.keys;
    return screens;
  }

  void ExpectListSound() { EXPECT_EQ(robustness::CheckListFiles(dos, Base() + ".LST"), ""); }
};

// Seven addresses, their ZIP codes out of name order.
struct Person {
  const char* last;
  const char* first;
  const char* zip;
};
constexpr Person kSeven[] = {{"Adams", "Amy", "02110"}, {"Clark", "Cy", "80201"}, {"Davis", "Dee", "33101"},
                             {"Evans", "Eve", "98101"}, {"Green", "Gus", "12201"}, {"Hayes", "Hal", "85001"},
                             {"Jones", "Jo", "07101"}};

// A partly used sheet of 3x10 labels: the seven addresses in ZIP order
// from label 24, each in its cell, each counted once.
TEST_F(PdfRunTest, SevenLabelsInZipOrderFromLabel24) {
  Settings("print-files pdf\n");
  std::vector<int32_t> records;
  for (const Person& p : kSeven) records.push_back(AddAt(p.last, p.first, p.zip));
  const std::string screens = RunLooking("AF24{Enter}Z", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_NE(screens.find(StartLabelQuestion(Sheet("letter-3x10"))), std::string::npos);
  EXPECT_NE(screens.find(std::string(kOrderQuestion).substr(0, 40)), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("LABEL.PRN"));
  EXPECT_FALSE(std::filesystem::exists("LABEL.PDF.part"));

  const auto pages = pdf::testing::PageSizes("LABEL.PDF");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].width, 612, 0.5);
  EXPECT_NEAR(pages[0].height, 792, 0.5);
  EXPECT_EQ(pdf::testing::LastNamesByCell("LABEL.PDF", Sheet("letter-3x10"), 24),
            (std::vector<std::string>{"Adams", "Jones", "Green", "Davis", "Clark", "Hayes", "Evans"}));
  for (const int32_t n : records) {
    EXPECT_EQ(Stored(n).LabelCount, 1) << n;
    EXPECT_EQ(Stored(n).LastMailDate, 20260314) << n;
  }
  ExpectListSound();
}

// On a sheet the sheet decides the labels across: no question asks it,
// and the start question names the sheet. Where the output turns out not
// to be a PDF, it is asked after the destination.
TEST_F(PdfRunTest, TheSheetDecidesAndIsNamed) {
  Settings("print-files pdf\ndefault a4-5x13\n");
  AddAt("Adams", "Amy", "02110");
  const std::string screens = RunLooking("AF{Enter}N", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_EQ(screens.find("Across"), std::string::npos);
  EXPECT_NE(screens.find("START AT LABEL (1-65) OF THE FIRST a4-5x13 SHEET:"), std::string::npos);
  EXPECT_EQ(pdf::testing::LastNamesByCell("LABEL.PDF", Sheet("a4-5x13"), 1), std::vector<std::string>{"Adams"});

  Settings("");
  const std::string printed = RunLooking("AF2", PrintLabels, dir.File("printer.pdf"));
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_NE(printed.find(std::string(kAcrossQuestion)), std::string::npos);
  EXPECT_NE(FileText("LABEL.PRN").find("Amy Adams"), std::string::npos);
}

// A bad line of the settings, or a saved offset that would push labels off
// the page, stops the run before any PDF is written or label counted, and
// the screen names the file and the line.
TEST_F(PdfRunTest, BadSettingsStopTheRunBeforeCounting) {
  const int32_t adams = AddAt("Adams", "Amy", "02110");
  struct Case {
    const char* settings;
    const char* shown;
  };
  const Case cases[] = {
      {"print-files pdf\noffset letter-3x10 inf 0\n", "sheets.conf: line 2: an offset line is"},
      {"print-files pdf\nsheet big 100000 100000 1 1 10 10 0 0 10 10 label\n", "sheets.conf: line 2: big:"},
      {"print-files pdf\n\noffset letter-3x10 60 0\n", "sheets.conf: line 3: the offset 60,0 mm would push"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Settings(c.settings);
    const std::string screens = RunLooking("AF{Enter}", PrintLabels);
    EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
    EXPECT_NE(screens.find(c.shown), std::string::npos) << screens;
    EXPECT_NE(screens.find(std::string(kPrintFileFailedMessage)), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("LABEL.PDF"));
    EXPECT_FALSE(std::filesystem::exists("LABEL.PDF.part"));
    EXPECT_EQ(Stored(adams).LabelCount, 0);
  }
}

// A name too long for a small label even at the smallest size is cut at a
// word and named at the end of the run.
TEST_F(PdfRunTest, ACutLineIsNamedAtTheEnd) {
  Settings("print-files pdf\ndefault a4-5x13\n");
  AddAt("Montgomery-Worthington", "Alexandra Catherine", "02110");
  AddAt("Lee", "Al", "02111");
  const std::string screens = RunLooking("AF{Enter}N{Enter}", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_NE(screens.find(CutLabelsMessage(1)), std::string::npos) << screens;
  EXPECT_NE(screens.find(" Montgomery-Worthington "), std::string::npos);
  std::vector<std::string> words;
  for (const auto& w : pdf::testing::Words("LABEL.PDF")) words.push_back(w.text);
  EXPECT_EQ(words.front(), "Al");
  EXPECT_NE(std::find(words.begin(), words.end(), "Alexandra"), words.end());
  for (const std::string& w : words) EXPECT_NE(w, "Montgomery-Worthi") << "cut inside a word";
}

// Name order from label 1 on the sheet the settings name, with its saved
// offset; a start past the sheet is refused and asked again.
TEST_F(PdfRunTest, NameOrderOnTheSheetOfTheSettings) {
  Settings("print-files pdf\ndefault letter-2x10\n");
  for (const Person& p : kSeven) AddAt(p.last, p.first, p.zip);
  Run("AF21{Enter}{Enter}N", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_EQ(pdf::testing::LastNamesByCell("LABEL.PDF", Sheet("letter-2x10"), 1),
            (std::vector<std::string>{"Adams", "Clark", "Davis", "Evans", "Green", "Hayes", "Jones"}));
}

// ZANT_PRINTER asks for PDF: a file whose name ends in .pdf, or a command
// that takes the PDF. No test labels are offered and no printer codes go
// into the PDF.
TEST_F(PdfRunTest, ThePrinterTakesAPdf) {
  const int32_t adams = AddAt("Adams", "Amy", "02110");
  const std::string file = dir.File("labels.Pdf");
  const std::string piped = dir.File("piped.pdf");
  for (const std::string& printer : {file, "pdf|dd status=none of=" + piped}) {
    SCOPED_TRACE(printer);
    Run("AP{Enter}N", PrintLabels, printer);
    EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
    EXPECT_FALSE(Shown(std::string(kTestLabelsQuestion)));
    EXPECT_TRUE(Shown("LABELS Sent To The PRINTER"));
  }
  for (const std::string& pdf : {file, piped}) {
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << pdf;
    EXPECT_EQ(pdf::testing::LastNamesByCell(pdf, Sheet("letter-3x10"), 1), std::vector<std::string>{"Adams"});
  }
  EXPECT_FALSE(std::filesystem::exists("LABEL.PDF.part"));
  EXPECT_EQ(Stored(adams).LabelCount, 2);
}

// Without ZANT_PRINTER the default CUPS queue is reached the way it prints:
// a queue that prints PDF gets the labels as a PDF at their actual size, a
// raw queue the printer's own bytes.
TEST_F(PdfRunTest, TheDefaultQueueIsReachedTheWayItPrints) {
  AddAt("Adams", "Amy", "02110");
  const std::string bin = dir.File("bin");
  std::filesystem::create_directories(bin);
  const auto script = [&](const std::string& name, const std::string& body) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
  };
  unsetenv("ZANT_PRINTER");
  script("lpstat", "echo 'system default destination: office'\n");
  script("lp", "echo \"$@\" > " + dir.File("lp.args") + "\ncat > " + dir.File("lp.job") + "\n");
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  struct Case {
    std::string model;
    std::string keys;
    std::string job_starts;
    std::string args;
  } cases[] = {
      {"Generic PDF Printer", "AP{Enter}N", "%PDF-", "-o media=Letter -o print-scaling=none -t ZANT labels"},
      {"Local Raw Printer", "A1PN", "\x12\x1bP", "-o raw -t ZANT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    script("lpoptions", "echo \"copies=1 printer-make-and-model='" + c.model + "' printer-state=3\"\n");
    Run(c.keys, PrintLabels, PrintSession::PrinterSetting());
    EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
    EXPECT_TRUE(FileText("lp.job").starts_with(c.job_starts));
    EXPECT_TRUE(FileText("lp.args").starts_with(c.args)) << FileText("lp.args");
  }
  setenv("PATH", path.c_str(), 1);
}

// A single label from browse is printer bytes: a printer that takes PDF
// refuses it plainly, and neither the PDF file nor the record changes.
TEST_F(PdfRunTest, OneLabelIsNotAppendedToAPdf) {
  const int32_t adams = AddAt("Adams", "Amy", "02110");
  const std::string file = dir.File("labels.pdf");
  { std::ofstream(file) << "%PDF-1.5 old"; }
  for (const std::string& printer : {file, std::string("pdf|true")}) {
    SCOPED_TRACE(printer);
    data::ReadRecord(app.list, adams);
    t.keys.Script("{Enter}");
    std::string screens;
    host::testing::LookingKeys looking(t.keys, [&] { screens += t.Dump(); });
    t.pc.keys = &looking;
    PrintSession session(app, printer);
    EXPECT_FALSE(PrintOneLabel(session));
    t.pc.keys = &t.keys;
    EXPECT_NE(screens.find(std::string(kPrinterFailedMessage)), std::string::npos);
    EXPECT_NE(screens.find("the printer takes PDF"), std::string::npos);
  }
  EXPECT_EQ(FileText("labels.pdf"), "%PDF-1.5 old");
  EXPECT_EQ(Stored(adams).LabelCount, 0);
}

// An old LABEL.PDF: "N" keeps it; a PDF that cannot be written whole
// keeps it too, says so, and counts nothing; F1 during the run the same.
TEST_F(PdfRunTest, TheOldPdfStaysUntilTheNewOneIsComplete) {
  Settings("print-files pdf\n");
  const int32_t adams = AddAt("Adams", "Amy", "02110");
  { std::ofstream("LABEL.PDF") << "old"; }
  const std::string screens = RunLooking("AFN", PrintLabels);
  EXPECT_NE(screens.find("Output File 'LABEL.PDF' Already Exists! Overwrite? (Y/N):"), std::string::npos);
  EXPECT_EQ(FileText("LABEL.PDF"), "old");

  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, true});
  const std::string failed = RunLooking("AFY{Enter}N{Enter}", PrintLabels);
  dos.ClearFaults();
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_NE(failed.find(std::string(kPrintFileFailedMessage)), std::string::npos);
  EXPECT_EQ(FileText("LABEL.PDF"), "old");

  KeyDuringRun f1(t, "LABELS Sent To", host::Key{0, 59});
  t.pc.keys = &f1;
  Run("AFY{Enter}N", PrintLabels);
  t.pc.keys = &t.keys;
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF1);
  EXPECT_EQ(FileText("LABEL.PDF"), "old");

  EXPECT_FALSE(std::filesystem::exists("LABEL.PDF.part"));
  EXPECT_EQ(Stored(adams).LabelCount, 0);
  ExpectListSound();
}

// A link left where the PDF is written first is dropped, never followed:
// the file it leads to stays as it was.
TEST_F(PdfRunTest, ALinkAtThePartialNameIsNotFollowed) {
  Settings("print-files pdf\n");
  const int32_t adams = AddAt("Adams", "Amy", "02110");
  { std::ofstream("precious.txt") << "keep me"; }
  std::filesystem::create_symlink("precious.txt", "LABEL.PDF.part");
  Run("AF{Enter}N", PrintLabels);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  EXPECT_EQ(FileText("precious.txt"), "keep me");
  EXPECT_EQ(pdf::testing::LastNamesByCell("LABEL.PDF", Sheet("letter-3x10"), 1), std::vector<std::string>{"Adams"});
  EXPECT_EQ(Stored(adams).LabelCount, 1);
}

TEST_F(PdfRunTest, CardsOnCardStock) {
  Settings("print-files pdf\n");
  AddAt("Adams", "Amy", "02110");
  AddAt("Brown", "Bo", "02111");
  Run("RF", PrintCards);
  EXPECT_TRUE(Shown("ROLODEX Cards Sent To 'CARDS.PDF'"));
  const auto pages = pdf::testing::PageSizes("CARDS.PDF");
  ASSERT_EQ(pages.size(), 1u);
  std::string text;
  for (const pdf::testing::Word& w : pdf::testing::Words("CARDS.PDF")) text += w.text + " ";
  EXPECT_NE(text.find("Adams, Amy"), std::string::npos) << text;
  EXPECT_NE(text.find("Brown, Bo"), std::string::npos) << text;
}

// The words of each page, blanks run together: pdftotext sets the columns
// out again with blanks of its own.
std::vector<std::vector<std::string>> PageLines(const std::vector<std::string>& pages) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& page : pages) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
      line = std::regex_replace(line, std::regex(" +"), " ");
      line = std::regex_replace(line, std::regex("^ | $"), "");
      if (!line.empty()) lines.push_back(line);
    }
    if (!lines.empty()) out.push_back(lines);
  }
  return out;
}

// The printed report's pages: parted by form feeds, or by `page_break`.
std::vector<std::string> PrintedPages(const std::string& bytes, const std::string& page_break) {
  std::vector<std::string> pages(1);
  for (const std::string& line : SplitLines(bytes)) {
    std::string text = line;
    const bool feed = text.find('\f') != std::string::npos;
    if (feed) pages.emplace_back();
    pages.back() += PrintedLineText(text) + "\n";
    if (!page_break.empty() && line.find(page_break) != std::string::npos && pages.back().size() > 1 + line.size()) {
      const std::string heading = pages.back().substr(pages.back().size() - text.size() - 1);
      pages.back().resize(pages.back().size() - heading.size());
      pages.push_back(heading);
    }
  }
  return pages;
}

// The directory and the telephone list: the same text lines, page for
// page, as the printed report (accented letters as Unicode).
TEST_F(PdfRunTest, DirectoryAndTelephoneListKeepTheirPages) {
  for (int i = 0; i < 70; ++i) AddAt("Name" + std::to_string(100 + i), i == 3 ? "Ren\x82" : "Al", "02110");
  struct Case {
    const char* print_file;
    void (*report)(PrintSession&);
    const char* page_heading;  // where a page starts without a form feed
    size_t pages;
  };
  const Case cases[] = {
      {"ADDRESS", [](PrintSession& s) { PrintDirectory(s, '2'); }, "", 5},
      {"PHONE", PrintPhoneList, "TELEPHONE LIST", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print_file);
    Settings("");
    Run("F", c.report);
    Settings("print-files pdf\n");
    Run("F", c.report);
    EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
    const std::string pdf = std::string(c.print_file) + ".PDF";
    const auto printed = PageLines(PrintedPages(FileText(std::string(c.print_file) + ".PRN"), c.page_heading));
    const auto shown = PageLines(pdf::testing::LayoutPages(pdf));
    EXPECT_EQ(shown.size(), c.pages);
    EXPECT_EQ(shown, printed);
    EXPECT_NE(FileText(pdf).size(), 0u);
    bool accented = false;
    for (const auto& page : shown)
      for (const std::string& line : page) accented = accented || line.find("René") != std::string::npos;
    EXPECT_TRUE(accented);
  }
}

// As the printer sets them: directory entries condensed (17.14 characters
// an inch), headings, separators and the telephone list at 10, pitch codes
// taking no column, and a printed page's 66 lines spread over the paper.
TEST_F(PdfRunTest, PrintedPagesKeepThePrintersColumns) {
  for (int i = 0; i < 70; ++i) AddAt("Name" + std::to_string(100 + i), "Al", "02110");
  Settings("print-files pdf\n");
  const pdf::PageGeometry g = pdf::GeometryOf(ReportPageFormat("letter"));
  using pdf::testing::kPointsPerMm;
  const auto mm = [](double points) { return points / kPointsPerMm; };

  Run("F", [](PrintSession& s) { PrintDirectory(s, '1'); });
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  const auto directory = pdf::testing::Words("ADDRESS.PDF");
  int ids = 0, separators = 0;
  for (size_t i = 0; i < directory.size(); ++i) {
    const auto& w = directory[i];
    if (w.text == "PRINTED:") {
      EXPECT_NEAR(mm(w.x_min), g.left, 0.3);
    }
    if (w.text == std::string(78, '=')) {
      EXPECT_NEAR(mm(w.x_min), g.left, 0.3);
      EXPECT_NEAR(mm(w.x_max - w.x_min), 78 * g.column, 0.5);
      ++separators;
    }
    // "Name100," "Al" then the ID's digits at column 34, condensed.
    if (w.text == "Al" && i + 1 < directory.size()) {
      EXPECT_NEAR(mm(directory[i + 1].x_min), g.left + 33 * g.condensed, 0.3) << directory[i + 1].text;
      ++ids;
    }
  }
  EXPECT_EQ(ids, 70);
  EXPECT_EQ(separators, 2);

  Run("F", PrintPhoneList);
  EXPECT_EQ(t.keys.remaining(), 0u) << t.Dump();
  const auto phones = pdf::testing::Words("PHONE.PDF");
  std::vector<double> entry_tops;
  for (size_t i = 0; i < phones.size(); ++i) {
    const auto& w = phones[i];
    if (w.text == "TELEPHONE") {
      EXPECT_NEAR(mm(w.x_min), g.left, 0.3);
    }
    if (w.text == "(---)" && w.page == 0 && mm(w.x_min) < g.left + 40 * g.column) {
      EXPECT_NEAR(mm(w.x_min), g.left + 33 * g.column, 0.3);
      entry_tops.push_back(mm(w.y_min));
    }
  }
  // Page 1: an empty line, the heading's 3 lines and 60 entries.
  ASSERT_EQ(entry_tops.size(), 60u);
  EXPECT_NEAR(entry_tops[1] - entry_tops[0], g.line, 0.05);
  EXPECT_NEAR(entry_tops.back() - entry_tops.front(), 59 * g.line, 0.1);
  EXPECT_GT(entry_tops.back(), 0.9 * 279.4 - 20);
}

}  // namespace
}  // namespace zant::reports

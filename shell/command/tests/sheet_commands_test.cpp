/*
 * Runs the labels, cards, envelopes and sheets commands end to end through RunCommand and checks
 * what they leave behind. Each test starts in a scratch directory where SetUp has imported the
 * ten-address CSV as the CLUB list. The PDF is read back through the poppler test helpers, and the
 * list file is read back as raw fixed-length records. Records lets a test compare every record
 * byte for byte before and after a run, so it can prove that only due records were counted, each
 * exactly once. Settings go under an XDG_CONFIG_HOME inside the scratch directory, so saved
 * offsets and sheets.conf lines start empty in each test. Faults injected through the Dos object
 * show that stopped or unconfirmed runs still leave every record whole.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "data/address_file.h"
#include "data/list_lock.h"
#include "host/memory/fake_time.h"
#include "host/testing/every_change.h"
#include "host/testing/scratch_dir.h"
#include "index/list/list_indexes.h"
#include "pdf/testing/poppler_tools.h"
#include "sheets/geometry.h"
#include "shell/command/command_line.h"
#include "tests/robustness/list_check.h"

namespace zant::shell {
namespace {

using pdf::testing::kPointsPerMm;
using pdf::testing::Word;

// Ten addresses; the three last mailed in December are not due again.
constexpr std::string_view kClub =
    "Last Name,First Name,Street,City,State,ZIP,Last Mailed,Label Count\r\n"
    "Adams,Amy,1 Elm St,Boston,MA,02110,,0\r\n"
    "Baker,Ben,2 Oak Ave,Austin,TX,73301,2026-12-01,4\r\n"
    "Clark,Cy,3 Pine Rd,Denver,CO,80201,,2\r\n"
    "Davis,Dee,4 Ash Ln,Miami,FL,33101,2025-01-05,1\r\n"
    "Evans,Eve,5 Fir Ct,Seattle,WA,98101,,0\r\n"
    "Foster,Fay,6 Yew Way,Chicago,IL,60601,2026-12-02,9\r\n"
    "Green,Gus,7 Elm St,Albany,NY,12201,,0\r\n"
    "Hayes,Hal,8 Oak Ave,Phoenix,AZ,85001,,0\r\n"
    "Irwin,Ivy,9 Bay Rd,Dallas,TX,75201,2026-12-03,3\r\n"
    "Jones,Jo,10 Cove St,Newark,NJ,07101,,0\r\n";

// Fixture shared by every test: a fresh scratch directory, the CLUB list imported from kClub, US
// letter as the paper, and a fake clock whose day is what counting writes into LastMailDate.
class SheetCommandsTest : public host::testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // Pointing the config home into the scratch directory makes sheets.conf land in
    // dir_/conf/zant, where tests read and write it; the final 1 overwrites any value already in
    // the environment.
    setenv("XDG_CONFIG_HOME", (dir_ / "conf").c_str(), 1);
    // With letter paper the default sheet is letter-3x10, which the messages checked in several
    // tests name when no --sheet is given.
    setenv("PAPERSIZE", "letter", 1);
    Write(dir_ / "club.csv", std::string(kClub));
    // A failed import is fatal in SetUp, so no test body runs against a missing CLUB list.
    ASSERT_EQ(Run({"import", "CLUB", "club.csv"}), kCommandOk) << err_.str();
  }
  void TearDown() override {
    // Both variables are removed so a later test does not inherit paths into a directory that
    // TearDown deletes.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PAPERSIZE");
    ScratchDir::TearDown();
  }

  // Both streams are cleared first, so err_ and out_ hold only this command's output; in_ stays
  // empty, so no command gets any input.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunCommand(args, dos_, time_, {in_, out_, err_});
  }

  // The list's records by record number (index 0 is record 1, the header).
  std::vector<data::AddressRecord> Records(const std::string& list = "CLUB.LST") {
    // Index 0 is the header record, which is why the loops that compare records start at 1.
    std::vector<data::AddressRecord> records;
    const std::string bytes = Read(dir_ / list);
    // Only whole records are decoded; trailing bytes shorter than kRecordLength are dropped, so a
    // file of two and a half records yields two.
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      // DecodeRecord takes unsigned bytes, so the string's chars are viewed as uint8_t over
      // exactly one record's length.
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      records.push_back(data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength)));
    }
    return records;
  }

  // The name field is fixed width, so its padding spaces are trimmed before it is compared with
  // names such as "Baker" or used in trace output.
  static std::string LastName(const data::AddressRecord& r) { return data::TrimSpaces(data::FieldBytes(r.LastName)); }

  // start is the sheet's label number where the run began, so the helper can map each cell back to
  // the order of the run.
  static std::vector<std::string> NamesByCell(const std::string& pdf, const sheets::Sheet& sheet, int start) {
    return pdf::testing::LastNamesByCell(pdf, sheet, start);
  }

  host::Dos dos_;
  host::FakeTime time_{host::DateTime{2026, 12, 13, 9, 0, 0, 0}};
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// FindSheet's result is dereferenced unchecked, so the name must be in the catalogue.
const sheets::Sheet& Sheet(const char* name) { return *sheets::FindSheet(sheets::Catalogue(), name); }

// A partly used sheet of 3x10 labels: the next seven addresses due, in ZIP
// order, from label 24 on; each counted once in its record and no other
// record changed.
TEST_F(SheetCommandsTest, SevenLabelsInZipOrderFromLabel24) {
  // Snapshot of every record before the run, so each one can be checked afterwards against exactly
  // what counting should change.
  const std::vector<data::AddressRecord> before = Records();
  // The three records last mailed after the cutoff drop out, which leaves seven. Starting at label
  // 24 of a 30-label sheet leaves labels 24 to 30, exactly seven, so the run fits on one sheet.
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "letter-3x10", "--start", "24", "--order", "zip",
                 "--not-mailed-since", "2026-11-01", "-o", "next.pdf"}),
            kCommandOk)
      << err_.str();
  EXPECT_NE(err_.str().find("7 labels on 1 sheet of letter-3x10 from label 24"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("7 counted"), std::string::npos);

  const auto pages = pdf::testing::PageSizes("next.pdf");
  ASSERT_EQ(pages.size(), 1u);
  // 612 by 792 points is US letter, 8.5 by 11 inches at 72 points per inch.
  EXPECT_NEAR(pages[0].width, 612, 0.5);
  EXPECT_NEAR(pages[0].height, 792, 0.5);
  // Sorted by ZIP, Adams has the lowest code and Evans the highest; the helper reads the names
  // from cell 24 onward.
  EXPECT_EQ(NamesByCell("next.pdf", Sheet("letter-3x10"), 24),
            (std::vector<std::string>{"Adams", "Jones", "Green", "Davis", "Clark", "Hayes", "Evans"}));
  // Each address selected here gives eight words: first name, last name, street number, two street
  // words, city, state and ZIP.
  EXPECT_EQ(pdf::testing::Words("next.pdf").size(), 7u * 8);

  const std::vector<data::AddressRecord> after = Records();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 1; i < after.size(); ++i) {
    SCOPED_TRACE(LastName(after[i]));
    // Records with an empty Last Mailed must decode below the cutoff to count as due; the seven
    // expected names rely on it.
    const bool due = before[i].LastMailDate < 20261101;
    data::AddressRecord expected = before[i];
    if (due) {
      expected.LastMailDate = 20261213;
      expected.LabelCount = static_cast<int16_t>(before[i].LabelCount + 1);
    }
    // Comparing the encoded bytes checks every field, so any change beyond the date and the count
    // fails.
    EXPECT_EQ(data::EncodeRecord(after[i]), data::EncodeRecord(expected));
  }
  // Counts change no key: the indexes stay trusted.
  EXPECT_TRUE(index::StampsAgree(dos_, index::FileNamesOf("CLUB")));
  // An empty string from CheckListFiles means it found nothing wrong with the list's files.
  EXPECT_EQ(robustness::CheckListFiles(dos_, "CLUB.LST"), "");
}

// Stopped at any change (the PDF taking its name, any count written), every
// record is whole: as it was or counted once; a count is never written
// without its PDF, and a run that says it is done counted every label.
TEST_F(SheetCommandsTest, ARunStoppedAnywhereLeavesEveryRecordWholeAndCountedAtMostOnce) {
  // The raw list bytes are kept so prepare can restore them exactly before each attempt.
  const std::string list = Read(dir_ / "CLUB.LST");
  const std::vector<data::AddressRecord> before = Records();
  int status = 0;
  host::testing::WorkUnderFaults run;
  // Every attempt starts from the same list and with no due.pdf, so each cut point's check sees
  // only what that one run did.
  run.prepare = [&] {
    Write(dir_ / "CLUB.LST", list);
    std::filesystem::remove(dir_ / "due.pdf");
  };
  run.run = [&](const host::Fault* fault) {
    // A null fault is a run without any fault injected.
    if (fault != nullptr) dos_.InjectFault(*fault);
    status = Run({"labels", "CLUB", "--not-mailed-since", "2026-11-01", "-o", "due.pdf"});
  };
  run.probe = "club.csv";
  run.single_faults = false;
  // Every block of the PDF is a change of its own.
  run.most_changes = 400;
  // Called at each cut point. Whatever the run managed to finish, the list must satisfy every rule
  // below.
  run.check = [&](const host::testing::CutPoint& point) {
    SCOPED_TRACE(point.where);
    const std::vector<data::AddressRecord> after = Records();
    ASSERT_EQ(after.size(), before.size());
    int counted = 0;
    for (size_t i = 1; i < after.size(); ++i) {
      // once is the record as a single count would leave it: today's day and one more label.
      data::AddressRecord once = before[i];
      once.LastMailDate = 20261213;
      once.LabelCount = static_cast<int16_t>(before[i].LabelCount + 1);
      const bool same = data::EncodeRecord(after[i]) == data::EncodeRecord(before[i]);
      const bool due = before[i].LastMailDate < 20261101;
      // A record is either unchanged, or it was due and is counted exactly once; a record counted
      // twice, half written, or changed though not due fails here.
      EXPECT_TRUE(same || (due && data::EncodeRecord(after[i]) == data::EncodeRecord(once))) << LastName(after[i]);
      // counted tallies the records that differ from before, which can only be the counted ones.
      counted += !same;
    }
    if (counted > 0) {
      // A count is never written before its PDF has its final name.
      EXPECT_TRUE(Exists(dir_ / "due.pdf"));
    }
    // Counts written whose commit failed are said, not claimed as done.
    const bool unconfirmed = err_.str().find("the disk did not confirm them") != std::string::npos;
    // Seven records are due. A run reports success, or says the disk did not confirm, exactly when
    // all seven are counted: a partial count that reports success fails, and so does a full count
    // that reports failure without saying why.
    EXPECT_EQ(status == kCommandOk || unconfirmed, counted == 7) << err_.str();
    if (unconfirmed) {
      EXPECT_EQ(status, kCommandIncomplete);
    }
    // No cut may be reported as a bad command line, since the arguments never change.
    EXPECT_NE(status, kCommandUsage);
    EXPECT_EQ(robustness::CheckListFiles(dos_, "CLUB.LST"), "");
  };
  host::testing::RunAtEveryChange(dos_, run);
  // A PDF that cannot take its name is taken away and counts nothing.
  Write(dir_ / "CLUB.LST", list);
  std::filesystem::remove(dir_ / "due.pdf");
  // The first rename fails; the checks below show the PDF's .part file being renamed to due.pdf.
  dos_.InjectFault({host::FaultOp::kRename, 1, host::FaultKind::kIoError, false});
  EXPECT_EQ(Run({"labels", "CLUB", "-o", "due.pdf"}), kCommandFailed);
  dos_.ClearFaults();
  EXPECT_NE(err_.str().find("due.pdf: Input/output error"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("nothing was counted"), std::string::npos) << err_.str();
  // Neither the final name nor the .part file may be left behind once the rename fails.
  EXPECT_FALSE(Exists(dir_ / "due.pdf"));
  EXPECT_FALSE(Exists(dir_ / "due.pdf.part"));
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
}

// Counts the disk does not confirm are written all the same, but the
// command says so and does not report success.
TEST_F(SheetCommandsTest, CountsTheDiskDoesNotConfirmAreSaid) {
  const std::string list = Read(dir_ / "CLUB.LST");
  const std::vector<data::AddressRecord> before = Records();
  // said records whether any nth commit failure reached the counts' commit.
  bool said = false;
  // The PDF is flushed first; one of the next commits is the counts'.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    Write(dir_ / "CLUB.LST", list);
    std::filesystem::remove(dir_ / "all.pdf");
    // Only the nth commit fails. Runs where that commit was not the counts' one skip the checks
    // below, because their message does not name the counts.
    dos_.InjectFault({host::FaultOp::kCommit, nth, host::FaultKind::kIoError, false});
    const int status = Run({"labels", "CLUB", "-o", "all.pdf"});
    dos_.ClearFaults();
    if (err_.str().find("the label counts were written but the disk did not confirm them") == std::string::npos) {
      continue;
    }
    said = true;
    EXPECT_EQ(status, kCommandIncomplete);
    // Without --not-mailed-since all ten records are selected, so all ten are reported as counted.
    EXPECT_NE(err_.str().find("10 counted in their records"), std::string::npos) << err_.str();
    const std::vector<data::AddressRecord> after = Records();
    ASSERT_EQ(after.size(), before.size());
    // Even though the commit was not confirmed, every record already carries one more label.
    for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i].LabelCount, before[i].LabelCount + 1);
  }
  // At least one nth from 1 to 4 must have hit the counts' commit, or the test proved nothing.
  EXPECT_TRUE(said) << "no run met a failed commit of its counts";
}

TEST_F(SheetCommandsTest, APreviewChangesNothing) {
  const std::string list = Read(dir_ / "CLUB.LST");
  // The .NAM file is compared too, so a preview must leave it as well as the list byte for byte
  // unchanged.
  const std::string names = Read(dir_ / "CLUB.NAM");
  ASSERT_EQ(Run({"labels", "CLUB", "--no-count", "-o", "preview.pdf"}), kCommandOk) << err_.str();
  EXPECT_NE(err_.str().find("10 labels on 1 sheet of letter-3x10 from label 1"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("(not counted)"), std::string::npos);
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
  EXPECT_EQ(Read(dir_ / "CLUB.NAM"), names);
  // Without --order or --select the ten names come out as Adams to Jones, starting in cell 1.
  EXPECT_EQ(NamesByCell("preview.pdf", Sheet("letter-3x10"), 1),
            (std::vector<std::string>{"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Green", "Hayes", "Irwin",
                                      "Jones"}));
}

// Labels run on to the next sheet; the selection is the print menu's.
TEST_F(SheetCommandsTest, PagesAndSelections) {
  // One run per case: the extra options, the PDF page count they must give, and the last names in
  // cell order from the start label.
  struct Case {
    std::vector<std::string> options;
    size_t pages;
    std::vector<std::string> names;
  };
  // Checked by case: a4-2x4 holds 8 labels, so starting at 5 fits 4 and puts the other 6 on a
  // second page; starting at 8 fits one of the two TX addresses; the lower-case range c..e still
  // selects Clark, Davis and Evans; the dated case keeps the record mailed before the cutoff and
  // drops the three mailed after; ..B picks the cities Austin, Albany and Boston.
  const Case cases[] = {
      {{"--sheet", "a4-2x4", "--start", "5"}, 2, {"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Green", "Hayes", "Irwin", "Jones"}},
      {{"--sheet", "a4-2x4", "--start", "8", "--select", "State=TX..TX"}, 2, {"Baker", "Irwin"}},
      {{"--sheet", "letter-2x5", "--select", "Last Name=c..e"}, 1, {"Clark", "Davis", "Evans"}},
      // A ZIP code longer than HIGH is above it: 80201 is not in 7..8.
      {{"--sheet", "letter-2x5", "--select", "ZIP=7..8", "--order", "zip"}, 1, {"Baker", "Irwin"}},
      {{"--sheet", "letter-2x5", "--select", "ZIP=0..99999", "--order", "zip", "--not-mailed-since", "01/01/26"}, 1,
       {"Adams", "Jones", "Green", "Davis", "Clark", "Hayes", "Evans"}},
      {{"--sheet", "letter-2x5", "--select", "City=..B"}, 1, {"Adams", "Baker", "Green"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"labels", "CLUB", "--no-count", "-o", "out.pdf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The last option tells the cases apart in failure output.
    SCOPED_TRACE(c.options.back());
    ASSERT_EQ(Run(args), kCommandOk) << err_.str();
    EXPECT_EQ(pdf::testing::PageSizes("out.pdf").size(), c.pages);
    // Every case begins with --sheet NAME, so options[1] is always the sheet name.
    const sheets::Sheet& sheet = Sheet(c.options[1].c_str());
    // A start label is taken only where the second option is --start; otherwise the run began at
    // label 1.
    const int start = c.options[2] == "--start" ? std::stoi(c.options[3]) : 1;
    EXPECT_EQ(NamesByCell("out.pdf", sheet, start), c.names);
  }
}

TEST_F(SheetCommandsTest, AccentedNamesComeOutAsTheirLetters) {
  // This CSV has only three columns, so each label has just a name line and a city.
  Write(dir_ / "more.csv", "Last Name,First Name,City\r\nMüller,Zoë,Zürich\r\nÅngström,Éric,Malmö\r\n");
  ASSERT_EQ(Run({"import", "MORE", "more.csv"}), kCommandOk) << err_.str();
  ASSERT_EQ(Run({"labels", "MORE", "--no-count", "-o", "more.pdf"}), kCommandOk) << err_.str();
  std::vector<std::string> texts;
  for (const Word& w : pdf::testing::Words("more.pdf")) texts.push_back(w.text);
  // The words come out as the same letters as in the CSV, in label order: first name, last name,
  // city.
  EXPECT_EQ(texts, (std::vector<std::string>{"Zoë", "Müller", "Éric", "Ångström", "Zürich", "Malmö"}));
  // Each font must be embedded so the accented letters print without fonts on the printer.
  for (const auto& font : pdf::testing::Fonts("more.pdf")) EXPECT_TRUE(font.embedded) << font.name;
}

TEST_F(SheetCommandsTest, CardsKeepTheCardLayout) {
  // A..B selects Adams and Baker, hence two cards.
  ASSERT_EQ(Run({"cards", "CLUB", "--select", "Last Name=A..B", "-o", "cards.pdf"}), kCommandOk) << err_.str();
  EXPECT_NE(err_.str().find("2 cards on 1 sheet of letter-rolodex"), std::string::npos) << err_.str();
  const std::vector<Word> words = pdf::testing::Words("cards.pdf");
  ASSERT_FALSE(words.empty());
  // Line 1: "Adams, Amy" and the ID at column 33.
  EXPECT_EQ(words[0].text, "Adams,");
  EXPECT_EQ(words[1].text, "Amy");
  // Every word ends inside the card it starts in.
  const sheets::Sheet& sheet = Sheet("letter-rolodex");
  for (const Word& w : words) {
    int cards = 0;
    for (int n = 0; n < 2; ++n) {
      // Card boxes come in millimetres and are scaled by kPointsPerMm to the PDF's points.
      const sheets::Cell cell = sheets::CellOfLabel(sheet, 1, n, {});
      const double left = cell.x * kPointsPerMm, top = cell.y * kPointsPerMm;
      if (w.x_min < left || w.x_min > left + cell.width * kPointsPerMm || w.y_min < top ||
          w.y_min > top + cell.height * kPointsPerMm) {
        continue;
      }
      ++cards;
      EXPECT_LE(w.x_max, (cell.x + cell.width) * kPointsPerMm + 0.5) << w.text;
      EXPECT_LE(w.y_max, (cell.y + cell.height) * kPointsPerMm + 0.5) << w.text;
    }
    // A count other than 1 means the word fell outside both cards.
    EXPECT_EQ(cards, 1) << w.text;
  }
  // Every font's name must contain Mono.
  for (const auto& font : pdf::testing::Fonts("cards.pdf")) EXPECT_NE(font.name.find("Mono"), std::string::npos);
}

TEST_F(SheetCommandsTest, TheSavedOffsetMovesEveryLabel) {
  // plain.pdf is the calibration page with no offset, the base for measuring moved.pdf.
  ASSERT_EQ(Run({"labels", "--sheet", "a4-3x7", "--calibrate", "-o", "plain.pdf"}), kCommandOk) << err_.str();
  ASSERT_EQ(Run({"labels", "--sheet", "a4-3x7", "--offset", "1.5,-0.75", "--save-offset", "--calibrate", "-o",
                 "moved.pdf"}),
            kCommandOk)
      << err_.str();
  // The saved line keeps two decimals for each offset.
  EXPECT_NE(Read(dir_ / "conf/zant/sheets.conf").find("offset a4-3x7 1.50 -0.75"), std::string::npos);
  // labels.pdf uses the saved offset while still.pdf overrides it with 0,0, so their words differ
  // by exactly the saved offset.
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "a4-3x7", "--no-count", "-o", "labels.pdf"}), kCommandOk);
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "a4-3x7", "--no-count", "--offset", "0,0", "-o", "still.pdf"}),
            kCommandOk);
  // The calibration page states its offset in words; its cell numbers and
  // every word of the labels move.
  for (const bool calibration : {true, false}) {
    // The rulers along the top and left edges measure the page: they stay.
    // The legend says the offset in words.
    const auto off_the_rulers = [calibration](std::vector<Word> words) {
      std::erase_if(words, [calibration](const Word& w) {
        return calibration && (w.y_min < 10 * kPointsPerMm || w.x_min < 11 * kPointsPerMm ||
                               w.text.find_first_not_of("0123456789") != std::string::npos);
      });
      return words;
    };
    const std::vector<Word> plain = off_the_rulers(pdf::testing::Words(calibration ? "plain.pdf" : "still.pdf"));
    const std::vector<Word> moved = off_the_rulers(pdf::testing::Words(calibration ? "moved.pdf" : "labels.pdf"));
    ASSERT_EQ(plain.size(), moved.size());
    int compared = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (calibration && plain[i].text.find_first_not_of("0123456789") != std::string::npos) continue;
      EXPECT_EQ(moved[i].text, plain[i].text);
      // Each kept word must move by the saved offset, 1.5 mm across and -0.75 mm down, within 0.05
      // points.
      EXPECT_NEAR(moved[i].x_min - plain[i].x_min, 1.5 * kPointsPerMm, 0.05) << plain[i].text;
      EXPECT_NEAR(moved[i].y_min - plain[i].y_min, -0.75 * kPointsPerMm, 0.05) << plain[i].text;
      ++compared;
    }
    // a4-3x7 has 21 cells, hence at least 21 numbers; ten labels of eight words give at least 80
    // words.
    EXPECT_GE(compared, calibration ? 21 : 80);
  }
  ASSERT_EQ(Run({"sheets"}), kCommandOk);
  // The sheets command shows the offset with one decimal, so -0.75 appears as -0.8.
  EXPECT_NE(out_.str().find("1.5,-0.8"), std::string::npos) << out_.str();
}

// A refused offset changes nothing: no PDF, no sheets.conf, no count; it
// says why. The ones a sheet takes are used, saved and counted.
TEST_F(SheetCommandsTest, OffsetsAreFiniteAndKeepTheLabelsOnThePage) {
  std::filesystem::create_directories(dir_ / "conf/zant");
  // The comment line and an offset for another sheet are there to show a refused run leaves them
  // exactly as they were.
  const std::string conf = "# mine\noffset a4-2x8 1.00 1.00\n";
  Write(dir_ / "conf/zant/sheets.conf", conf);
  const std::string list = Read(dir_ / "CLUB.LST");
  struct Case {
    const char* offset;
    const char* said;
  };
  // Each refused value goes with the words the error must contain. 60 lies outside a4-3x7's DX
  // range of -9.70 to 9.72, and "1,5" is refused because it may be one number with a decimal
  // comma.
  const Case refused[] = {
      {"inf,0", "finite"},
      {"nan,0", "finite"},
      {"0,-inf", "finite"},
      {"1e9,0", "finite"},
      {"60,0", "the offset 60,0 mm would push the labels' text off the page: a4-3x7 takes DX from -9.70 to 9.72"},
      {"0,-17.0", "would push"},
      {"1,5", "may be one number with a decimal comma"},
      {"1,5,0,5", "more than one comma"},
  };
  for (const Case& c : refused) {
    // --offset and --adjust must refuse each value the same way.
    for (const char* option : {"--offset", "--adjust"}) {
      SCOPED_TRACE(std::string(option) + " " + c.offset);
      EXPECT_EQ(Run({"labels", "CLUB", "--sheet", "a4-3x7", option, c.offset, "--save-offset", "-o", "off.pdf"}),
                kCommandUsage);
      EXPECT_NE(err_.str().find(c.said), std::string::npos) << err_.str();
      EXPECT_FALSE(Exists(dir_ / "off.pdf"));
      EXPECT_EQ(Read(dir_ / "conf/zant/sheets.conf"), conf);
      EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
    }
  }
  // -9.7 sits at the lower end of the DX range and is accepted, so the range includes its bound.
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "a4-3x7", "--offset", "-9.7,16.6", "--save-offset", "-o", "off.pdf"}),
            kCommandOk)
      << err_.str();
  // The new line is appended after the existing lines, which stay unchanged.
  EXPECT_EQ(Read(dir_ / "conf/zant/sheets.conf"), conf + "offset a4-3x7 -9.70 16.60\n");
  EXPECT_NE(err_.str().find("10 counted"), std::string::npos) << err_.str();
}

// --adjust adds to the saved offset (and --save-offset keeps the sum);
// --offset takes its place and says so. Saving exits 0; a run that fails
// saves nothing.
TEST_F(SheetCommandsTest, AdjustAddsToTheSavedOffset) {
  const auto saved = [this] { return Read(dir_ / "conf/zant/sheets.conf"); };
  ASSERT_EQ(Run({"labels", "--sheet", "a4-2x8", "--offset", "1.0,-0.5", "--save-offset", "--calibrate", "-o",
                 "c.pdf"}),
            kCommandOk)
      << err_.str();
  EXPECT_EQ(saved(), "offset a4-2x8 1.00 -0.50\n");
  ASSERT_EQ(Run({"labels", "--sheet", "a4-2x8", "--adjust", "0.25,0.75", "--save-offset", "--calibrate", "-o",
                 "c.pdf"}),
            kCommandOk)
      << err_.str();
  // The adjust adds to the saved offset: 1.00+0.25 = 1.25 and -0.50+0.75 = 0.25.
  EXPECT_EQ(saved(), "offset a4-2x8 1.25 0.25\n");
  EXPECT_NE(err_.str().find("offset 1.25,0.25 mm saved for a4-2x8"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("(was 1.00,-0.50)"), std::string::npos) << err_.str();
  // Without --save-offset the sum is used and nothing is kept.
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "a4-2x8", "--adjust", "-1.25,0", "--no-count", "-o", "a.pdf"}),
            kCommandOk);
  ASSERT_EQ(Run({"labels", "CLUB", "--sheet", "a4-2x8", "--offset", "0,0.25", "--no-count", "-o", "b.pdf"}),
            kCommandOk);
  EXPECT_NE(err_.str().find("takes the place of the saved offset 1.25,0.25"), std::string::npos) << err_.str();
  const auto a = pdf::testing::Words("a.pdf"), b = pdf::testing::Words("b.pdf");
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x_min, b[i].x_min, 0.05);
    EXPECT_NEAR(a[i].y_min, b[i].y_min, 0.05);
  }
  EXPECT_EQ(saved(), "offset a4-2x8 1.25 0.25\n");
  // A run that fails keeps the old offset.
  EXPECT_EQ(Run({"labels", "CLUB", "--sheet", "a4-2x8", "--adjust", "1,0", "--save-offset", "--select",
                 "State=ZZ..ZZ", "-o", "x.pdf"}),
            kCommandFailed);
  EXPECT_EQ(saved(), "offset a4-2x8 1.25 0.25\n");
  // Saved and written: 0.
  EXPECT_EQ(Run({"labels", "CLUB", "--sheet", "a4-2x8", "--adjust", "1,0", "--save-offset", "-o", "x.pdf"}),
            kCommandOk)
      << err_.str();
  // 1.25+1 = 2.25, saved after a run that wrote and counted.
  EXPECT_EQ(saved(), "offset a4-2x8 2.25 0.25\n");
}

// A bad line of sheets.conf stops a run before anything is written or
// counted, naming the file and the line; zant sheets names it too.
TEST_F(SheetCommandsTest, ABadSettingsLineStopsTheRun) {
  std::filesystem::create_directories(dir_ / "conf/zant");
  const std::string list = Read(dir_ / "CLUB.LST");
  // Each line is refused for its own reason. The last one is 60 mm for letter-3x10, the default
  // sheet here, and lies outside its offset range.
  const char* const bad[] = {
      "offset a4-3x7 inf 0.00\n",
      "offset a4-3x7 nan 1\n",
      "sheet huge 100000 100000 2 2 100 100 0 0 100 100 label\n",
      "sheet nanny nan 297 1 1 10 10 0 0 10 10 label\n",
      "sheet many 210 297 100000 100000 0.001 0.001 0 0 0.001 0.001 label\n",
      "offset letter-3x10 60 0\n",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    const std::string conf = std::string("# mine\n") + line;
    Write(dir_ / "conf/zant/sheets.conf", conf);
    EXPECT_EQ(Run({"labels", "CLUB", "-o", "bad.pdf"}), kCommandFailed);
    EXPECT_NE(err_.str().find("conf/zant/sheets.conf: line 2: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("nothing was written or counted"), std::string::npos) << err_.str();
    EXPECT_FALSE(Exists(dir_ / "bad.pdf"));
    EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
    EXPECT_EQ(Read(dir_ / "conf/zant/sheets.conf"), conf);
  }
  // The sheets command fails on a bad line but still prints the catalogue.
  for (const char* conf : {"offset a4-3x7 inf 0\n", "offset a4-3x7 60 0\n"}) {
    Write(dir_ / "conf/zant/sheets.conf", conf);
    EXPECT_EQ(Run({"sheets"}), kCommandFailed) << conf;
    EXPECT_NE(err_.str().find("sheets.conf: line 1: "), std::string::npos) << err_.str();
    EXPECT_NE(out_.str().find("letter-3x10"), std::string::npos);
  }
}

// Cards take the labels' options: a preview, a calibration page, an offset
// saved or adjusted. Cards are never counted.
TEST_F(SheetCommandsTest, CardsTakeTheLabelsOptions) {
  const std::string list = Read(dir_ / "CLUB.LST");
  // The adjust is saved for letter-rolodex, the card sheet used when no --sheet is given.
  ASSERT_EQ(Run({"cards", "CLUB", "--no-count", "--adjust", "0.5,0", "--save-offset", "-o", "c.pdf"}), kCommandOk)
      << err_.str();
  EXPECT_EQ(Read(dir_ / "conf/zant/sheets.conf"), "offset letter-rolodex 0.50 0.00\n");
  ASSERT_EQ(Run({"cards", "--calibrate", "-o", "cal.pdf"}), kCommandOk) << err_.str();
  EXPECT_NE(err_.str().find("calibration page of letter-rolodex"), std::string::npos) << err_.str();
  // This run has no --no-count, yet the list stays unchanged because cards are never counted.
  ASSERT_EQ(Run({"cards", "CLUB", "-o", "d.pdf"}), kCommandOk) << err_.str();
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
}

// Names too long for the sheet are cut at a word and named.
TEST_F(SheetCommandsTest, CutLinesAreNamed) {
  Write(dir_ / "long.csv",
        "Last Name,First Name,City\r\nMontgomery-Worthington,Alexandra Catherine,Boston\r\nLee,Al,Boston\r\n");
  ASSERT_EQ(Run({"import", "LONG", "long.csv"}), kCommandOk) << err_.str();
  // a4-5x13 labels are too narrow for the long name; record 2 is that address, since the header is
  // record 1.
  ASSERT_EQ(Run({"labels", "LONG", "--sheet", "a4-5x13", "-o", "long.pdf"}), kCommandOk) << err_.str();
  EXPECT_NE(err_.str().find("LONG.LST record 2 (Alexandra Catherine Montgomery-Worthington): a line was cut to fit "
                            "a4-5x13"),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("2 counted in their records; 1 address with a line cut to fit"), std::string::npos)
      << err_.str();
  // a4-2x4 labels are wide enough, so no line is cut and no message mentions it.
  ASSERT_EQ(Run({"labels", "LONG", "--sheet", "a4-2x4", "--no-count", "-o", "wide.pdf"}), kCommandOk);
  EXPECT_EQ(err_.str().find("cut"), std::string::npos) << err_.str();
}

// One envelope a page of its size: the address in the lower right half as
// a left-aligned block inside the area the post reads, the return address
// at the top left, fonts embedded; counted as labels are.
TEST_F(SheetCommandsTest, EnvelopesPutTheAddressWhereThePostReadsIt) {
  // Three lines of return address followed by a blank line; they make the eight sender words
  // checked below.
  Write(dir_ / "me.txt", "Club Secretary\n12 Long Road\nSpringfield, IL 62701\n\n");
  struct Case {
    const char* size;
    const char* sheet;
    double width, height;
  };
  // Page sizes are in millimetres; the lower-case "c5" shows the size is accepted in either case.
  const Case cases[] = {{"10", "envelope-10", 241.3, 104.775},
                        {"DL", "envelope-dl", 220, 110},
                        {"c5", "envelope-c5", 229, 162},
                        {"C6", "envelope-c6", 162, 114}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(Run({"envelopes", "CLUB", "--size", c.size, "--return", "me.txt", "--select", "Last Name=A..B",
                   "--no-count", "-o", "env.pdf"}),
              kCommandOk)
        << err_.str();
    EXPECT_NE(err_.str().find(std::string("2 envelopes (") + c.sheet + ") written to env.pdf (not counted)"),
              std::string::npos)
        << err_.str();
    const auto pages = pdf::testing::PageSizes("env.pdf");
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& page : pages) {
      EXPECT_NEAR(page.width, c.width * kPointsPerMm, 0.5);
      EXPECT_NEAR(page.height, c.height * kPointsPerMm, 0.5);
    }
    const sheets::Sheet& sheet = Sheet(c.sheet);
    std::vector<std::string> address, sender;
    std::map<double, double> line_starts;  // line top -> first word's left
    for (const Word& w : pdf::testing::Words("env.pdf")) {
      if (w.page != 0) continue;
      const double x = w.x_min / kPointsPerMm, y = w.y_min / kPointsPerMm;
      // Words above the sheet's top margin belong to the return address, which must stay in the
      // left half of the page and at least 9.5 mm from the top and left edges.
      if (y < sheet.top) {
        // The sender's corner.
        EXPECT_LT(w.x_max / kPointsPerMm, c.width / 2) << w.text;
        EXPECT_GE(x, 9.5) << w.text;
        EXPECT_GE(y, 9.5) << w.text;
        sender.push_back(w.text);
        continue;
      }
      EXPECT_GE(x, sheet.left) << w.text;
      EXPECT_LE(w.x_max / kPointsPerMm, sheet.left + sheet.label_width) << w.text;
      // The address must start to the right of 35% of the width and below 40% of the height, that
      // is, in the lower right.
      EXPECT_GE(x, c.width * 0.35) << w.text;
      EXPECT_GE(y, c.height * 0.4) << w.text;
      EXPECT_LE(w.y_max / kPointsPerMm, sheet.top + sheet.label_height) << w.text;
      // The first word of each line, keyed by its top, gives where that line starts; three lines
      // with one left edge make a left-aligned block.
      if (!line_starts.contains(w.y_min)) line_starts[w.y_min] = x;
      address.push_back(w.text);
    }
    EXPECT_EQ(address, (std::vector<std::string>{"Amy", "Adams", "1", "Elm", "St", "Boston,", "MA", "02110"}));
    EXPECT_EQ(sender.front(), "Club");
    EXPECT_EQ(sender.size(), 8u);
    ASSERT_EQ(line_starts.size(), 3u);
    for (const auto& [top, left] : line_starts) EXPECT_NEAR(left, line_starts.begin()->second, 0.05);
    for (const auto& font : pdf::testing::Fonts("env.pdf")) EXPECT_TRUE(font.embedded) << font.name;
  }
  // Counted as labels; --start 2 begins with the run's second address.
  const std::vector<data::AddressRecord> before = Records();
  // A..C selects Adams, Baker and Clark; --start 2 skips Adams, so only Baker and Clark are
  // printed and counted.
  ASSERT_EQ(Run({"envelopes", "CLUB", "--size", "DL", "--select", "Last Name=A..C", "--start", "2", "-o", "e.pdf"}),
            kCommandOk)
      << err_.str();
  EXPECT_NE(err_.str().find("2 envelopes (envelope-dl) from the run's address 2 written to e.pdf; 2 counted"),
            std::string::npos)
      << err_.str();
  const std::vector<data::AddressRecord> after = Records();
  for (size_t i = 1; i < after.size(); ++i) {
    const bool printed = LastName(after[i]) == "Baker" || LastName(after[i]) == "Clark";
    EXPECT_EQ(after[i].LabelCount, before[i].LabelCount + (printed ? 1 : 0)) << LastName(after[i]);
  }
  // Three addresses are selected, so --start 4 leaves none to print.
  EXPECT_EQ(Run({"envelopes", "CLUB", "--select", "Last Name=A..C", "--start", "4", "-o", "e.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find("3 addresses are selected; --start 4 leaves none"), std::string::npos) << err_.str();
  // A return address too wide for the corner is refused before anything.
  Write(dir_ / "wide.txt", std::string(200, 'W') + "\n");
  EXPECT_EQ(Run({"envelopes", "CLUB", "--return", "wide.txt", "-o", "w.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find("the return address does not fit"), std::string::npos) << err_.str();
  EXPECT_FALSE(Exists(dir_ / "w.pdf"));
  EXPECT_EQ(Records().size(), after.size());
  // Index 3 is Clark's record, which must still match after the refused run.
  EXPECT_EQ(data::EncodeRecord(Records()[3]), data::EncodeRecord(after[3]));
}

TEST_F(SheetCommandsTest, ListsThatCannotBeUsedChangeNothing) {
  // A second lock on CLUB.LST makes the list in use for the command.
  data::ListLock other(dos_);
  ASSERT_EQ(other.Lock("CLUB.LST"), 0);
  EXPECT_EQ(Run({"labels", "CLUB", "-o", "x.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find(data::kListInUseText), std::string::npos) << err_.str();
  other.Release();
  EXPECT_EQ(Run({"labels", "NOPE", "-o", "x.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find("NOPE.LST: no such list"), std::string::npos) << err_.str();
  // A directory named DIR.LST makes a list name that cannot be read.
  std::filesystem::create_directory(dir_ / "DIR.LST");
  EXPECT_EQ(Run({"labels", "DIR", "-o", "x.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find(data::kUnreadableListText), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"labels", "CLUB", "--select", "State=ZZ..ZZ", "-o", "x.pdf"}), kCommandFailed);
  EXPECT_NE(err_.str().find("no record is selected"), std::string::npos) << err_.str();
  EXPECT_FALSE(Exists(dir_ / "x.pdf"));

  // Any bytes at all make labels or a refusal, never a crash.
  std::string junk;
  // 5000 bytes, the same on every run, none of them a valid list file.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  Write(dir_ / "JUNK.LST", junk);
  const int status = Run({"labels", "JUNK", "--no-count", "-o", "junk.pdf"});
  // Only labels or a failure are allowed; a usage error or a crash fails the test.
  EXPECT_TRUE(status == kCommandOk || status == kCommandFailed) << err_.str();
}

TEST_F(SheetCommandsTest, WrongCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The limits checked are 30 labels on letter-3x10, 16 on a4-2x8 and 8 cards on letter-rolodex;
  // envelopes take --size, and --sheet is an unknown option for them.
  const Case cases[] = {
      {{"labels"}, "labels wants one LIST"},
      {{"labels", "CLUB"}, "labels wants -o FILE.pdf"},
      {{"labels", "CLUB", "-o", "x.pdf", "--start", "31"}, "--start is a label of the sheet, 1 to 30"},
      {{"labels", "CLUB", "-o", "x.pdf", "--start", "0"}, "1 to 30"},
      {{"labels", "CLUB", "-o", "x.pdf", "--sheet", "a4-2x8", "--start", "17"}, "1 to 16"},
      {{"labels", "CLUB", "-o", "x.pdf", "--order", "age"}, "--order is name or zip"},
      {{"labels", "CLUB", "-o", "x.pdf", "--sheet", "huge"}, "no sheet \"huge\""},
      {{"labels", "CLUB", "-o", "x.pdf", "--select", "Comment=a..b"}, "--select takes a range of LAST NAME"},
      {{"labels", "CLUB", "-o", "x.pdf", "--select", "City=M..A"}, "low value is higher"},
      {{"labels", "CLUB", "-o", "x.pdf", "--offset", "2"}, "--offset wants DX,DY"},
      {{"labels", "CLUB", "-o", "x.pdf", "--save-offset"}, "--save-offset wants --offset"},
      {{"labels", "CLUB", "-o", "x.pdf", "--not-mailed-since", "later"}, "is not a date"},
      {{"cards", "CLUB", "-o", "x.pdf", "--sheet", "letter-3x10"}, "cards want a card sheet"},
      {{"cards", "CLUB", "-o", "x.pdf", "--sheet", "letter-rolodex", "--start", "9"}, "1 to 8"},
      {{"labels", "CLUB", "-o", "x.pdf", "--sheet", "envelope-dl"}, "envelope-dl is an envelope"},
      {{"envelopes", "CLUB", "-o", "x.pdf", "--size", "B4"}, "--size is 10, DL, C5, C6"},
      {{"envelopes", "CLUB", "-o", "x.pdf", "--size", "a4-3x7"}, "--size is 10, DL, C5, C6"},
      {{"envelopes", "CLUB", "-o", "x.pdf", "--return", "nowhere.txt"}, "--return: nowhere.txt: cannot be read"},
      {{"envelopes", "CLUB", "-o", "x.pdf", "--start", "0"}, "--start is the address of the run"},
      {{"envelopes", "CLUB", "-o", "x.pdf", "--sheet", "a4-3x7"}, "unknown option --sheet"},
      {{"labels", "CLUB", "-o", "x.pdf", "--adjust", "1,5"}, "--adjust \"1,5\" may be one number"},
  };
  const std::string list = Read(dir_ / "CLUB.LST");
  for (const Case& c : cases) {
    // Each must fail as a usage error, with its message found in err_.
    EXPECT_EQ(Run(c.args), kCommandUsage) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
  EXPECT_FALSE(Exists(dir_ / "x.pdf"));
  // No refused command line may even create the config directory.
  EXPECT_FALSE(Exists(dir_ / "conf"));
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
}

TEST_F(SheetCommandsTest, TheCatalogueWithSizes) {
  std::filesystem::create_directories(dir_ / "conf/zant");
  // A sheet defined in sheets.conf, with its description at the end of the line.
  Write(dir_ / "conf/zant/sheets.conf", "sheet club-2x2 215.9 279.4 2 2 100 100 5 20 105 110 label Club stickers\n");
  ASSERT_EQ(Run({"sheets"}), kCommandOk);
  for (const sheets::Sheet& sheet : sheets::Catalogue()) EXPECT_NE(out_.str().find(sheet.name), std::string::npos);
  // A row shows the grid, the label count and the label size in millimetres and in inches; 25.4 mm
  // is 1.00 inch.
  EXPECT_NE(out_.str().find("letter-3x10     label    3x10 (30)   66.7 x 25.4       2.62\" x 1.00\""), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("(default)"), std::string::npos);
  EXPECT_NE(out_.str().find("club-2x2"), std::string::npos);
  EXPECT_NE(out_.str().find("Club stickers"), std::string::npos);
  EXPECT_NE(out_.str().find("envelope-10     envelope 1x1 (1)"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("envelope-c6     envelope"), std::string::npos);
}

}  // namespace
}  // namespace zant::shell

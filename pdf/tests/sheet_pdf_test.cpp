/*
 * Tests SheetPdf by writing real PDFs into a scratch directory and reading them back with the
 * poppler helpers. Every label's words name it (for label 3: "Na3 Nb3", "S3", "C3"), so any word
 * found in the output can be traced back to its label and checked against that label's cell from
 * sheets::CellOfLabel or CellOnSheet. The checks cover page count and size on every catalogued
 * sheet, the offset, embedded fonts and Unicode text, one text size per label, cuts at word
 * boundaries, clean gaps between labels, and the calibration page's numbers, rulers and legend.
 * Cells are in millimetres and are converted to points with kPointsPerMm.
 */
#include "pdf/sheet_pdf.h"

#include <gtest/gtest.h>

#include <map>

#include "host/testing/scratch_dir.h"
#include "pdf/testing/poppler_tools.h"

namespace zant::pdf {
namespace {

using testing::kPointsPerMm;
using testing::Word;

// Allowed beyond each edge of a cell before a word counts as outside it.
constexpr double kSlack = 0.5;  // points

// Label n's lines: three words that name it, on three of its lines.
std::vector<std::string> LabelOf(long n, bool card) {
  const std::string tag = std::to_string(n);
  std::vector<std::string> lines{"Na" + tag + " Nb" + tag, "S" + tag, "C" + tag};
  // Cards start with an empty line and a line holding only a space, so their words begin on the
  // third line.
  if (card) lines.insert(lines.begin(), {"", " "});
  // Pads with empty lines to 13 for cards or 5 for labels, the same counts Make passes as
  // lines_per_label.
  lines.resize(card ? 13 : 5);
  return lines;
}

// "Na12" and "Nb12" skip two characters and "S12" and "C12" skip one, so each gives 12.
long LabelOfWord(const std::string& text) { return std::stol(text.substr(text[0] == 'N' ? 2 : 1)); }

bool Inside(const Word& w, const sheets::Cell& c) {
  return w.x_min >= c.x * kPointsPerMm - kSlack && w.x_max <= (c.x + c.width) * kPointsPerMm + kSlack &&
         w.y_min >= c.y * kPointsPerMm - kSlack && w.y_max <= (c.y + c.height) * kPointsPerMm + kSlack;
}

class SheetPdfTest : public ::testing::Test {
 protected:
  // Cards are set monospaced with 13 lines and labels proportional with 5; Finish must report no
  // error.
  std::string Make(const sheets::Sheet& sheet, int start, long count, sheets::Offset offset = {}) {
    const bool card = sheet.kind == sheets::SheetKind::kCard;
    const std::string path = scratch_.File(sheet.name + ".pdf");
    SheetPdf pdf(path, sheet, start, offset, card ? Typeface::kMonospaced : Typeface::kProportional, card ? 13 : 5);
    for (long n = 0; n < count; ++n) pdf.Add(LabelOf(n, card));
    EXPECT_EQ(pdf.Finish(), "");
    return path;
  }

  host::testing::ScratchDirectory scratch_{"zant-pdf"};
};

TEST_F(SheetPdfTest, EveryLabelsWordsLieInItsOwnCellOnEverySheet) {
  for (const sheets::Sheet& sheet : sheets::Catalogue()) {
    SCOPED_TRACE(sheet.name);
    // Starting at label 2 tests a start past the first cell; with per_sheet + 2 labels the run
    // always goes beyond the first sheet.
    const int start = sheet.per_sheet() > 1 ? 2 : 1;
    const long count = sheet.per_sheet() + 2;
    const std::string path = Make(sheet, start, count);

    const auto pages = testing::PageSizes(path);
    ASSERT_EQ(static_cast<long>(pages.size()), sheets::SheetsFor(sheet, start, count));
    for (const auto& page : pages) {
      EXPECT_NEAR(page.width, sheet.page_width * kPointsPerMm, 0.5);
      EXPECT_NEAR(page.height, sheet.page_height * kPointsPerMm, 0.5);
    }
    const std::vector<Word> words = testing::Words(path);
    // Four words per label, checked again per label below.
    EXPECT_EQ(static_cast<long>(words.size()), 4 * count);
    std::map<long, int> seen;
    for (const Word& word : words) {
      const long n = LabelOfWord(word.text);
      const sheets::Cell cell = sheets::CellOfLabel(sheet, start, n, {});
      EXPECT_EQ(word.page, cell.page) << word.text;
      EXPECT_TRUE(Inside(word, cell)) << word.text << " at " << word.x_min << "," << word.y_min << " - "
                                      << word.x_max << "," << word.y_max;
      ++seen[n];
    }
    for (long n = 0; n < count; ++n) EXPECT_EQ(seen[n], 4) << "label " << n;
  }
}

TEST_F(SheetPdfTest, TheOffsetMovesEveryBox) {
  const sheets::Sheet& sheet = *sheets::FindSheet(sheets::Catalogue(), "a4-3x7");
  const std::vector<Word> plain = testing::Words(Make(sheet, 1, 21));
  // {2, -1.5} moves every word 2 mm right (5.67 pt) and 1.5 mm up, since negative y is upwards.
  const std::vector<Word> moved = testing::Words(Make(sheet, 1, 21, {2, -1.5}));
  ASSERT_EQ(plain.size(), moved.size());
  // 21 labels of 4 words fill exactly one a4-3x7 sheet.
  ASSERT_EQ(plain.size(), 84u);
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].text, moved[i].text);
    EXPECT_NEAR(moved[i].x_min - plain[i].x_min, 2 * kPointsPerMm, 0.05);
    EXPECT_NEAR(moved[i].y_min - plain[i].y_min, -1.5 * kPointsPerMm, 0.05);
  }
}

TEST_F(SheetPdfTest, FontsAreEmbeddedAndLettersAreUnicode) {
  for (const Typeface typeface : {Typeface::kProportional, Typeface::kMonospaced}) {
    const sheets::Sheet& sheet = *sheets::FindSheet(sheets::Catalogue(), "letter-3x10");
    const std::string path = scratch_.File("letters.pdf");
    SheetPdf pdf(path, sheet, 1, {}, typeface, 5);
    // Words are split at spaces only, so Müller-Ørsted stays one word.
    pdf.Add({"Zoë Müller-Ørsted", "Çağrı Façade", "Señor Ñandú", "Straße 5"});
    ASSERT_EQ(pdf.Finish(), "");
    std::vector<std::string> texts;
    for (const Word& word : testing::Words(path)) texts.push_back(word.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Zoë", "Müller-Ørsted", "Çağrı", "Façade", "Señor", "Ñandú",
                                               "Straße", "5"}));
    const auto fonts = testing::Fonts(path);
    ASSERT_FALSE(fonts.empty());
    for (const auto& font : fonts) EXPECT_TRUE(font.embedded) << font.name;
    EXPECT_NE(fonts[0].name.find(typeface == Typeface::kMonospaced ? "DejaVuSansMono" : "DejaVuSans"),
              std::string::npos)
        << fonts[0].name;
  }
}

// A label's lines share one size, the largest at which every one fits; a
// line too long even at the smallest size is cut at a word, Add says so,
// and nothing runs into the next label.
TEST_F(SheetPdfTest, OneSizePerLabelAndLongLinesCutAtAWord) {
  const sheets::Sheet& sheet = *sheets::FindSheet(sheets::Catalogue(), "letter-3x10");
  const std::string path = scratch_.File("long.pdf");
  SheetPdf pdf(path, sheet, 1, {}, Typeface::kProportional, 5);
  // A long name that fits by shrinking is not reported as cut.
  EXPECT_FALSE(pdf.Add({"Bartholomew Fitzgerald-Montgomery Worthington", "ShortLine"}));
  // 300 W's with no space can't be cut at a word, yet Add must still report a cut.
  EXPECT_TRUE(pdf.Add({std::string(300, 'W')}));
  EXPECT_TRUE(pdf.Add({"Short Averyveryverylongwordthatcannotfitatallevenatsixpoints andmore"}));
  ASSERT_EQ(pdf.Finish(), "");
  const sheets::Cell first = sheets::CellOfLabel(sheet, 1, 0, {});
  const std::vector<Word> words = testing::Words(path);
  ASSERT_GE(words.size(), 6u);
  // The first label gives four words, the fourth being ShortLine, all inside cell 0.
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Inside(words[i], first)) << words[i].text;
  EXPECT_EQ(words[3].text, "ShortLine");
  // One size: the short line is as tall as the long one above it.
  EXPECT_NEAR(words[0].y_max - words[0].y_min, words[3].y_max - words[3].y_min, 0.01);
  // The third label keeps whole words only.
  EXPECT_EQ(words.back().text, "Short");

  // Rendered at 100 dpi; px turns millimetres into pixels, for example 25.4 mm into 100.
  const testing::Pixels page = testing::PagePixels(path, 0, 100);
  ASSERT_GT(page.width, 0);
  const sheets::Cell second = sheets::CellOfLabel(sheet, 1, 1, {});
  const sheets::Cell third = sheets::CellOfLabel(sheet, 1, 2, {});
  const auto px = [&page](double mm) { return static_cast<int>(mm / 25.4 * page.dpi); };
  int inked_inside = 0, inked_beyond = 0;
  for (int y = px(second.y); y < px(second.y + second.height); ++y) {
    // Inside the second label, one pixel in from each side, any pixel darker than 128 counts; the
    // W line has to leave ink there.
    for (int x = px(second.x) + 1; x < px(second.x + second.width) - 1; ++x) inked_inside += page.at(x, y) < 128;
    // From two pixels past the second label's right edge up to the third label's left edge, even
    // faint grey below 250 counts, so the gap has to be white.
    for (int x = px(second.x + second.width) + 2; x < px(third.x); ++x) inked_beyond += page.at(x, y) < 250;
  }
  EXPECT_GT(inked_inside, 100);
  EXPECT_EQ(inked_beyond, 0);
}

// On every label sheet: a long five-line address and a short three-line
// one, every word inside its cell, every line of a label one size, at least
// the smallest legible size, and a short address set larger than a long.
TEST_F(SheetPdfTest, AddressesFitEverySheet) {
  const std::vector<std::string> long_address{"Alexandra Catherine Montgomery-Worthington",
                                              "Attn: Accounts Payable Department", "1234 Northwestern Boulevard",
                                              "Rancho Santa Margarita, CA 92688-1234", "United States of America"};
  const std::vector<std::string> short_address{"Al Lee", "1 Elm St", "Boston, MA 02110"};
  for (const sheets::Sheet& sheet : sheets::Catalogue()) {
    if (sheet.kind != sheets::SheetKind::kLabel) continue;
    SCOPED_TRACE(sheet.name);
    const std::string path = scratch_.File(sheet.name + "-fit.pdf");
    SheetPdf pdf(path, sheet, 1, {}, Typeface::kProportional, 5);
    const bool cut = pdf.Add(long_address);
    EXPECT_FALSE(pdf.Add(short_address));
    ASSERT_EQ(pdf.Finish(), "");
    std::map<int, std::vector<Word>> by_cell;
    for (const Word& w : testing::Words(path)) {
      // A word goes to cell 0 if it lies inside it and otherwise to cell 1, where it then has to
      // lie inside.
      const int cell = Inside(w, sheets::CellOnSheet(sheet, 0, {})) ? 0 : 1;
      EXPECT_TRUE(Inside(w, sheets::CellOnSheet(sheet, cell, {}))) << w.text;
      by_cell[cell].push_back(w);
    }
    ASSERT_EQ(by_cell.size(), 2u);
    // Al, Lee, 1, Elm, St, "Boston,", MA and 02110 make eight words.
    EXPECT_EQ(by_cell[1].size(), 8u);
    double heights[2];
    for (int cell = 0; cell < 2; ++cell) {
      // The first word's box height stands for the cell's size; every other word must match it
      // within 0.01 pt.
      heights[cell] = by_cell[cell].front().y_max - by_cell[cell].front().y_min;
      for (const Word& w : by_cell[cell]) EXPECT_NEAR(w.y_max - w.y_min, heights[cell], 0.01) << w.text;
      // pdftotext's box is the font's height, 1.16 of its size.
      EXPECT_GE(heights[cell] / 1.164, kSmallestPoints - 0.1);
    }
    // The short address must be set at least as large as the long one, and 20 % larger when the
    // long one was cut; the 0.01 allows equal heights.
    EXPECT_GT(heights[1], heights[0] * (cut ? 1.2 : 1.0) - 0.01);
    // A cut keeps whole words.
    for (const Word& w : by_cell[0]) {
      bool whole = false;
      // Whole words only: each word in cell 0 must be found somewhere in the long address.
      for (const std::string& line : long_address) whole = whole || line.find(w.text) != std::string::npos;
      EXPECT_TRUE(whole) << w.text;
    }
    if (sheet.name == "letter-4x20") {
      // On letter-4x20 the short address's box must be taller than 9.43 pt, that is a size above
      // about 8.1 pt.
      EXPECT_GT(heights[1], 1.5 * 5.4 * 1.164);
    }
  }
}

TEST_F(SheetPdfTest, TheCalibrationPageNumbersEveryCell) {
  const sheets::Sheet& sheet = *sheets::FindSheet(sheets::Catalogue(), "a4-2x8");
  const std::string path = scratch_.File("calibration.pdf");
  SheetPdf pdf(path, sheet, 1, {1, 1}, Typeface::kProportional, 5);
  pdf.AddCalibrationPage();
  ASSERT_EQ(pdf.Finish(), "");
  ASSERT_EQ(testing::PageSizes(path).size(), 1u);
  int numbers = 0;
  bool named = false;
  for (const Word& word : testing::Words(path)) {
    named = named || word.text == "a4-2x8";
    // Words that are not all digits are skipped, and numbers outside 1 to per_sheet are left to
    // the next test.
    if (word.text.find_first_not_of("0123456789") != std::string::npos) continue;
    const int n = std::stoi(word.text);
    if (n < 1 || n > sheet.per_sheet()) continue;
    // Number n must lie in cell n - 1, placed with the same offset {1, 1}.
    EXPECT_TRUE(Inside(word, sheets::CellOnSheet(sheet, n - 1, {1, 1}))) << n;
    ++numbers;
  }
  EXPECT_GE(numbers, sheet.per_sheet());
  EXPECT_TRUE(named);
}

// The calibration page's rulers stand where they say on every sheet; its
// legend names the sheet, asks for actual size and stays off the outlines.
TEST_F(SheetPdfTest, TheCalibrationRulersAndLegend) {
  for (const sheets::Sheet& sheet : sheets::Catalogue()) {
    SCOPED_TRACE(sheet.name);
    const sheets::Offset offset{-1.5, 2};
    const std::string path = scratch_.File(sheet.name + "-calibration.pdf");
    SheetPdf pdf(path, sheet, 1, offset, Typeface::kProportional, 5);
    pdf.AddCalibrationPage();
    ASSERT_EQ(pdf.Finish(), "");
    int across = 0, down = 0;
    std::string legend;
    for (const Word& w : testing::Words(path)) {
      // The word's centre in millimetres, used to compare a ruler number with the place it names.
      const double x = (w.x_min + w.x_max) / 2 / kPointsPerMm, y = (w.y_min + w.y_max) / 2 / kPointsPerMm;
      const bool number = w.text.find_first_not_of("0123456789") == std::string::npos;
      const bool tens = number && std::stoi(w.text) >= 20 && std::stoi(w.text) % 10 == 0;
      // A multiple of 10 from 20 upwards, centred within 10 mm of the top, belongs to the top
      // ruler: for example "50" must be centred within 0.3 mm of x = 50 mm.
      if (tens && y < 10) {
        EXPECT_NEAR(x, std::stoi(w.text), 0.3) << w.text;
        ++across;
        continue;
      }
      // The left ruler's numbers lie between 7 and 11 mm from the left edge.
      if (tens && w.x_min > 7 * kPointsPerMm && w.x_max < 11 * kPointsPerMm) {
        EXPECT_NEAR(y, std::stoi(w.text), 0.3) << w.text;
        ++down;
        continue;
      }
      bool in_a_cell = false;
      for (int i = 0; i < sheet.per_sheet(); ++i) in_a_cell = in_a_cell || Inside(w, sheets::CellOnSheet(sheet, i, offset));
      // Cell numbers are passed over; any other word inside a cell fails, and all remaining words
      // are joined into the legend.
      if (number && in_a_cell) continue;
      EXPECT_FALSE(in_a_cell) << w.text;
      legend += w.text + " ";
    }
    // An A4 width of 210 mm gives 205 / 10 = 20, less one, for 19 numbers: 20, 30, up to 200.
    EXPECT_EQ(across, static_cast<int>((sheet.page_width - 5) / 10) - 1);
    EXPECT_EQ(down, static_cast<int>((sheet.page_height - 5) / 10) - 1);
    // The offset is written with two decimals, and a negative x shows as "-1.50 mm right".
    EXPECT_NE(legend.find(sheet.name + " offset -1.50 mm right, 2.00 mm down"), std::string::npos) << legend;
    EXPECT_NE(legend.find("Print at actual size (100 %)"), std::string::npos) << legend;
  }
}

}  // namespace
}  // namespace zant::pdf

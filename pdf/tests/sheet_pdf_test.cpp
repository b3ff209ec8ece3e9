#include "pdf/sheet_pdf.h"

#include <gtest/gtest.h>

#include <map>

#include "host/testing/scratch_dir.h"
#include "pdf/testing/poppler_tools.h"

namespace zant::pdf {
namespace {

using testing::kPointsPerMm;
using testing::Word;

constexpr double kSlack = 0.5;  // points

// Label n's lines: three words that name it, on three of its lines.
std::vector<std::string> LabelOf(long n, bool card) {
  const std::string tag = std::to_string(n);
  std::vector<std::string> lines{"Na" + tag + " Nb" + tag, "S" + tag, "C" + tag};
  if (card) lines.insert(lines.begin(), {"", " "});
  lines.resize(card ? 13 : 5);
  return lines;
}

long LabelOfWord(const std::string& text) { return std::stol(text.substr(text[0] == 'N' ? 2 : 1)); }

bool Inside(const Word& w, const sheets::Cell& c) {
  return w.x_min >= c.x * kPointsPerMm - kSlack && w.x_max <= (c.x + c.width) * kPointsPerMm + kSlack &&
         w.y_min >= c.y * kPointsPerMm - kSlack && w.y_max <= (c.y + c.height) * kPointsPerMm + kSlack;
}

class SheetPdfTest : public ::testing::Test {
 protected:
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
  const std::vector<Word> moved = testing::Words(Make(sheet, 1, 21, {2, -1.5}));
  ASSERT_EQ(plain.size(), moved.size());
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

// A long line is set smaller to fit; one too long even at the smallest
// size is cut at the cell's edge and leaves the next label blank.
TEST_F(SheetPdfTest, LongLinesShrinkThenStopAtTheCellsEdge) {
  const sheets::Sheet& sheet = *sheets::FindSheet(sheets::Catalogue(), "letter-3x10");
  const std::string path = scratch_.File("long.pdf");
  SheetPdf pdf(path, sheet, 1, {}, Typeface::kProportional, 5);
  pdf.Add({"Bartholomew Fitzgerald-Montgomery Worthington III", "ShortLine"});
  pdf.Add({std::string(300, 'W')});
  pdf.Add({});
  ASSERT_EQ(pdf.Finish(), "");
  const sheets::Cell first = sheets::CellOfLabel(sheet, 1, 0, {});
  const std::vector<Word> words = testing::Words(path);
  ASSERT_GE(words.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(Inside(words[i], first)) << words[i].text;
  // The smaller line is no taller than the full-size one below it.
  EXPECT_LT(words[0].y_max - words[0].y_min, words[4].y_max - words[4].y_min);
  EXPECT_EQ(words[4].text, "ShortLine");

  const testing::Pixels page = testing::PagePixels(path, 0, 100);
  ASSERT_GT(page.width, 0);
  const sheets::Cell second = sheets::CellOfLabel(sheet, 1, 1, {});
  const sheets::Cell third = sheets::CellOfLabel(sheet, 1, 2, {});
  const auto px = [&page](double mm) { return static_cast<int>(mm / 25.4 * page.dpi); };
  int inked_inside = 0, inked_beyond = 0;
  for (int y = px(second.y); y < px(second.y + second.height); ++y) {
    for (int x = px(second.x) + 1; x < px(second.x + second.width) - 1; ++x) inked_inside += page.at(x, y) < 128;
    for (int x = px(second.x + second.width) + 2; x < px(third.x + third.width); ++x) {
      inked_beyond += page.at(x, y) < 250;
    }
  }
  EXPECT_GT(inked_inside, 100);
  EXPECT_EQ(inked_beyond, 0);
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
    if (word.text.find_first_not_of("0123456789") != std::string::npos) continue;
    const int n = std::stoi(word.text);
    if (n < 1 || n > sheet.per_sheet()) continue;
    EXPECT_TRUE(Inside(word, sheets::CellOnSheet(sheet, n - 1, {1, 1}))) << n;
    ++numbers;
  }
  EXPECT_GE(numbers, sheet.per_sheet());
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace zant::pdf

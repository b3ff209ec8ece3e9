/*
 * Tests the built-in catalogue and how labels are placed on a sheet. They check that named
 * catalogue sheets have the expected page width, grid and label sizes. They check that every cell
 * of every sheet lies on its page and apart from the others. They check how a start label and a
 * running count map to a page, row and column, and that an offset shifts each cell. Finally,
 * SheetLine and ParseSheetLine must round-trip and must refuse bad lines with the expected
 * messages.
 */
#include "sheets/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zant::sheets {
namespace {

constexpr double kInch = 25.4;

TEST(CatalogueTest, HoldsTheCommonSheetsAndCards) {
  struct Case {
    const char* name;
    double page_width;
    int columns, rows;
    double label_width, label_height;
    SheetKind kind;
  };
  // Letter sheets give their sizes in inches, converted through kInch; A4 sheets give millimetres,
  // and both are compared within 0.01 mm.
  const Case cases[] = {
      {"letter-3x10", 8.5 * kInch, 3, 10, 2.625 * kInch, 1 * kInch, SheetKind::kLabel},
      {"letter-2x10", 8.5 * kInch, 2, 10, 4 * kInch, 1 * kInch, SheetKind::kLabel},
      {"letter-2x7", 8.5 * kInch, 2, 7, 4 * kInch, 4.0 / 3 * kInch, SheetKind::kLabel},
      {"letter-2x5", 8.5 * kInch, 2, 5, 4 * kInch, 2 * kInch, SheetKind::kLabel},
      {"letter-4x20", 8.5 * kInch, 4, 20, 1.75 * kInch, 0.5 * kInch, SheetKind::kLabel},
      {"a4-3x7", 210, 3, 7, 63.5, 38.1, SheetKind::kLabel},
      {"a4-3x8", 210, 3, 8, 63.5, 33.9, SheetKind::kLabel},
      {"a4-2x8", 210, 2, 8, 99.1, 33.9, SheetKind::kLabel},
      {"a4-2x7", 210, 2, 7, 99.1, 38.1, SheetKind::kLabel},
      {"a4-3x6", 210, 3, 6, 63.5, 46.6, SheetKind::kLabel},
      {"letter-rolodex", 8.5 * kInch, 2, 4, 4 * kInch, 13.0 / 6 * kInch, SheetKind::kCard},
      {"letter-index", 8.5 * kInch, 1, 3, 5 * kInch, 3 * kInch, SheetKind::kCard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sheet* sheet = FindSheet(Catalogue(), c.name);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NEAR(sheet->page_width, c.page_width, 0.01);
    EXPECT_EQ(sheet->columns, c.columns);
    EXPECT_EQ(sheet->rows, c.rows);
    EXPECT_NEAR(sheet->label_width, c.label_width, 0.01);
    EXPECT_NEAR(sheet->label_height, c.label_height, 0.01);
    EXPECT_EQ(sheet->kind, c.kind);
  }
  // The lookup ignores case, and a near-miss name finds nothing.
  EXPECT_NE(FindSheet(Catalogue(), "LETTER-3X10"), nullptr);
  EXPECT_EQ(FindSheet(Catalogue(), "letter-3x11"), nullptr);
}

// Every label of every sheet lies on its page, clear of its neighbours.
TEST(CatalogueTest, EveryCellLiesOnThePageAndApartFromTheOthers) {
  ASSERT_GE(Catalogue().size(), 14u);
  for (const Sheet& sheet : Catalogue()) {
    SCOPED_TRACE(sheet.name);
    EXPECT_EQ(SheetProblem(sheet), "");
    EXPECT_FALSE(sheet.description.empty());
    for (int i = 0; i < sheet.per_sheet(); ++i) {
      const Cell a = CellOnSheet(sheet, i, {});
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.x + a.width, sheet.page_width + 0.01);
      EXPECT_LE(a.y + a.height, sheet.page_height + 0.01);
      for (int j = i + 1; j < sheet.per_sheet(); ++j) {
        const Cell b = CellOnSheet(sheet, j, {});
        // Two cells are apart when b starts at or past a's right edge or at or past its bottom
        // edge, within the same 0.01 mm slack the sheet checks allow.
        const bool apart = b.x >= a.x + a.width - 0.01 || b.y >= a.y + a.height - 0.01;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
  }
}

TEST(GeometryTest, LabelsFillRowsThenSheetsFromTheStartLabel) {
  const Sheet& sheet = *FindSheet(Catalogue(), "letter-3x10");
  struct Case {
    int start;
    long n;
    int page, row, column;
  };
  // start is the 1-based label position on the first sheet, and n counts labels from there. On
  // 3x10, start 24 is index 23, which is row 7, column 2. n = 1 moves to index 24, row 8, column
  // 0. n = 7 reaches index 30, the first label of the second sheet.
  const Case cases[] = {
      {1, 0, 0, 0, 0},  {1, 1, 0, 0, 1},  {1, 3, 0, 1, 0},   {1, 29, 0, 9, 2}, {1, 30, 1, 0, 0},
      {24, 0, 0, 7, 2}, {24, 1, 0, 8, 0}, {24, 6, 0, 9, 2}, {24, 7, 1, 0, 0}, {30, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " label " << c.n);
    const Cell cell = CellOfLabel(sheet, c.start, c.n, {});
    EXPECT_EQ(cell.page, c.page);
    // The first label of letter-3x10 sits 0.1875 in from the left and 0.5 in from the top, with
    // pitches of 2.75 in across and 1 in down. So column 2 lies at 4.7625 + 2 × 69.85 = 144.4625
    // mm.
    EXPECT_NEAR(cell.x, 0.1875 * kInch + c.column * 2.75 * kInch, 0.01);
    EXPECT_NEAR(cell.y, 0.5 * kInch + c.row * 1 * kInch, 0.01);
  }
  // SheetsFor counts the sheets used. Starting at 24 leaves 7 labels on the first sheet, so 7
  // labels fit on one sheet and 8 need two.
  EXPECT_EQ(SheetsFor(sheet, 1, 0), 0);
  EXPECT_EQ(SheetsFor(sheet, 1, 30), 1);
  EXPECT_EQ(SheetsFor(sheet, 1, 31), 2);
  EXPECT_EQ(SheetsFor(sheet, 24, 7), 1);
  EXPECT_EQ(SheetsFor(sheet, 24, 8), 2);
}

TEST(GeometryTest, TheOffsetMovesEveryCell) {
  for (const Sheet& sheet : Catalogue()) {
    for (int i = 0; i < sheet.per_sheet(); ++i) {
      const Cell plain = CellOnSheet(sheet, i, {});
      // The offset is added exactly: dx 1.5 adds to x, dy -2.25 subtracts from y, and the cell
      // sizes stay unchanged.
      const Cell moved = CellOnSheet(sheet, i, {1.5, -2.25});
      EXPECT_DOUBLE_EQ(moved.x, plain.x + 1.5);
      EXPECT_DOUBLE_EQ(moved.y, plain.y - 2.25);
      EXPECT_DOUBLE_EQ(moved.width, plain.width);
    }
  }
}

TEST(SheetLineTest, ReadsBackWhatItWritesAndRefusesBadSheets) {
  for (const Sheet& sheet : Catalogue()) {
    std::string error;
    // Compares the written text rather than the fields, because Number rounds to six digits and
    // the reread fields may differ in their last places.
    const auto again = ParseSheetLine(SheetLine(sheet), error);
    ASSERT_TRUE(again) << sheet.name << ": " << error;
    EXPECT_EQ(SheetLine(*again), SheetLine(sheet));
  }
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"big 210 297 3 7 63.5 38.1 7.2 15.15 66.04 42 label", "run past the page"},
      {"tight 210 297 3 7 63.5 38.1 7.2 15.15 60 38.1 label", "overlap"},
      {"none 210 297 0 7 63.5 38.1 7.2 15.15 66.04 38.1 label", "at least one column"},
      {"short 210 297 3 7 63.5", "a sheet line is"},
      {"kind 210 297 3 7 63.5 38.1 7.2 15.15 66.04 38.1 sticker", "a sheet line is"},
      {"text 210 297 3 x 63.5 38.1 7.2 15.15 66.04 38.1 label", "a sheet line is"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSheetLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // A # line is neither a sheet nor an error.
  EXPECT_FALSE(ParseSheetLine("# a note", error));
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace zant::sheets

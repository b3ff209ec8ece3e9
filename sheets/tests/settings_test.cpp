#include "sheets/settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zant::sheets {
namespace {

// Holds a # note, a user sheet with a description, two offsets and a default; the second offset
// names the user sheet with different case.
constexpr std::string_view kText =
    "# my sheets\n"
    "sheet club-3x4 210 297 3 4 60 60 10 20 62 65 label Club stickers\n"
    "offset letter-3x10 0.50 -1.25\n"
    "offset Club-3x4 1 2\n"
    "default club-3x4\n";

TEST(SettingsTest, ReadsSheetsOffsetsAndTheDefault) {
  const Settings settings = ParseSettings(kText);
  EXPECT_TRUE(settings.problems.empty());
  ASSERT_EQ(settings.sheets.size(), 1u);
  EXPECT_EQ(settings.sheets[0].description, "Club stickers");
  // Offset names match without regard to case, and a sheet with no offset line gets 0, 0.
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "LETTER-3x10").dx, 0.5);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "letter-3x10").dy, -1.25);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "club-3x4").dy, 2);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "a4-3x7").dx, 0);

  const std::vector<Sheet> sheets = AllSheets(settings);
  // AllSheets is the catalogue plus the one user sheet.
  EXPECT_EQ(sheets.size(), Catalogue().size() + 1);
  // An empty name falls back to the default line, a named sheet wins over it, and an unknown name
  // gives nullptr rather than the default.
  EXPECT_EQ(ChooseSheet(sheets, settings, "", "letter")->name, "club-3x4");
  EXPECT_EQ(ChooseSheet(sheets, settings, "a4-2x8", "letter")->name, "a4-2x8");
  EXPECT_EQ(ChooseSheet(sheets, settings, "nothing", "letter"), nullptr);
}

TEST(SettingsTest, TheDefaultFollowsThePaper) {
  const Settings none;
  const std::vector<Sheet> sheets = AllSheets(none);
  // With no default line, letter paper in either case picks letter-3x10, and a4 or empty paper
  // picks a4-3x7.
  EXPECT_EQ(ChooseSheet(sheets, none, "", "letter")->name, "letter-3x10");
  EXPECT_EQ(ChooseSheet(sheets, none, "", "Letter")->name, "letter-3x10");
  EXPECT_EQ(ChooseSheet(sheets, none, "", "a4")->name, "a4-3x7");
  EXPECT_EQ(ChooseSheet(sheets, none, "", "")->name, "a4-3x7");
}

TEST(SettingsTest, BadLinesAreLeftOutAndNamed) {
  const Settings settings = ParseSettings(
      "offset a4-3x7 1\n"
      "colour blue\n"
      "sheet tiny 10 10 1 1 20 20 0 0 20 20 label\n"
      "offset a4-3x8 x 1\n"
      "offset a4-2x8 1 2\n");
  ASSERT_EQ(settings.problems.size(), 4u);
  EXPECT_EQ(settings.problems[0].rfind("line 1: ", 0), 0u);
  EXPECT_NE(settings.problems[1].find("\"colour\""), std::string::npos);
  EXPECT_NE(settings.problems[2].find("past the page"), std::string::npos);
  EXPECT_EQ(settings.problems[3].rfind("line 4: ", 0), 0u);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "a4-2x8").dy, 2);
}

TEST(SettingsTest, PrintFilesArePdfOnlyWhenAsked) {
  EXPECT_FALSE(ParseSettings(kText).pdf_print_files);
  EXPECT_TRUE(ParseSettings("print-files pdf\n").pdf_print_files);
  // The last print-files line decides, and a value with extra words is a problem that leaves PDF
  // off.
  EXPECT_FALSE(ParseSettings("print-files pdf\nprint-files prn\n").pdf_print_files);
  const Settings wrong = ParseSettings("print-files PDF files\n");
  EXPECT_FALSE(wrong.pdf_print_files);
  EXPECT_EQ(wrong.problems.size(), 1u);
}

TEST(SettingsTest, SavingAnOffsetKeepsEveryOtherLine) {
  // The matching offset line is rewritten in place with two decimals, and every other line is kept
  // as it was.
  const std::string once = WithOffset(kText, "letter-3x10", {-0.75, 2});
  EXPECT_EQ(once,
            "# my sheets\n"
            "sheet club-3x4 210 297 3 4 60 60 10 20 62 65 label Club stickers\n"
            "offset letter-3x10 -0.75 2.00\n"
            "offset Club-3x4 1 2\n"
            "default club-3x4\n");
  const std::string added = WithOffset(once, "a4-3x7", {1, 0});
  // With no line for the sheet, one is appended at the end; empty text becomes just that line.
  EXPECT_EQ(added, once + "offset a4-3x7 1.00 0.00\n");
  EXPECT_EQ(WithOffset("", "a4-3x7", {0, 0}), "offset a4-3x7 0.00 0.00\n");
  EXPECT_DOUBLE_EQ(OffsetOf(ParseSettings(added), "a4-3x7").dx, 1);
}

TEST(SettingsTest, TheFolderFollowsXdg) {
  // An absolute first argument is used as the base; a null or relative one falls back to the home
  // folder's .config, and with neither there is no folder.
  EXPECT_EQ(SettingsFolder("/x/conf", "/home/u"), "/x/conf/zant");
  EXPECT_EQ(SettingsFolder(nullptr, "/home/u"), "/home/u/.config/zant");
  EXPECT_EQ(SettingsFolder("relative", "/home/u"), "/home/u/.config/zant");
  EXPECT_EQ(SettingsFolder(nullptr, nullptr), "");
}

TEST(OffsetTest, ReadsTwoNumbers) {
  Offset offset;
  // DX and DY are separated by one comma, and either number may carry a sign and decimals.
  EXPECT_EQ(ParseOffset("1.5,-2", offset), "");
  EXPECT_DOUBLE_EQ(offset.dx, 1.5);
  EXPECT_DOUBLE_EQ(offset.dy, -2);
  EXPECT_EQ(ParseOffset("+0.5,0", offset), "");
  // A second number of zero reads the same either way.
  EXPECT_EQ(ParseOffset("2,0", offset), "");
  EXPECT_DOUBLE_EQ(offset.dx, 2);
  EXPECT_EQ(ParseOffset("1.0,5.0", offset), "");
  EXPECT_DOUBLE_EQ(offset.dy, 5);
  EXPECT_EQ(ParseOffset("1,-5", offset), "");
  EXPECT_DOUBLE_EQ(offset.dy, -5);
}

// Refused offsets leave the offset as it was and say why.
TEST(OffsetTest, RefusesWhatIsNotTwoFiniteNumbers) {
  struct Case {
    const char* text;
    const char* said;
  };
  // Two plain integers with a nonzero second, as in 1,5, 0,25 and -1,5, are refused with a hint
  // because the comma may be a decimal comma. 2,0 and 1,-5 above are accepted. 1e9 is refused with
  // the same "finite" message as inf and nan.
  const Case cases[] = {
      {"", "wants DX,DY"},
      {"1", "wants DX,DY"},
      {"1,", "wants DX,DY"},
      {",1", "wants DX,DY"},
      {"a,b", "wants DX,DY"},
      {"1;2", "wants DX,DY"},
      {"1,2,3", "more than one comma"},
      {"1,5,0,5", "more than one comma"},
      {"1,5", "may be one number with a decimal comma: write 1.5,0 for 1.5 mm right, or 1.0,5.0"},
      {"0,25", "decimal comma"},
      {"-1,5", "decimal comma: write -1.5,0"},
      {"inf,0", "finite"},
      {"0,-inf", "finite"},
      {"nan,0", "finite"},
      {"1e9,0", "finite"},
  };
  for (const Case& c : cases) {
    // Starting from 7, 8 shows that a refused text leaves both numbers unchanged.
    Offset offset{7, 8};
    const std::string error = ParseOffset(c.text, offset);
    EXPECT_NE(error.find(c.said), std::string::npos) << c.text << ": " << error;
    EXPECT_DOUBLE_EQ(offset.dx, 7) << c.text;
    EXPECT_DOUBLE_EQ(offset.dy, 8) << c.text;
  }
}

TEST(OffsetTest, SavedOffsetsMustBeFinite) {
  const Settings settings = ParseSettings("offset a4-3x7 inf 0.00\noffset a4-3x8 nan 1\noffset a4-2x8 1 1e300\n"
                                          "offset a4-2x7 1.25 -0.5\n");
  ASSERT_EQ(settings.problems.size(), 3u);
  EXPECT_EQ(settings.problems[2].rfind("line 3: ", 0), 0u);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "a4-3x7").dx, 0);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "a4-2x7").dx, 1.25);
  EXPECT_EQ(settings.offset_lines.at("a4-2x7"), 4);
}

TEST(SheetLimitsTest, SizesAndCountsThatCannotOverflowOrMisdraw) {
  struct Case {
    const char* line;
    const char* said;  // "" for a good sheet
  };
  const Case cases[] = {
      {"ok 210 297 3 7 63.5 38.1 7.2 15.15 66.04 38.1 label", ""},
      {"huge 100000 100000 2 2 100 100 0 0 100 100 label", "from 0 to 5000"},
      {"nan nan 297 1 1 10 10 0 0 10 10 label", "a sheet line is"},
      {"inf 210 inf 1 1 10 10 0 0 10 10 label", "a sheet line is"},
      {"big 210 297 100000 100000 0.001 0.001 0 0 0.001 0.001 label", "at most 1000"},
      {"wide 210 297 46341 46341 0.001 0.001 0 0 0.001 0.001 label", "at most 1000"},
      {"neg 210 297 1 1 10 10 -1 0 10 10 label", "from 0 to 5000"},
      {"zero 210 297 1 1 0 10 0 0 10 10 label", "need a size"},
      {"out 210 297 3 1 71 10 0 0 71 10 label", "past the page"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto sheet = ParseSheetLine(c.line, error);
    EXPECT_EQ(sheet.has_value(), std::string(c.said).empty()) << c.line;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.line << ": " << error;
  }
  // Built in code, the same rules hold.
  Sheet sheet = Catalogue().front();
  sheet.label_height = std::nan("");
  EXPECT_NE(SheetProblem(sheet), "");
}

// An offset that moves any label's text area off the page is refused with
// the room the sheet has; the largest allowed ones are taken.
TEST(OffsetTest, KeepsEveryTextAreaOnThePage) {
  const Sheet& sheet = *FindSheet(Catalogue(), "a4-3x7");
  EXPECT_EQ(OffsetProblem(sheet, {0, 0}), "");
  // a4-3x7 allows DX from -9.70 to 9.72. DX of ±9.8 and DY of ±16.7 fall outside, and NaN and
  // infinities are refused too.
  EXPECT_EQ(OffsetProblem(sheet, {-9.7, 9.7}), "");
  const std::string far = OffsetProblem(sheet, {60, 0});
  EXPECT_NE(far.find("would push the labels' text off the page: a4-3x7 takes DX from -9.70 to 9.72"),
            std::string::npos)
      << far;
  for (const Offset bad : {Offset{-9.8, 0}, Offset{9.8, 0}, Offset{0, -16.7}, Offset{0, 16.7}, Offset{1e9, 0},
                           Offset{std::nan(""), 0}, Offset{0, -INFINITY}}) {
    EXPECT_NE(OffsetProblem(sheet, bad), "") << bad.dx << "," << bad.dy;
  }
}

}  // namespace
}  // namespace zant::sheets

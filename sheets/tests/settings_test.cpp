#include "sheets/settings.h"

#include <gtest/gtest.h>

namespace zant::sheets {
namespace {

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
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "LETTER-3x10").dx, 0.5);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "letter-3x10").dy, -1.25);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "club-3x4").dy, 2);
  EXPECT_DOUBLE_EQ(OffsetOf(settings, "a4-3x7").dx, 0);

  const std::vector<Sheet> sheets = AllSheets(settings);
  EXPECT_EQ(sheets.size(), Catalogue().size() + 1);
  EXPECT_EQ(ChooseSheet(sheets, settings, "", "letter")->name, "club-3x4");
  EXPECT_EQ(ChooseSheet(sheets, settings, "a4-2x8", "letter")->name, "a4-2x8");
  EXPECT_EQ(ChooseSheet(sheets, settings, "nothing", "letter"), nullptr);
}

TEST(SettingsTest, TheDefaultFollowsThePaper) {
  const Settings none;
  const std::vector<Sheet> sheets = AllSheets(none);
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
  EXPECT_FALSE(ParseSettings("print-files pdf\nprint-files prn\n").pdf_print_files);
  const Settings wrong = ParseSettings("print-files PDF files\n");
  EXPECT_FALSE(wrong.pdf_print_files);
  EXPECT_EQ(wrong.problems.size(), 1u);
}

TEST(SettingsTest, SavingAnOffsetKeepsEveryOtherLine) {
  const std::string once = WithOffset(kText, "letter-3x10", {-0.75, 2});
  EXPECT_EQ(once,
            "# my sheets\n"
            "sheet club-3x4 210 297 3 4 60 60 10 20 62 65 label Club stickers\n"
            "offset letter-3x10 -0.75 2.00\n"
            "offset Club-3x4 1 2\n"
            "default club-3x4\n");
  const std::string added = WithOffset(once, "a4-3x7", {1, 0});
  EXPECT_EQ(added, once + "offset a4-3x7 1.00 0.00\n");
  EXPECT_EQ(WithOffset("", "a4-3x7", {0, 0}), "offset a4-3x7 0.00 0.00\n");
  EXPECT_DOUBLE_EQ(OffsetOf(ParseSettings(added), "a4-3x7").dx, 1);
}

TEST(SettingsTest, TheFolderFollowsXdg) {
  EXPECT_EQ(SettingsFolder("/x/conf", "/home/u"), "/x/conf/zant");
  EXPECT_EQ(SettingsFolder(nullptr, "/home/u"), "/home/u/.config/zant");
  EXPECT_EQ(SettingsFolder("relative", "/home/u"), "/home/u/.config/zant");
  EXPECT_EQ(SettingsFolder(nullptr, nullptr), "");
}

TEST(OffsetTest, ReadsTwoNumbers) {
  Offset offset;
  EXPECT_TRUE(ParseOffset("1.5,-2", offset));
  EXPECT_DOUBLE_EQ(offset.dx, 1.5);
  EXPECT_DOUBLE_EQ(offset.dy, -2);
  EXPECT_TRUE(ParseOffset("+0.5,0", offset));
  for (const char* bad : {"", "1", "1,", ",1", "a,b", "1;2", "1,2,3"}) EXPECT_FALSE(ParseOffset(bad, offset)) << bad;
}

}  // namespace
}  // namespace zant::sheets

/*
 * Unit tests, each fed from a table of inputs and expected outputs, for the pure text helpers that
 * the record screens use. They cover phone dashing, the text a form field holds, label count
 * formatting, the browse search and erased-slot index keys, and the form field table.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "records/browse.h"
#include "records/edit_delete.h"
#include "forms/record_form.h"

namespace zant::records {
namespace {

TEST(DashedPhone, InsertsADashAfterTheThirdCharacterOnlyWhenNeeded) {
  const std::pair<std::string, std::string> cases[] = {
      {"5550123", "555-0123"}, {"555-0123", "555-0123"}, {"12", "12"},
      {"123", "123"},          {"1234", "123-4"},        {"", ""},
      {"55-50123", "55-50123"}, {"12345678", "12345678"}, {"555.0199", "555.0199"},
      {"555 012", "555 012"},
  };
  // With width 8, "5550123" gains a dash to fill eight characters. "12345678" has no room left and
  // stays as it is. A text whose fourth character is already a dash, dot or blank is also left
  // unchanged.
  for (const auto& [typed, shown] : cases) EXPECT_EQ(forms::DashedPhone(typed, 8), shown) << typed;
}

TEST(FormText, TelephonesTooWideForTheFieldLoseTheirDash) {
  const std::tuple<int, std::string, std::string> cases[] = {
      {13, "123-45678", "12345678"},   {16, "123-45678", "12345678"}, {13, "555-0123", "555-0123"},
      {13, "123-456789", "123-456789"}, {12, "1234", "1234"},          {8, "Dover", "Dover"},
  };
  // For indexes 13 and 16, the nine-character "123-45678" drops its dash, but the ten-character
  // "123-456789" keeps it.
  for (const auto& [index, text, held] : cases) EXPECT_EQ(forms::FormText(index, text), held) << index << " " << text;
}

TEST(LabelCountText, ThousandsCommaRightAlignedInFiveColumns) {
  const std::pair<int, std::string> cases[] = {
      {0, "    0"}, {7, "    7"}, {999, "  999"}, {1000, "1,000"}, {9999, "9,999"}, {32767, "32,767"}, {-5, "   -5"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(forms::LabelCountText(count), text) << count;
}

TEST(BrowseSearchKey, EmptyCountsAsZeroAndKeysAreUpperCasedTo34) {
  // An empty search key becomes "0" before it is padded, so it is "0" followed by 33 blanks.
  EXPECT_EQ(BrowseSearchKey(""), "0" + std::string(33, ' '));
  EXPECT_EQ(BrowseSearchKey("sm"), "SM" + std::string(32, ' '));
  EXPECT_EQ(BrowseSearchKey(std::string(40, 'x')), std::string(34, 'X'));
}

TEST(ErasedSlotKey, NameSeventeenBlanksAndTheLittleEndianRecordNumber) {
  const std::string key = ErasedSlotKey(0x01020304);
  ASSERT_EQ(key.size(), 34u);
  EXPECT_EQ(key.substr(0, 30), "ERASED|RECORD" + std::string(17, ' '));
  // For 0x01020304 the record number fills the last four bytes, low byte first: 30 text bytes plus
  // 4 make the 34-byte key.
  EXPECT_EQ(key.substr(30), std::string("\x04\x03\x02\x01", 4));
}

TEST(FormFieldOf, FieldsFourToEighteenOnly) {
  EXPECT_FALSE(forms::FormFieldOf(3));
  EXPECT_FALSE(forms::FormFieldOf(19));
  for (int index = 4; index <= 18; ++index) ASSERT_TRUE(forms::FormFieldOf(index)) << index;
  EXPECT_EQ(forms::FormFieldOf(9)->width, 2);
  EXPECT_EQ(forms::FormFieldOf(18)->width, 67);
  // Field 13 carries the phone class, so FormText applies its dash rule to that field.
  EXPECT_EQ(forms::FormFieldOf(13)->classes, forms::kClassPhone);
}

}  // namespace
}  // namespace zant::records

#include <gtest/gtest.h>

#include "transfer/cp437_text.h"
#include "transfer/export_list.h"
#include "transfer/phone_number.h"
#include "transfer/record_fields.h"

namespace zant::transfer {
namespace {

TEST(Cp437Text, ConvertsComposesAndTransliterates) {
  struct Case {
    std::string in, out;
    bool changed;
  };
  const Case cases[] = {
      {"Smith", "Smith", false},
      {"Z\xC3\xBCrich", "Z\x81rich", false},           // ü is in CP437
      {"Zu\xCC\x88rich", "Z\x81rich", true},           // u + combining diaeresis composes
      {"Dvo\xC5\x99\xC3\xA1k", "Dvor\xA0k", true},     // ř has no CP437 form
      {"\xC5\x81" "od\xC5\xBA", "Lodz", true},          // Ł and ź lose their marks
      {"caf\xC3\xA9\r\nbar", "caf\x82 bar", true},     // a line break becomes one blank
      {"bad \xFF byte", "bad ? byte", true},
  };
  for (const Case& c : cases) {
    bool changed = false;
    const std::string out = Utf8ToCp437(c.in, changed);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(changed, c.changed) << c.in;
  }
  EXPECT_EQ(Cp437ToUtf8(std::string("Z\x81rich  \0\0", 11)), "Z\xC3\xBCrich");
}

TEST(PhoneNumber, SplitsTheWaysPeopleWriteThem) {
  struct Case {
    std::string text;
    bool ok;
    int32_t area, number;
    std::string extension;
  };
  const Case cases[] = {
      {"(555) 123-4567 x12", true, 555, 1234567, "12"},
      {"+1 555 123 4567", true, 555, 1234567, ""},
      {"555.123.4567 ext. 9", true, 555, 1234567, "9"},
      {"tel:+1-555-123-4567;ext=102", true, 555, 1234567, "102"},
      {"123-4567", true, 0, 1234567, ""},
      {"(12) 555-0123", true, 12, 5550123, ""},
      {"+44 20 7946 0958", false, 0, 0, ""},
      {"call me", false, 0, 0, ""},
      {"x12", true, 0, 0, "12"},
  };
  for (const Case& c : cases) {
    PhoneNumber phone;
    EXPECT_EQ(ParsePhone(c.text, phone), c.ok) << c.text;
    EXPECT_EQ(phone.area_code, c.area) << c.text;
    EXPECT_EQ(phone.number, c.number) << c.text;
    EXPECT_EQ(phone.extension, c.extension) << c.text;
  }
}

TEST(RecordFields, DatesInEveryFormTheFilesUse) {
  EXPECT_EQ(DateOfText("1995-03-21"), 19950321);
  EXPECT_EQ(DateOfText("03/21/95"), 19950321);
  EXPECT_EQ(DateOfText("20050321"), 20050321);
  EXPECT_EQ(DateOfText(""), 19500101);
  EXPECT_EQ(DateOfText("1995-02-30"), std::nullopt);
  EXPECT_EQ(DateOfText("soon"), std::nullopt);
  EXPECT_EQ(IsoDate(19950321), "1995-03-21");
  EXPECT_EQ(IsoDate(19500101), "");
  EXPECT_EQ(FieldOfName("last-name"), Field::kLastName);
  EXPECT_EQ(FieldOfName("13"), Field::kPhone1);
  EXPECT_EQ(FieldOfName("e-mail"), std::nullopt);
}

TEST(CsvWriting, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("Smith, Jones"), "\"Smith, Jones\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(CsvField(" lead"), "\" lead\"");
}

}  // namespace
}  // namespace zant::transfer

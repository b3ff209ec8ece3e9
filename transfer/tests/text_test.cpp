/*
 * Tests the text conversions used by the transfer code: UTF-8 to CP437 and back, North American
 * phone numbers and the program's own telephone text, country and region lookup, dates, field
 * names and CSV quoting. Most tests run a table of cases through one function. They label each
 * failure with its input through SCOPED_TRACE or a streamed message.
 */
#include <gtest/gtest.h>

#include "transfer/cp437_text.h"
#include "transfer/export_list.h"
#include "transfer/phone_number.h"
#include "transfer/places.h"
#include "transfer/record_fields.h"

namespace zant::transfer {
namespace {

// The changed flag is false only where every character maps directly to CP437. Composing "u" plus
// a combining diaeresis into one CP437 byte still counts as a change.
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
      {"bad \xFF byte", "bad  byte", true},           // never a "?"
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", "Ivanov", true},  // Иванов
      // Παπαδόπουλος: romanised whole, not left with the few Greek
      // letters CP437 has.
      {"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82",
       "Papadopoulos", true},
      {"\xE5\xB1\xB1\xE7\x94\xB0", "shan tian", true},  // 山田
      {"5 \xE2\x82\xAC", "5 EUR", true},              // a symbol ICU keeps: glibc's form
      {"\xF0\x9F\x98\x80!", "!", true},                // no Latin form at all: left out
  };
  for (const Case& c : cases) {
    bool changed = false;
    const std::string out = Utf8ToCp437(c.in, changed);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(changed, c.changed) << c.in;
  }
  // The explicit length keeps the NULs in the string, since the char-pointer constructor would
  // stop at the first one. Trailing blanks and NULs are dropped on the way back to UTF-8.
  EXPECT_EQ(Cp437ToUtf8(std::string("Z\x81rich  \0\0", 11)), "Z\xC3\xBCrich");
}

// ParsePhone returns true only for North American numbers. On false, area, number and extension
// stay at their defaults. A bare seven-digit local number such as 555-0123 yields area 0 and
// number 5550123. An extension of seven digits is rejected outright rather than cut short.
TEST(PhoneNumber, OnlyNorthAmericanNumbersSplit) {
  struct Case {
    std::string text, region;
    bool north_american;
    int32_t area, number;
    std::string extension;
  };
  const Case cases[] = {
      {"(555) 123-4567 x12", "", true, 555, 1234567, "12"},
      {"+1 555 123 4567", "", true, 555, 1234567, ""},
      {"555.123.4567 ext. 9", "US", true, 555, 1234567, "9"},
      {"tel:+1-555-123-4567;ext=102", "", true, 555, 1234567, "102"},
      {"123-4567", "", false, 0, 0, ""},  // no local number starts with 1
      {"555-0123", "", true, 0, 5550123, ""},
      {"(416) 555-0199", "CA", true, 416, 5550199, ""},
      {"217-555-0101 ext 12A", "US", true, 217, 5550101, "12A"},
      {"217-555-0101 x#5", "US", true, 217, 5550101, "#5"},
      {"217-555-0101 x1234567", "US", false, 0, 0, ""},  // no room for the extension
      // Numbers of other countries are never bent into North American ones.
      {"+64-9-555-0000", "", false, 0, 0, ""},
      {"+64-9-555-0000", "US", false, 0, 0, ""},
      {"03-1234-5678", "JP", false, 0, 0, ""},
      {"03-1234-5678", "", false, 0, 0, ""},
      {"01 23 45 67 89", "FR", false, 0, 0, ""},
      {"01 23 45 67 89", "", false, 0, 0, ""},
      {"(12) 555-0123", "", false, 0, 0, ""},
      {"+44 20 7946 0958", "", false, 0, 0, ""},
      {"541 555 0100", "JP", false, 0, 0, ""},  // read as the contact's country's
      {"1-800-FLOWERS", "US", false, 0, 0, ""},
      {"call me", "", false, 0, 0, ""},
      {"x12", "", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + c.region);
    // A fresh PhoneNumber for each case, so the zero checks show the parser left it untouched.
    PhoneNumber phone;
    EXPECT_EQ(ParsePhone(c.text, c.region, phone), c.north_american);
    EXPECT_EQ(phone.area_code, c.area);
    EXPECT_EQ(phone.number, c.number);
    EXPECT_EQ(phone.extension, c.extension);
  }
}

// OwnTelText and ParseOwnTel must round-trip exactly. Area 0 drops the parentheses. The first
// three digits are split off by a dash only when more digits follow: 1111 becomes "111-1", but 12
// stays "12". An extension is copied verbatim after " x", even " x 1". The largest int16 and int32
// values check that no field is truncated.
TEST(PhoneNumber, OurOwnFormReadsBackExactly) {
  const struct {
    int16_t area;
    int32_t number;
    std::string extension, text;
  } cases[] = {
      {555, 1234567, "12", "(555) 123-4567 x12"}, {0, 1111, "", "111-1"},  {0, 12, "", "12"},
      {0, 0, "5", "x5"},                          {7, 0, "", "(7) "},      {555, 5550123, "12A", "(555) 555-0123 x12A"},
      {212, 5550100, "#5", "(212) 555-0100 x#5"}, {32767, 2147483647, " x 1", "(32767) 214-7483647 x x 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OwnTelText(c.area, c.number, c.extension), c.text);
    PhoneNumber phone;
    ASSERT_TRUE(ParseOwnTel(c.text, phone));
    EXPECT_EQ(phone.area_code, c.area);
    EXPECT_EQ(phone.number, c.number);
    EXPECT_EQ(phone.extension, c.extension);
  }
  PhoneNumber phone;
  // ParseOwnTel accepts only its own layout. A missing dash, a +1 prefix, the word "ext" or a
  // zero-padded area code each make it fail.
  for (const char* foreign : {"(555) 1234567", "+1 555 123 4567", "555-0123 ext 5", "(0555) 123-4567"}) {
    EXPECT_FALSE(ParseOwnTel(foreign, phone)) << foreign;
  }
}

// CountryCode takes English or local names, punctuated abbreviations, any letter case and
// three-letter codes, and gives nullopt for unknown names. For FindRegion, an empty country lets a
// region match in any country, while a given country limits the search: "Ontario" under US finds
// nothing.
TEST(Places, CountriesAndRegionsByNameOrCode) {
  EXPECT_EQ(CountryCode("United States"), "US");
  EXPECT_EQ(CountryCode("U.S.A."), "US");
  EXPECT_EQ(CountryCode("usa"), "US");
  EXPECT_EQ(CountryCode("Deutschland"), "DE");
  EXPECT_EQ(CountryCode("New Zealand"), "NZ");
  EXPECT_EQ(CountryCode("Japan"), "JP");
  EXPECT_EQ(CountryCode("The Netherlands"), "NL");
  EXPECT_EQ(CountryCode("C\xC3\xB4te d'Ivoire"), "CI");
  EXPECT_EQ(CountryCode("CAN"), "CA");
  EXPECT_EQ(CountryCode("Atlantis"), std::nullopt);
  const struct {
    std::string text, country, code;
  } regions[] = {
      {"New York", "", "NY"},       {"N.Y.", "US", "NY"},       {"Calif.", "", "CA"},
      {"District of Columbia", "US", "DC"}, {"Puerto Rico", "", "PR"}, {"Qu\xC3\xA9" "bec", "CA", "QC"},
      {"Ontario", "CA", "ON"},      {"New South Wales", "AU", "NSW"}, {"Western Australia", "AU", "WA"},
      {"Leinster", "", ""},         {"Ontario", "US", ""},      {"Bayern", "", ""},
  };
  for (const auto& r : regions) {
    SCOPED_TRACE(r.text);
    const auto found = FindRegion(r.text, r.country);
    // An empty expected code stands for no match.
    EXPECT_EQ(found ? found->code : "", r.code);
  }
}

// Dates are YYYYMMDD integers. A two-digit year 95 is read as 1995, empty text yields the no-date
// value 19500101, and an impossible day such as February 30 gives nullopt. IsoDate writes the
// no-date value as empty text.
TEST(RecordFields, DatesInEveryFormTheFilesUse) {
  EXPECT_EQ(DateOfText("1995-03-21"), 19950321);
  EXPECT_EQ(DateOfText("03/21/95"), 19950321);
  EXPECT_EQ(DateOfText("20050321"), 20050321);
  EXPECT_EQ(DateOfText(""), 19500101);
  EXPECT_EQ(DateOfText("1995-02-30"), std::nullopt);
  EXPECT_EQ(DateOfText("soon"), std::nullopt);
  EXPECT_EQ(IsoDate(19950321), "1995-03-21");
  EXPECT_EQ(IsoDate(19500101), "");
  // The no-date entry date is written out, so it does not come back as today.
  data::AddressRecord undated;
  undated.EntryDate = 19500101;
  EXPECT_EQ(ExportValues(undated)[Slot(Field::kEntryDate)], "1950-01-01");
  // Fields are found by their hyphenated name or by their number, so "13" names the first phone
  // field.
  EXPECT_EQ(FieldOfName("last-name"), Field::kLastName);
  EXPECT_EQ(FieldOfName("13"), Field::kPhone1);
  EXPECT_EQ(FieldOfName("e-mail"), std::nullopt);
}

// A field is quoted only if it holds a comma, a quote or a line break, or starts with a blank.
// Quotes inside it are doubled.
TEST(CsvWriting, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("Smith, Jones"), "\"Smith, Jones\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(CsvField(" lead"), "\" lead\"");
}

}  // namespace
}  // namespace zant::transfer

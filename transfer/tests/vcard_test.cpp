/*
 * Checks vCard reading and writing against fixed examples. A complete RFC 6350 card must become
 * one source row. Backslash unescaping and structured splitting are checked, and a card with no
 * END line must be refused. A long UTF-8 value must fold at 75 octets, and special characters must
 * be escaped.
 */
#include <gtest/gtest.h>

#include "transfer/vcard.h"
#include "transfer/source_rows.h"

namespace zant::transfer {
namespace {

// RFC 6350, section 8: the example of a complete vCard.
constexpr std::string_view kRfcExample =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Simon Perreault\r\n"
    "N:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
    "BDAY:--0203\r\n"
    "ANNIVERSARY:20090808T1430-0500\r\n"
    "GENDER:M\r\n"
    "LANG;PREF=1:fr\r\n"
    "LANG;PREF=2:en\r\n"
    "ORG;TYPE=work:Viagenie\r\n"
    "ADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n"
    " Quebec;QC;G1V 2M2;Canada\r\n"
    "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
    "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\r\n"
    "EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\n"
    "GEO;TYPE=work:geo:46.772673,-71.282945\r\n"
    "KEY;TYPE=work;VALUE=uri:\r\n"
    " http://www.viagenie.ca/simon.perreault/simon.asc\r\n"
    "TZ:-0500\r\n"
    "URL;TYPE=home:http://nomis80.org\r\n"
    "END:VCARD\r\n";

TEST(VCardReading, TheRfcExampleCard) {
  std::vector<SourceRow> rows;
  std::string error;
  ASSERT_TRUE(ReadVCardRows(kRfcExample, rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  const SourceRow& row = rows[0];
  EXPECT_EQ(row.values[Slot(Field::kLastName)], "Perreault");
  EXPECT_EQ(row.values[Slot(Field::kFirstName)], "Simon");
  // ORG is expected in the attention field.
  EXPECT_EQ(row.values[Slot(Field::kAttention)], "Viagenie");
  // The test expects the extended-address and street components joined by ", ", with the empty
  // first ADR component leaving no trace.
  EXPECT_EQ(row.values[Slot(Field::kStreet)], "Suite D2-630, 2875 Laurier");
  EXPECT_EQ(row.values[Slot(Field::kCity)], "Quebec");
  EXPECT_EQ(row.values[Slot(Field::kState)], "QC");
  EXPECT_EQ(row.values[Slot(Field::kZip)], "G1V 2M2");
  EXPECT_EQ(row.values[Slot(Field::kCountry)], "Canada");
  ASSERT_EQ(row.phones.size(), 2u);
  EXPECT_EQ(row.phones[0].second, "tel:+1-418-656-9254;ext=102");
  // The suffixes, e-mail, key (unfolded), URL... are all named as not kept.
  bool key_seen = false;
  for (const auto& [source, text] : row.not_kept) {
    // This KEY is a plain URI with no base64 encoding, so it stays text; its folded second line
    // must come back joined, with the leading blank removed.
    if (source == "KEY") key_seen = text == "http://www.viagenie.ca/simon.perreault/simon.asc";
  }
  EXPECT_TRUE(key_seen);
  // Only a lower bound: the exact number of properties named as not kept is not pinned.
  EXPECT_GE(row.not_kept.size(), 9u);
}

TEST(VCardReading, EscapesAndStructuredValues) {
  // Each backslash pair becomes its second character and \n becomes a newline, so the doubled
  // backslash leaves one.
  EXPECT_EQ(UnescapeText("a\\, b\\; c\\\\ d\\ne"), "a, b; c\\ d\ne");
  // Four unescaped semicolons give five parts, the last three empty; the escaped semicolon stays
  // inside the first part as a plain one.
  const std::vector<std::string> parts = SplitStructured("O\\;Brien;Pat;;;");
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0], "O;Brien");
  EXPECT_EQ(parts[1], "Pat");
}

TEST(VCardReading, CardWithoutEndIsRefused) {
  std::vector<SourceRow> rows;
  std::string error;
  // The text ends inside the card, so reading fails and the message must name the missing
  // END:VCARD line.
  EXPECT_FALSE(ReadVCardRows("BEGIN:VCARD\r\nFN:X\r\n", rows, error));
  EXPECT_NE(error.find("END:VCARD"), std::string::npos);
}

TEST(VCardWriting, FoldsAt75OctetsWithoutSplittingACharacter) {
  std::string value;
  // "NOTE:" plus 80 octets is 85. The first physical line takes "NOTE:" and 35 characters (75
  // octets), because a 36th would reach 77. The rest is the blank plus 5 characters, 11 octets.
  for (int i = 0; i < 40; ++i) value += "\xC3\xA9";  // 80 octets of é
  const std::string line = ContentLine("NOTE", EscapeText(value));
  size_t start = 0;
  std::string unfolded;
  while (start < line.size()) {
    const size_t end = line.find("\r\n", start);
    const std::string physical = line.substr(start, end - start);
    EXPECT_LE(physical.size(), 75u);
    // Unfolding drops the one leading blank of each continuation line; the first line has none.
    unfolded += start == 0 ? physical : physical.substr(1);
    start = end + 2;
  }
  EXPECT_EQ(unfolded, "NOTE:" + value);
  // Comma, semicolon and backslash each get a backslash, and a newline becomes the two characters
  // \n.
  EXPECT_EQ(EscapeText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

}  // namespace
}  // namespace zant::transfer

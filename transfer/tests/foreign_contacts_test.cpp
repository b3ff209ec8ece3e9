// Contact files of other programs, in the shapes phones, mail programs and
// address books write (hand-written fixtures in fixtures/): every field of
// every record and every line of the report.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "transfer/import_list.h"
#include "transfer/input_text.h"
#include "transfer/tests/transfer_fixture.h"

namespace zant::transfer {
namespace {

using testing::Person;
using testing::RecordOf;

// Reads a fixture in binary from the ZANT_TRANSFER_FIXTURES directory, so CR bytes and bytes that
// are not UTF-8 reach the test unchanged. A missing or empty file fails the test through the
// expectation, but its empty text is still returned.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(ZANT_TRANSFER_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// Pins the clock, so every new record is dated 2026-12-13, and sets the home country, US unless a
// test passes another. The home country decides whether a record's country is stored and is named
// in the report's closing line.
ImportOptions Options(InputFormat format, std::string home_country = "US") {
  ImportOptions options;
  options.format = format;
  options.home_country = std::move(home_country);
  options.now = {2026, 12, 13, 10, 30, 15, 0};
  return options;
}

class ForeignContactsTest : public testing::TransferTest {
 protected:
  // Imports into a new list; its records in file order.
  std::vector<data::AddressRecord> Import(const std::string& text, const ImportOptions& options) {
    // The result is kept in result_ so that ExpectReport can check the same import afterwards.
    result_ = ImportIntoList(dos_, "NEW", text, options);
    EXPECT_EQ(result_.outcome, ImportOutcome::kDone) << result_.message;
    return LiveRecords("NEW.LST");
  }

  // Compares records in file order against Person descriptions, filling in the values each
  // description leaves to the import.
  void ExpectRecords(const std::vector<data::AddressRecord>& got, const std::vector<Person>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].last);
      Person p = want[i];
      // A new list hands out IDs from 1 in file order, so the i-th record expects ID i + 1.
      p.id = static_cast<int32_t>(i) + 1;
      // A description still carrying 19950321 as its entry date expects today's date from
      // options.now instead, because an imported record is dated by the import.
      if (p.entry == 19950321) p.entry = 20261213;
      EXPECT_EQ(got[i], RecordOf(p));
    }
  }

  // Checks the report twice: the lines in the result, and the NEW.IMP file, which must hold the
  // same lines, each ended by a bare newline.
  void ExpectReport(const std::vector<std::string>& want) {
    EXPECT_EQ(result_.report.lines, want);
    std::string file;
    for (const std::string& line : want) file += line + "\n";
    EXPECT_EQ(Read(dir_ / "NEW.IMP"), file);
  }

  ImportResult result_;
};

// Cards from ten countries. Only the US and Canadian regions become two-letter State codes, only
// the US card's nine-digit ZIP gets its dash, and every other postal code is stored as written.
TEST_F(ForeignContactsTest, AddressesOfManyCountriesAreNeverBent) {
  const auto got = Import(Fixture("world.vcf"), Options(InputFormat::kVCard));
  // Names and addresses in other scripts are stored as the Latin spellings the report gives for
  // each value. The German card's long NOTE fills the comment, which is why its foreign phone
  // cannot be added there. The Smith card names the home country, so its country is left empty,
  // and its second phone keeps the letters of its extension.
  ExpectRecords(
      got,
      {
          {.last = "Tanaka", .first = "Hiroshi", .street = "1-2-3 Marunouchi", .city = "Chiyoda-ku", .zip = "100-0005",
           .country = "Japan", .comment = "Tel 03-1234-5678"},
          {.last = "Dupont", .first = "Marie", .street = "12 rue de la Paix", .city = "Paris", .zip = "75002",
           .country = "France", .comment = "Tel 01 23 45 67 89"},
          {.last = "Ngata", .first = "Aroha", .street = "5 Queen Street", .city = "Auckland", .zip = "1010",
           .country = "New Zealand", .comment = "Tel +64-9-555-0000"},
          {.last = "Murphy", .first = "Sean", .street = "1 Main Street", .city = "Dublin", .zip = "D02 XY45",
           .country = "Ireland"},
          {.last = "M\x81ller", .first = "J\x81rgen", .street = "Hauptstra\xE1" "e 5", .city = "Berlin", .zip = "10115",
           .country = "Deutschland", .comment = "Met at the Frankfurt book fair in the autumn of 2019, with Anna"},
          {.last = "Tremblay", .first = "Luc", .street = "100 rue Sainte-Catherine", .city = "Montr\x82" "al",
           .state = "QC", .zip = "H2X 1Z4", .country = "Canada", .area1 = 514, .phone1 = 5550142},
          {.last = "Smith", .first = "John", .street = "1 Elm St", .city = "Springfield", .state = "IL",
           .zip = "62704-1234", .area1 = 217, .phone1 = 5550101, .area2 = 212, .phone2 = 5550100, .ext2 = "12A"},
          {.last = "Ivanov", .first = "Ivan", .street = "ul. Tverskaa 1", .city = "Moskva", .zip = "125009",
           .country = "Rossia"},
          {.last = "Papadopoulos", .first = "Giorgos", .street = "Odos Ermou 10", .city = "Athena", .zip = "10563",
           .country = "Greece"},
          {.last = "shan tian", .first = "tai lang"},
      });
  // Each line names the card by its BEGIN:VCARD line, and the lines follow file order. The
  // home-country line comes last, as a count of records rather than a row.
  ExpectReport({
      "row 1, ADR: region \"Tokyo\" not stored: the State field holds two-letter codes",
      "row 1, TEL: \"03-1234-5678\" is not a North American number: kept in the comment as \"Tel 03-1234-5678\"",
      "row 8, TEL: \"01 23 45 67 89\" is not a North American number: kept in the comment as \"Tel 01 23 45 67 89\"",
      "row 14, ADR: region \"Auckland\" not stored: the State field holds two-letter codes",
      "row 14, TEL: \"+64-9-555-0000\" is not a North American number: kept in the comment as \"Tel +64-9-555-0000\"",
      "row 20, ADR: region \"Leinster\" not stored: the State field holds two-letter codes",
      "row 25, ADR: region \"Berlin\" not stored: the State field holds two-letter codes",
      "row 25, TEL: \"+49 30 1234567\" left out: not a North American number, and the comment has no room for it",
      "row 32, ADR: \"Qu\xC3\xA9"
      "bec\" stored as \"QC\" (Quebec)",
      "row 38, ADR: \"Illinois\" stored as \"IL\" (Illinois)",
      "row 38, ADR: \"627041234\" stored as \"62704-1234\"",
      "row 45, N: \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\" stored as \"Ivanov\"",
      "row 45, N: \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\" stored as \"Ivan\"",
      "row 45, ADR: \"\xD1\x83\xD0\xBB. \xD0\xA2\xD0\xB2\xD0\xB5\xD1\x80\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F 1\" stored as "
      "\"ul. Tverskaa 1\"",
      "row 45, ADR: \"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\" stored as \"Moskva\"",
      "row 45, ADR: \"\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F\" stored as \"Rossia\"",
      "row 50, N: \"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82\" "
      "stored as \"Papadopoulos\"",
      "row 50, N: \"\xCE\x93\xCE\xB9\xCF\x8E\xCF\x81\xCE\xB3\xCE\xBF\xCF\x82\" stored as \"Giorgos\"",
      "row 50, ADR: \"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82 \xCE\x95\xCF\x81\xCE\xBC\xCE\xBF\xCF\x8D 10\" stored as \"Odos "
      "Ermou 10\"",
      "row 50, ADR: \"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\" stored as \"Athena\"",
      "row 55, N: \"\xE5\xB1\xB1\xE7\x94\xB0\" stored as \"shan tian\"",
      "row 55, N: \"\xE5\xA4\xAA\xE9\x83\x8E\" stored as \"tai lang\"",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
  // The indexes are checked against the ten records written.
  ExpectIndexesOf("NEW", 10);
}

// The file's bytes as the command line hands them to the import.
std::string FileText(const std::string& name) {
  // No encoding is named, and the flag is true only when some value in the file carries a CHARSET=
  // parameter, as the 2.1 fixtures do.
  std::string text = Fixture(name);
  std::string error;
  EXPECT_TRUE(InputToUtf8(text, std::nullopt, text.find("CHARSET=") != std::string::npos, error)) << error;
  return text;
}

// A phone's export: lines ending CR CR LF, grouped properties, a photo.
TEST_F(ForeignContactsTest, PhoneExportWithCrCrLfAndAPhoto) {
  // CR CR LF line ends and grouped properties must still give two cards; the photo is skipped.
  ExpectRecords(Import(FileText("iphone.vcf"), Options(InputFormat::kVCard)),
                {
                    {.last = "Appleseed", .first = "Jane", .street = "3 Orchard Lane", .city = "Cupertino",
                     .state = "CA", .zip = "95014", .area1 = 408, .phone1 = 5550110, .area2 = 408,
                     .phone2 = 5550111},
                    {.last = "Ito", .first = "Ken", .street = "2-1 Shibakoen", .city = "Minato-ku", .zip = "105-0011",
                     .country = "Japan", .comment = "Tel +81 3-5555-0123"},
                });
  // X-ABADR and EMAIL have no field, so each is reported as not kept, and the photo is reported
  // only by its size. Row 68 is the second card's BEGIN:VCARD line. The first card's two phones
  // are North American and raise no line.
  ExpectReport({
      "row 1, X-ABADR: \"us\" not kept: no field for it",
      "row 1, EMAIL: \"jane@example.com\" not kept: no field for it",
      "row 1, PHOTO: a photo of 3,072 bytes passed over (not kept)",
      "row 68, ADR: region \"Tokyo\" not stored: the State field holds two-letter codes",
      "row 68, TEL: \"+81 3-5555-0123\" is not a North American number: kept in the comment as \"Tel +81 3-5555-0123\"",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
}

// A phone's vCard 2.1: quoted-printable values with soft line breaks,
// CHARSET on each value (UTF-8 and Shift_JIS), bare type words.
TEST_F(ForeignContactsTest, PhoneVCard21QuotedPrintableAndShiftJis) {
  // Quoted-printable soft breaks are joined before the value is read. Each CRLF in the NOTE
  // becomes one space, so the double space after "field" is the value's own trailing space plus
  // the first break.
  ExpectRecords(Import(FileText("phone21.vcf"), Options(InputFormat::kVCard)),
                {
                    {.last = "N\xA3\xA4" "ez", .first = "Jos\x82", .street = "12 Calle Mayor, Apt 3", .city = "Miami",
                     .state = "FL", .zip = "33101", .area1 = 305, .phone1 = 5550190, .area2 = 305, .phone2 = 5550191,
                     .comment = "This is the NOTE field  second line of the note third line"},
                    {.last = "shan tian", .first = "tai lang", .street = "wanno nei1-1", .city = "qian dai tian qu",
                     .zip = "100-0005", .country = "ri ben", .comment = "Tel 03-5555-0100"},
                });
  // The report writes a value's CR and LF as \r and \n, so each note stays on one report line.
  ExpectReport({
      "row 1, ADR: \"Florida\" stored as \"FL\" (Florida)",
      "row 1, NOTE: \"This is the NOTE field \\r\\nsecond line of the note\\r\\nthird line\" stored as \"This is the "
      "NOTE "
      "field  second line of the note third line\"",
      "row 11, N: \"\xE5\xB1\xB1\xE7\x94\xB0\" stored as \"shan tian\"",
      "row 11, N: \"\xE5\xA4\xAA\xE9\x83\x8E\" stored as \"tai lang\"",
      "row 11, ADR: \"\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85"
      "1-1\" stored as \"wanno nei1-1\"",
      "row 11, ADR: \"\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA\" stored as \"qian dai tian qu\"",
      "row 11, ADR: region \"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\" not stored: the State field holds two-letter codes",
      "row 11, ADR: \"\xE6\x97\xA5\xE6\x9C\xAC\" stored as \"ri ben\"",
      "row 11, TEL: \"03-5555-0100\" is not a North American number: kept in the comment as \"Tel 03-5555-0100\"",
  });
}

// A desktop mail client's 2.1: raw windows-1250 bytes on values that
// say so, an organisation, a logo.
TEST_F(ForeignContactsTest, DesktopVCard21InWindows1250) {
  // Values marked windows-1250 are converted before they are fitted. Letters the record cannot
  // hold are stored in a plainer form, each change reported. The organisation goes to the
  // attention field, and the foreign phone goes to the comment.
  ExpectRecords(Import(FileText("desktop21.vcf"), Options(InputFormat::kVCard)),
                {
                    {.last = "Dvor\xA0k", .first = "Anton\xA1n", .attention = "Nakladatelstv\xA1 Stastny",
                     .street = "N\xA0mest\xA1 M\xA1ru 1", .city = "Praha", .zip = "120 00",
                     .country = "Cesk\xA0 republika", .comment = "Tel +420 221 555 010"},
                });
  // The logo, like a photo, is passed over and reported with its size in bytes.
  ExpectReport({
      "row 1, N: \"Dvo\xC5\x99\xC3\xA1k\" stored as \"Dvor\xC3\xA1k\"",
      "row 1, ORG: \"Nakladatelstv\xC3\xAD \xC5\xA0\xC5\xA5"
      "astn\xC3\xBD\" stored as \"Nakladatelstv\xC3\xAD Stastny\"",
      "row 1, ADR: \"N\xC3\xA1m\xC4\x9Bst\xC3\xAD M\xC3\xADru 1\" stored as \"N\xC3\xA1mest\xC3\xAD M\xC3\xADru 1\"",
      "row 1, ADR: \"\xC4\x8C"
      "esk\xC3\xA1 republika\" stored as \"Cesk\xC3\xA1 republika\"",
      "row 1, TEL: \"+420 221 555 010\" is not a North American number: kept in the comment as \"Tel +420 221 555 "
      "010\"",
      "row 1, LOGO: a logo of 42 bytes passed over (not kept)",
  });
}

// The UTF-16 file is turned into UTF-8 first. Only the first of its four report lines is checked
// word for word.
TEST_F(ForeignContactsTest, Utf16WithItsByteOrderMark) {
  ExpectRecords(Import(FileText("utf16.vcf"), Options(InputFormat::kVCard)),
                {{.last = "Ostergaard", .first = "Soren", .street = "Norregade 7", .city = "Kobenhavn", .zip = "1165",
                  .country = "Denmark"}});
  ASSERT_EQ(result_.report.lines.size(), 4u);
  EXPECT_EQ(result_.report.lines[0], "row 1, N: \"\xC3\x98stergaard\" stored as \"Ostergaard\"");
}

// With no encoding named, InputToUtf8 refuses bytes that are not UTF-8, and the error names the
// encodings the bytes read best as.
TEST(InputText, AFileThatIsNotUtf8IsRefusedNamingLikelyEncodings) {
  const struct {
    std::string bytes, likely;
  } cases[] = {
      {"Last Name\r\nM\xFCller\r\n", "it reads best as windows-1252, windows-1250 or ISO-8859-15"},
      {"Last Name\r\n\xC8\xE2\xE0\xED\xEE\xE2\r\n", "it reads best as windows-1251"},
      {"Last Name\r\nM\x81ller\r\n", "it reads best as CP437, CP850 or MACINTOSH"},
  };
  // Each case must fail and must name its likely encodings in the error.
  for (const auto& c : cases) {
    std::string text = c.bytes, error;
    EXPECT_FALSE(InputToUtf8(text, std::nullopt, false, error));
    EXPECT_NE(error.find(c.likely), std::string::npos) << error;
    // A refused conversion leaves the caller's text as it was given.
    EXPECT_EQ(text, c.bytes);
  }
  // Once the encoding is named, the same bytes convert: the one Latin byte becomes a two-byte
  // UTF-8 sequence.
  std::string latin = "Last Name\r\nM\xFCller\r\n", error;
  ASSERT_TRUE(InputToUtf8(latin, "windows-1252", false, error)) << error;
  EXPECT_EQ(latin, "Last Name\r\nM\xC3\xBCller\r\n");
}

// Cards that name their contact only in FN, or only by organisation.
TEST_F(ForeignContactsTest, NamesFromFnAndOrganisations) {
  // Cards with only FN, or only an organisation, must still give each record a last name. An
  // organisation may sit in the last name or in the attention field, beside a department or a
  // person's name.
  ExpectRecords(Import(FileText("names.vcf"), Options(InputFormat::kVCard)),
                {
                    {.last = "Smith Jr.", .first = "John", .area1 = 617, .phone1 = 5550150},
                    {.last = "Acme Corp."},
                    {.last = "Doe", .first = "Dr. Jane"},
                    {.last = "Widgets Ltd.", .attention = "Sales"},
                    {.last = "Howell III", .first = "Mr. Thurston"},
                    {.last = "Major", .first = "Mary", .attention = "Example Shipping Company"},
                });
  // Only cards whose names came from FN raise a line. Row 1's suffix Jr. stays on the last name,
  // row 10's title Dr. on the first name, and row 6's company word keeps the whole FN as the last
  // name.
  ExpectReport({
      "row 1, FN: \"John Smith Jr.\" read as first name \"John\", last name \"Smith Jr.\"",
      "row 6, FN: \"Acme Corp.\" taken whole as a business name (\"Corp.\" names a company)",
      "row 10, FN: \"Dr. Jane Doe\" read as first name \"Dr. Jane\", last name \"Doe\"",
      "row 25, FN: \"Mary Major\" read as first name \"Mary\", last name \"Major\"",
  });
}

// A desktop mail client's CSV: business and home address sets (the one
// with a street is taken), title, middle name and suffix columns, a
// second street line that does not fit.
TEST_F(ForeignContactsTest, DesktopMailCsvWithHomeAndBusinessAddresses) {
  // Of the business and home address sets, the one with a street is taken. Title, middle name and
  // suffix fold into the name fields, giving "Dr. Robert J" and "Brown Jr.", and the company goes
  // to attention.
  ExpectRecords(Import(FileText("desktop_a.csv"), Options(InputFormat::kCsv)),
                {
                    {.last = "Brown Jr.", .first = "Dr. Robert J", .attention = "Brown Dental",
                     .street = "42 Maple Avenue", .city = "Columbus", .state = "OH", .zip = "43215", .area1 = 614,
                     .phone1 = 5550100, .area2 = 614, .phone2 = 5550101, .comment = "Prefers mornings"},
                    {.last = "Chen", .first = "Ms. Alice", .attention = "Northwind Traders",
                     .street = "1 Commerce Plaza", .city = "Toronto", .state = "ON", .zip = "M5J 2N8",
                     .country = "Canada", .area1 = 416, .phone1 = 5550120, .ext1 = "305"},
                });
  // Columns that no field takes come first, each with the number of rows holding a value in it.
  // Row lines follow, and the home-country summary comes last; here only Chen's Canada is stored.
  ExpectReport({
      "column \"Department\" was not imported (1 values)",
      "column \"Job Title\" was not imported (2 values)",
      "column \"Business Fax\" was not imported (1 values)",
      "column \"E-mail Address\" was not imported (2 values)",
      "row 2, Home State: \"Ohio\" stored as \"OH\" (Ohio)",
      "row 3, Business Street 2: \"Suite 1200 North Tower\" not kept: the street has no room for it",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
}

// Another desktop client: "Home Address", "Work Address 2", "Work ZipCode".
TEST_F(ForeignContactsTest, DesktopMailCsvWithWorkAddressHeadings) {
  // Work address lines join into the street with a comma. A phone from outside North America is
  // added after the comment already there, separated by a semicolon.
  ExpectRecords(Import(FileText("desktop_b.csv"), Options(InputFormat::kCsv)),
                {
                    {.last = "Ruiz",
                     .first = "Carlos",
                     .attention = "Lone Star Labs",
                     .street = "500 Congress Ave, Floor 3",
                     .city = "Austin",
                     .state = "TX",
                     .zip = "78701",
                     .area1 = 512,
                     .phone1 = 5550177},
                    {.last = "Bakery",
                     .first = "Lakeside",
                     .street = "12 High Street",
                     .city = "Bath",
                     .zip = "BA1 1AA",
                     .country = "United Kingdom",
                     .comment = "Bread on Fridays; Tel +44 20 7946 0018"},
                });
  // Row 3's name comes from its Display Name, split into first and last name as an FN is.
  ExpectReport({
      "column \"Nickname\" was not imported (1 values)",
      "column \"Primary Email\" was not imported (2 values)",
      "column \"Job Title\" was not imported (1 values)",
      "column \"Department\" was not imported (1 values)",
      "row 3, Work Phone: \"+44 20 7946 0018\" is not a North American number: kept in the comment as "
      "\"Tel +44 20 7946 0018\"",
      "row 3, Display Name: \"Lakeside Bakery\" read as first name \"Lakeside\", last name \"Bakery\"",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
}

// A web mail service's CSV: "Address 1 - Street", "Phone 2 - Value".
TEST_F(ForeignContactsTest, WebMailCsv) {
  // Numbered headings such as "Address 1 - Street" and "Phone 2 - Value" are recognised. Grace's
  // second phone is foreign, so it goes to the comment while her first fills phone 1.
  ExpectRecords(Import(FileText("webmail.csv"), Options(InputFormat::kCsv)),
                {
                    {.last = "Hopper", .first = "Grace", .attention = "US Navy", .street = "1 Navy Way",
                     .city = "Arlington", .state = "VA", .zip = "22202", .area1 = 202, .phone1 = 5550143,
                     .comment = "Tel +33 1 23 45 67 89"},
                    {.last = "Berg", .first = "Lena", .street = "Storgatan 5", .city = "Malm\x94", .zip = "211 34",
                     .country = "Sweden", .comment = "Met in Malm\x94; Tel +46 40 555 01 23"},
                });
  // The Type columns and the formatted address are counted as not imported, even though the same
  // rows fill the address and phone fields from other columns.
  ExpectReport({
      "column \"E-mail 1 - Type\" was not imported (1 values)",
      "column \"E-mail 1 - Value\" was not imported (1 values)",
      "column \"Phone 1 - Type\" was not imported (1 values)",
      "column \"Phone 2 - Type\" was not imported (1 values)",
      "column \"Address 1 - Type\" was not imported (1 values)",
      "column \"Address 1 - Formatted\" was not imported (1 values)",
      "column \"Organization 1 - Title\" was not imported (1 values)",
      "row 2, Address 1 - Region: \"Virginia\" stored as \"VA\" (Virginia)",
      "row 2, Phone 2 - Value: \"+33 1 23 45 67 89\" is not a North American number: kept in the comment as "
      "\"Tel +33 1 23 45 67 89\"",
      "row 3, Address 1 - Region: region \"Sk\xC3\xA5ne\" not stored: the State field holds two-letter codes",
      "row 3, Phone 1 - Value: \"+46 40 555 01 23\" is not a North American number: kept in the comment as "
      "\"Tel +46 40 555 01 23\"",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
}

// A spreadsheet's "Phone 1" column holding numbers as people write them.
TEST_F(ForeignContactsTest, PhoneColumnsNamedLikeOursButWrittenFreely) {
  // Phone 1 carries a country code, so it goes to the comment. The North American Phone 2 takes
  // the record's first phone slot, with "ext 7" kept apart as the extension.
  const auto got = Import("Last Name,Phone 1,Phone 2\r\nKim,+82 2 555 0100,(212) 555-0100 ext 7\r\n",
                          Options(InputFormat::kCsv));
  ASSERT_EQ(got.size(), 1u);
  // (212) 555-0100 is stored as the area code 212 and the seven-digit number 5550100.
  EXPECT_EQ(got[0].AreaCode1, 212);
  EXPECT_EQ(got[0].Phone1, 5550100);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(got[0].Extension1)), "7");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(got[0].Comment)), "Tel +82 2 555 0100");
}

// Rules that decide a row: a region named in full, a ZIP+4, a title that
// is no prefix, and --strict refusing a region it cannot store.
TEST_F(ForeignContactsTest, RegionZipAndTitleRules) {
  const std::string csv =
      "Last Name,First Name,Title,State,ZIP,Country\r\n"
      "Ames,Al,Chief Engineer,N.Y.,100011234,\r\n"   // a title that is no prefix stays out of the name
      "Bode,Bo,,New South Wales,2000,Australia\r\n"  // a code of three letters does not fit
      "Cruz,Cy,,Jalisco,44100,Mexico\r\n"            // no codes for Mexico's states here
      "Diaz,Di,,Ontario,123456789,Canada\r\n";       // nine digits are a ZIP+4 only in the US
  // Ames has no country, so N.Y. becomes NY and 100011234 becomes 10001-1234. Diaz's nine digits
  // stay as they are, because that row names Canada.
  ExpectRecords(Import(csv, Options(InputFormat::kCsv)),
                {
                    {.last = "Ames", .first = "Al", .state = "NY", .zip = "10001-1234"},
                    {.last = "Bode", .first = "Bo", .zip = "2000", .country = "Australia"},
                    {.last = "Cruz", .first = "Cy", .zip = "44100", .country = "Mexico"},
                    {.last = "Diaz", .first = "Di", .state = "ON", .zip = "123456789", .country = "Canada"},
                });
  // New South Wales has a code, but NSW has three letters and cannot fit, so the report names the
  // code. Chief Engineer is no name prefix, so it is reported as not kept rather than joined to
  // the first name.
  ExpectReport({
      "row 2, State: \"N.Y.\" stored as \"NY\" (New York)",
      "row 2, ZIP: \"100011234\" stored as \"10001-1234\"",
      "row 2, Title: \"Chief Engineer\" not kept: no field for it",
      "row 3, State: region \"New South Wales\" not stored: its code \"NSW\" does not fit the two-letter State field",
      "row 4, State: region \"Jalisco\" not stored: the State field holds two-letter codes",
      "row 5, State: \"Ontario\" stored as \"ON\" (Ontario)",
  });
  // Removes the list so that the strict run imports into a new NEW list, not after the first run's
  // records.
  std::filesystem::remove(dir_ / "NEW.LST");
  ImportOptions strict = Options(InputFormat::kCsv);
  strict.strict = true;
  // Under strict, the two rows whose region could not be stored, Bode and Cruz, are refused,
  // leaving Ames and Diaz.
  const auto kept = Import(csv, strict);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(result_.report.refused, 2);
}

// Without a home country every country is kept, and numbers with no
// country code count as North American only in the plan's shape.
TEST_F(ForeignContactsTest, NoHomeCountryKeepsEveryCountry) {
  // With an empty home country, the first record keeps "United States" as its country, and its 202
  // number still fills the first phone.
  const auto got = Import(FileText("webmail.csv"), Options(InputFormat::kCsv, ""));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(got[0].Country)), "United States");
  EXPECT_EQ(got[0].AreaCode1, 202);
}

}  // namespace
}  // namespace zant::transfer

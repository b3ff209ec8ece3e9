// Contact files of other programs, in the shapes phones, mail programs and
// address books write (hand-written fixtures in fixtures/): every field of
// every record and every line of the report.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "transfer/import_list.h"
#include "transfer/tests/transfer_fixture.h"

namespace zant::transfer {
namespace {

using testing::Person;
using testing::RecordOf;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(ZANT_TRANSFER_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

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
    result_ = ImportIntoList(dos_, "NEW", text, options);
    EXPECT_EQ(result_.outcome, ImportOutcome::kDone) << result_.message;
    return LiveRecords("NEW.LST");
  }

  void ExpectRecords(const std::vector<data::AddressRecord>& got, const std::vector<Person>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].last);
      Person p = want[i];
      p.id = static_cast<int32_t>(i) + 1;
      if (p.entry == 19950321) p.entry = 20261213;
      EXPECT_EQ(got[i], RecordOf(p));
    }
  }

  void ExpectReport(const std::vector<std::string>& want) {
    EXPECT_EQ(result_.report.lines, want);
    std::string file;
    for (const std::string& line : want) file += line + "\n";
    EXPECT_EQ(Read(dir_ / "NEW.IMP"), file);
  }

  ImportResult result_;
};

TEST_F(ForeignContactsTest, AddressesOfManyCountriesAreNeverBent) {
  const auto got = Import(Fixture("world.vcf"), Options(InputFormat::kVCard));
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
  ExpectReport({
      "row 1, ADR: region \"Tokyo\" not stored: the State field holds two-letter codes",
      "row 1, TEL: \"03-1234-5678\" is not a North American number: kept in the comment as \"Tel 03-1234-5678\"",
      "row 8, TEL: \"01 23 45 67 89\" is not a North American number: kept in the comment as \"Tel 01 23 45 67 89\"",
      "row 14, ADR: region \"Auckland\" not stored: the State field holds two-letter codes",
      "row 14, TEL: \"+64-9-555-0000\" is not a North American number: kept in the comment as \"Tel +64-9-555-0000\"",
      "row 20, ADR: region \"Leinster\" not stored: the State field holds two-letter codes",
      "row 25, ADR: region \"Berlin\" not stored: the State field holds two-letter codes",
      "row 25, TEL: \"+49 30 1234567\" left out: not a North American number, and the comment has no room for it",
      "row 32, ADR: \"Qu\xC3\xA9" "bec\" stored as \"QC\" (Quebec)",
      "row 38, ADR: \"Illinois\" stored as \"IL\" (Illinois)",
      "row 38, ADR: \"627041234\" stored as \"62704-1234\"",
      "row 45, N: \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\" stored as \"Ivanov\"",
      "row 45, N: \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\" stored as \"Ivan\"",
      "row 45, ADR: \"\xD1\x83\xD0\xBB. \xD0\xA2\xD0\xB2\xD0\xB5\xD1\x80\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F 1\" stored as \"ul. Tverskaa 1\"",
      "row 45, ADR: \"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\" stored as \"Moskva\"",
      "row 45, ADR: \"\xD0\xA0\xD0\xBE\xD1\x81\xD1\x81\xD0\xB8\xD1\x8F\" stored as \"Rossia\"",
      "row 50, N: \"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82\" stored as \"Papadopoulos\"",
      "row 50, N: \"\xCE\x93\xCE\xB9\xCF\x8E\xCF\x81\xCE\xB3\xCE\xBF\xCF\x82\" stored as \"Giorgos\"",
      "row 50, ADR: \"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82 \xCE\x95\xCF\x81\xCE\xBC\xCE\xBF\xCF\x8D 10\" stored as \"Odos Ermou 10\"",
      "row 50, ADR: \"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\" stored as \"Athena\"",
      "row 55, N: \"\xE5\xB1\xB1\xE7\x94\xB0\" stored as \"shan tian\"",
      "row 55, N: \"\xE5\xA4\xAA\xE9\x83\x8E\" stored as \"tai lang\"",
      "1 record named the home country (US) as its country; it was not stored, so its label prints no country "
      "(--home-country sets the home country)",
  });
  ExpectIndexesOf("NEW", 10);
}

}  // namespace
}  // namespace zant::transfer

/*
 * Checks how the list keys are built from an address record. The name part is the uppercased last
 * name followed directly by the first name, cut to 30 bytes. The name key adds the record number
 * as four little-endian bytes, then space padding. The number key is the ID's four little-endian
 * bytes.
 */
#include "index/list/list_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zant::index {
namespace {

data::AddressRecord Named(const std::string& last, const std::string& first) {
  data::AddressRecord r;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  return r;
}

TEST(ListKeysTest, SmithJohnInRecord300) {
  std::string name_key, number_key;
  data::AddressRecord r = Named("Smith", "John");
  r.IdNumber = 0x01020304;
  BuildListKeys(r, 300, name_key, number_key);
  // Record 300 is 0x12C, so its bytes are 2C 01 00 00; 9 name bytes plus these 4 plus 21 spaces
  // give 34.
  EXPECT_EQ(name_key, std::string("SMITHJOHN\x2C\x01\x00\x00", 13) + std::string(21, ' '));
  EXPECT_EQ(number_key, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(NumberKey(-1), std::string("\xFF\xFF\xFF\xFF", 4));
}

TEST(ListKeysTest, NamePartRules) {
  struct Case {
    std::string last, first, part;
  };
  const std::vector<Case> cases = {
      {"smith", "john", "SMITHJOHN"},
      {"SMITH", "John", "SMITHJOHN"},
      {"O'Brien", "Mary Ann", "O'BRIENMARY ANN"},
      {"Van der Berg", "", "VAN DER BERG"},
      {"Acme Tool & Die Co.", "ab", "ACME TOOL & DIE CO.AB"},
      {std::string(25, 'x'), "abcde", std::string(25, 'X') + "ABCDE"},         // exactly 30
      {std::string(28, 'y'), "abcdef", std::string(28, 'Y') + "AB"},            // cut to 30
      {"M\x81ller", "j", "M\x81LLERJ"},                                         // only a-z change
  };
  for (const auto& c : cases) EXPECT_EQ(NamePart(Named(c.last, c.first)), c.part) << c.last;

  const std::string thirty = NameKey(Named(std::string(25, 'x'), "abcde"), 2);
  EXPECT_EQ(thirty, std::string(25, 'X') + "ABCDE" + std::string("\x02\0\0\0", 4));
}

TEST(ListKeysTest, ZeroBytesOfUnsetNamesStay) {
  const data::AddressRecord erased = data::MakeErasedRecord(5);
  // Only a to z are uppercased, so the zero bytes of a name field that was never set stay zero and
  // are not turned into spaces.
  EXPECT_EQ(NamePart(erased), "ERASED|RECORD" + std::string(17, '\0'));
  const data::AddressRecord header = data::MakeHeaderRecord(0, 19500101);
  EXPECT_EQ(NameKey(header, 1).substr(13, 17), std::string(17, '\0'));
}

TEST(ListKeysTest, EqualNamesOrderByRecordNumberBytes) {
  const data::AddressRecord smith = Named("Smith", "");
  // Keys compare byte by byte: 256 (00 01 ..) sorts before 2 (02 00 ..), and the 09 after SMITH is
  // lower than the E of SMITHE.
  EXPECT_LT(NameKey(smith, 256), NameKey(smith, 2));  // 00 01 .. sorts before 02 00 ..
  EXPECT_LT(NameKey(Named("Smith", ""), 9), NameKey(Named("Smithe", ""), 1));
}

}  // namespace
}  // namespace zant::index

/*
 * Pins down the 264-byte little-endian image of an address record that EncodeRecord writes and
 * DecodeRecord reads, field by field, along with the header and erased records and the text
 * helpers. The byte readers at the top decode offsets directly, apart from the codec. SampleRecord
 * fills every field with values that show position, padding and sign. The second block builds the
 * special records' images by hand with ImageWith and checks EncodeRecord against them byte for
 * byte. It also checks how IsHeaderRecord, IsErasedRecord and IsLiveRecord tell records apart by
 * their LastName text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/address_record.h"

namespace zant::data {
namespace {

int32_t Int32At(const RecordBytes& b, size_t off) {
  // The top byte is widened to uint32_t before shifting, since a byte of 128 or more shifted by 24
  // as a promoted int would reach the sign bit. The cast back to int32_t is what yields negatives
  // such as -7.
  return static_cast<int32_t>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (uint32_t{b[off + 3]} << 24));
}
// Bytes FE FF make 0xFFFE, which the narrowing cast turns into -2.
int16_t Int16At(const RecordBytes& b, size_t off) { return static_cast<int16_t>(b[off] | (b[off + 1] << 8)); }
std::string TextAt(const RecordBytes& b, size_t off, size_t width) {
  return std::string(reinterpret_cast<const char*>(b.data() + off), width);
}

// The values are chosen to show edges: -2 and -7 test signs, 32767 is the largest int16 label
// count, and "999999" and "62701-1234" exactly fill their 6- and 10-byte fields.
AddressRecord SampleRecord() {
  AddressRecord r;
  r.IdNumber = 1234567;
  r.EntryDate = 19950321;
  r.LastMailDate = 20040229;
  SetText(r.LastName, "Smith");
  SetText(r.FirstName, "John");
  SetText(r.Attention, "Attn: Purchasing Dept.");
  SetText(r.Street, "12 Main Street");
  SetText(r.City, "Springfield");
  SetText(r.State, "IL");
  SetText(r.ZipCode, "62701-1234");
  SetText(r.Country, "USA");
  r.AreaCode1 = 217;
  r.Phone1 = 5550123;
  SetText(r.Extension1, "12");
  r.AreaCode2 = -2;
  r.Phone2 = -7;
  SetText(r.Extension2, "999999");
  SetText(r.Comment, "Net 30");
  r.LabelCount = 32767;
  return r;
}

// The fields are packed with no gap: AreaCode1 sits at the odd offset 169, right after Country's
// 15 bytes from 154. The last two bytes, 262 and 263, stay zero.
TEST(RecordCodecTest, EveryFieldAtItsOffset) {
  const RecordBytes b = EncodeRecord(SampleRecord());
  EXPECT_EQ(Int32At(b, 0), 1234567);
  EXPECT_EQ(Int32At(b, 4), 19950321);
  EXPECT_EQ(Int32At(b, 8), 20040229);
  EXPECT_EQ(TextAt(b, 12, 30), "Smith" + std::string(25, ' '));
  EXPECT_EQ(TextAt(b, 42, 20), "John" + std::string(16, ' '));
  // "Attn: Purchasing Dept." is 22 characters, so 8 spaces fill the 30-byte field.
  EXPECT_EQ(TextAt(b, 62, 30), "Attn: Purchasing Dept.        ");
  EXPECT_EQ(TextAt(b, 92, 30), "12 Main Street" + std::string(16, ' '));
  EXPECT_EQ(TextAt(b, 122, 20), "Springfield" + std::string(9, ' '));
  EXPECT_EQ(TextAt(b, 142, 2), "IL");
  EXPECT_EQ(TextAt(b, 144, 10), "62701-1234");
  EXPECT_EQ(TextAt(b, 154, 15), "USA" + std::string(12, ' '));
  EXPECT_EQ(Int16At(b, 169), 217);
  EXPECT_EQ(Int32At(b, 171), 5550123);
  EXPECT_EQ(TextAt(b, 175, 6), "12    ");
  EXPECT_EQ(Int16At(b, 181), -2);
  EXPECT_EQ(Int32At(b, 183), -7);
  EXPECT_EQ(TextAt(b, 187, 6), "999999");
  EXPECT_EQ(TextAt(b, 193, 67), "Net 30" + std::string(61, ' '));
  EXPECT_EQ(Int16At(b, 260), 32767);
  EXPECT_EQ(b[262], 0);
  EXPECT_EQ(b[263], 0);
}

TEST(RecordCodecTest, RoundTripKeepsEveryByte) {
  RecordBytes raw{};
  // The pattern differs from byte to byte, so a byte dropped or moved anywhere in the 264 breaks
  // the equality.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(EncodeRecord(DecodeRecord(raw)), raw);
  EXPECT_EQ(DecodeRecord(EncodeRecord(SampleRecord())), SampleRecord());
}

TEST(RecordCodecTest, ShortImageReadsAsZeroBytes) {
  const RecordBytes full = EncodeRecord(SampleRecord());
  // From 20 bytes, the id gets bytes 0-3 whole, while LastName gets only bytes 12-19: "Smith" and
  // three of its padding spaces. The other 22 bytes of LastName, and LabelCount at 260, read as
  // zero.
  const AddressRecord r = DecodeRecord(std::span<const uint8_t>(full.data(), 20));
  EXPECT_EQ(r.IdNumber, 1234567);
  EXPECT_EQ(FieldBytes(r.LastName), std::string("Smith   ") + std::string(22, '\0'));
  EXPECT_EQ(r.LabelCount, 0);
}

TEST(RecordCodecTest, SetTextPadsAndCuts) {
  TextField<6> field{};
  // The first call cuts ten letters to the field's 6; the next two pad with spaces, down to all
  // spaces for empty text.
  SetText(field, "ABCDEFGHIJ");
  EXPECT_EQ(FieldBytes(field), "ABCDEF");
  SetText(field, "AB");
  EXPECT_EQ(FieldBytes(field), "AB    ");
  SetText(field, "");
  EXPECT_EQ(FieldBytes(field), "      ");
}

TEST(RecordCodecTest, HeaderAndErasedRecords) {
  // MakeHeaderRecord(7, 19500101) stores its second argument in bytes 4-7 and its first from byte
  // 8, which is why expected[8] is 7.
  const RecordBytes header = EncodeRecord(MakeHeaderRecord(7, 19500101));
  RecordBytes expected{};
  expected[4] = 0x45;  // 19500101 = 0x01298C45
  expected[5] = 0x8C;
  expected[6] = 0x29;
  expected[7] = 0x01;
  expected[8] = 7;
  std::memcpy(expected.data() + 12, "HEADER|RECORD                 ", 30);
  EXPECT_EQ(header, expected);  // FirstName and everything else stay zero

  // An erased record carries its number negated as the id and the fixed entry date 19500101.
  const AddressRecord erased = MakeErasedRecord(42);
  EXPECT_EQ(erased.IdNumber, -42);
  EXPECT_EQ(erased.EntryDate, 19500101);
  EXPECT_TRUE(IsErasedRecord(erased));
  EXPECT_FALSE(IsLiveRecord(erased));
  EXPECT_EQ(FieldBytes(erased.FirstName), std::string(20, '\0'));
  EXPECT_TRUE(IsHeaderRecord(DecodeRecord(header)));
  EXPECT_TRUE(IsLiveRecord(SampleRecord()));
}

TEST(RecordCodecTest, TrimmingRemovesSpacesOnly) {
  EXPECT_EQ(TrimSpaces("  ab c  "), "ab c");
  // Only ' ' is removed; the zero bytes stay.
  EXPECT_EQ(TrimSpaces(std::string("\0\0 ", 3)), std::string("\0\0", 2));
  // TrimTrailingSpaces keeps the leading spaces.
  EXPECT_EQ(TrimTrailingSpaces("  x  "), "  x");
}

}  // namespace
}  // namespace zant::data

namespace zant::data {
namespace {

// The image is built by hand rather than through EncodeRecord, so the encoder is checked against
// bytes made independently. Each int32 is stored low byte first through a uint32_t shift, and the
// name is padded with spaces to 30.
RecordBytes ImageWith(int32_t id, int32_t entry, int32_t last_mail, std::string_view last_name) {
  RecordBytes b{};
  auto put32 = [&b](size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i) b[off + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  put32(0, id);
  put32(4, entry);
  put32(8, last_mail);
  std::string name(last_name);
  name.resize(30, ' ');
  std::memcpy(b.data() + 12, name.data(), 30);
  return b;
}

// Whole-record images of the two special records, as other builds and the
// toolbox expect them: LastName space-padded, every other byte zero.
TEST(SpecialRecordImageTest, EveryByte) {
  struct Case {
    const char* what;
    AddressRecord record;
    RecordBytes image;
  };
  // After a save, the header is MakeHeaderRecord(1234, 0): 1234 lands at offset 8 and the date at
  // offset 4 is zero.
  const std::vector<Case> cases = {
      {"header of a new or rebuilt file", MakeHeaderRecord(0, 19500101), ImageWith(0, 19500101, 0, "HEADER|RECORD")},
      {"header after a save", MakeHeaderRecord(1234, 0), ImageWith(0, 0, 1234, "HEADER|RECORD")},
      {"erased record 42", MakeErasedRecord(42), ImageWith(-42, 19500101, 0, "ERASED|RECORD")},
      {"erased record 999999", MakeErasedRecord(999999), ImageWith(-999999, 19500101, 0, "ERASED|RECORD")},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeRecord(c.record), c.image) << c.what;
  EXPECT_EQ(ImageWith(-42, 0, 0, "")[0], 0xD6);  // -42 little-endian: D6 FF FF FF
  EXPECT_EQ(ImageWith(-42, 0, 0, "")[3], 0xFF);
}

TEST(SpecialRecordImageTest, RecognisedByTrimmedLastNameOnly) {
  struct Case {
    std::string last_name;
    bool header, erased;
  };
  // The match is case-sensitive; a leading space is not removed, and a longer name does not count.
  const std::vector<Case> cases = {
      {"HEADER|RECORD", true, false},  {"ERASED|RECORD", false, true},
      {"header|record", false, false}, {" ERASED|RECORD", false, false},
      {"ERASED|RECORDS", false, false},
  };
  for (const auto& c : cases) {
    AddressRecord r;
    SetText(r.LastName, c.last_name);
    EXPECT_EQ(IsHeaderRecord(r), c.header) << c.last_name;
    EXPECT_EQ(IsErasedRecord(r), c.erased) << c.last_name;
    EXPECT_EQ(IsLiveRecord(r), !c.header && !c.erased) << c.last_name;
  }
  // Zero bytes after the name are not spaces: such a record is an address.
  AddressRecord zeros;
  std::memcpy(zeros.LastName.data(), "ERASED|RECORD", 13);
  EXPECT_TRUE(IsLiveRecord(zeros));
}

}  // namespace
}  // namespace zant::data

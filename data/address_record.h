// The 264-byte address record, byte for byte as stored in a ".LST" file:
//
//   off width type   field          off width type   field
//     0   4  int32  IdNumber        169   2  int16  AreaCode1
//     4   4  int32  EntryDate       171   4  int32  Phone1
//     8   4  int32  LastMailDate    175   6  text   Extension1
//    12  30  text   LastName        181   2  int16  AreaCode2
//    42  20  text   FirstName       183   4  int32  Phone2
//    62  30  text   Attention       187   6  text   Extension2
//    92  30  text   Street          193  67  text   Comment
//   122  20  text   City            260   2  int16  LabelCount
//   142   2  text   State           262   2  --     reserved
//   144  10  text   ZipCode
//   154  15  text   Country
//
// Integers are little-endian. Texts are left-justified and padded with
// spaces; a record built from a cleared buffer keeps zero bytes in any text
// it never assigned, and those bytes matter (the header's FirstName), so the
// texts are held as raw byte arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zant::data {

inline constexpr int kRecordLength = 264;
inline constexpr std::string_view kHeaderName = "HEADER|RECORD";
inline constexpr std::string_view kErasedName = "ERASED|RECORD";

template <size_t N>
using TextField = std::array<char, N>;

struct AddressRecord {
  int32_t IdNumber = 0;
  int32_t EntryDate = 0;
  int32_t LastMailDate = 0;
  TextField<30> LastName{};
  TextField<20> FirstName{};
  TextField<30> Attention{};
  TextField<30> Street{};
  TextField<20> City{};
  TextField<2> State{};
  TextField<10> ZipCode{};
  TextField<15> Country{};
  int16_t AreaCode1 = 0;
  int32_t Phone1 = 0;
  TextField<6> Extension1{};
  int16_t AreaCode2 = 0;
  int32_t Phone2 = 0;
  TextField<6> Extension2{};
  TextField<67> Comment{};
  int16_t LabelCount = 0;
  std::array<uint8_t, 2> reserved{};

  friend bool operator==(const AddressRecord&, const AddressRecord&) = default;
};

using RecordBytes = std::array<uint8_t, kRecordLength>;

RecordBytes EncodeRecord(const AddressRecord& record);
// Reads a whole record image; bytes beyond a short span count as zero.
AddressRecord DecodeRecord(std::span<const uint8_t> bytes);

// Stores text left-justified, padded with spaces, cut to the width.
template <size_t N>
void SetText(TextField<N>& field, std::string_view text) {
  field.fill(' ');
  for (size_t i = 0; i < N && i < text.size(); ++i) field[i] = text[i];
}

// The field's bytes, all of them (padding and zero bytes included).
template <size_t N>
std::string FieldBytes(const TextField<N>& field) {
  return std::string(field.data(), N);
}

std::string TrimTrailingSpaces(std::string_view text);
std::string TrimSpaces(std::string_view text);

// The header record (record 1): the highest issued ID number sits in
// LastMailDate.
AddressRecord MakeHeaderRecord(int32_t highest_id, int32_t entry_date);
// The slot of an erased record: former ID negated, "ERASED|RECORD".
AddressRecord MakeErasedRecord(int32_t former_id);

bool IsHeaderRecord(const AddressRecord& record);
bool IsErasedRecord(const AddressRecord& record);
// Neither the header nor an erased slot: an address every reader shows.
inline bool IsLiveRecord(const AddressRecord& record) {
  return !IsHeaderRecord(record) && !IsErasedRecord(record);
}

}  // namespace zant::data

/*
 * Builds the index keys of an address record. A name key is the last name then the first name,
 * each without trailing spaces, cut to kNamePartLength, upper-cased, then the record number as
 * four little-endian bytes and space padding to kNameKeyLength. A number key is the ID's four
 * little-endian bytes. MakeNameKey does the work for NameKey, NamePart and the rebuild, and
 * returns the name's length so that callers can separate the name from the record number.
 */
#include "index/list/list_keys.h"
#include "host/ascii_case.h"

namespace zant::index {
namespace {

void AppendLittleEndian(std::string& key, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Least significant byte first: 258 gives 02 01 00 00, and -1 gives FF FF FF FF.
  for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(bits >> (8 * i)));
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace

size_t MakeNameKey(std::string_view last_name, std::string_view first_name, int32_t record_number,
                   std::string& key) {
  key.clear();
  key.append(WithoutTrailingSpaces(last_name)).append(WithoutTrailingSpaces(first_name));
  // The cut comes before the record number is appended, so a long name never pushes the record
  // number out of the key.
  if (key.size() > kNamePartLength) key.resize(kNamePartLength);
  host::AsciiUpperInPlace(key);
  const size_t name_length = key.size();
  AppendLittleEndian(key, record_number);
  // Pads with spaces after the record number, which sits directly behind the name.
  key.resize(kNameKeyLength, ' ');
  return name_length;
}

std::string NamePart(const data::AddressRecord& record) {
  std::string key;
  const size_t length = MakeNameKey(std::string_view(record.LastName.data(), record.LastName.size()),
                                    std::string_view(record.FirstName.data(), record.FirstName.size()), 0, key);
  // Drops the zero record number and the padding, leaving only the upper-cased name.
  key.resize(length);
  return key;
}

std::string NameKey(const data::AddressRecord& record, int32_t record_number) {
  std::string key;
  MakeNameKey(std::string_view(record.LastName.data(), record.LastName.size()),
              std::string_view(record.FirstName.data(), record.FirstName.size()), record_number, key);
  return key;
}

std::string NumberKey(int32_t id_number) {
  std::string key;
  AppendLittleEndian(key, id_number);
  return key;
}

void BuildListKeys(const data::AddressRecord& record, int32_t n, std::string& name_key, std::string& number_key) {
  name_key = NameKey(record, n);
  number_key = NumberKey(record.IdNumber);
}

}  // namespace zant::index

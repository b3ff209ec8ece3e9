#include "index/list/list_keys.h"

namespace zant::index {
namespace {

void AppendLittleEndian(std::string& key, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(bits >> (8 * i)));
}

}  // namespace

std::string NamePart(const data::AddressRecord& record) {
  std::string name = data::TrimTrailingSpaces(data::FieldBytes(record.LastName)) +
                     data::TrimTrailingSpaces(data::FieldBytes(record.FirstName));
  if (name.size() > kNamePartLength) name.resize(kNamePartLength);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string NameKey(const data::AddressRecord& record, int32_t record_number) {
  std::string key = NamePart(record);
  AppendLittleEndian(key, record_number);
  key.resize(kNameKeyLength, ' ');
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

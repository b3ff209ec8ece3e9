/*
 * Builds the 80-character key that decides whether two records are the same address. The last name
 * is trimmed on one or both sides according to part; first name and street follow with trailing
 * spaces removed, and the key is upper-cased and padded.
 */
#include "data/duplicate_key.h"
#include "host/ascii_case.h"

namespace zant::data {

std::string NameText(const AddressRecord& record, NamePart part) {
  const std::string_view name(record.LastName.data(), record.LastName.size());
  return part == NamePart::kBothTrimmed ? TrimSpaces(name) : TrimTrailingSpaces(name);
}

std::string DuplicateKey(const AddressRecord& record, NamePart part) {
  std::string key = NameText(record, part);
  key += TrimTrailingSpaces(std::string_view(record.FirstName.data(), record.FirstName.size()));
  key += TrimTrailingSpaces(std::string_view(record.Street.data(), record.Street.size()));
  host::AsciiUpperInPlace(key);
  // The three fields hold at most 30+20+30 = 80 characters, so this call only pads.
  key.resize(kDuplicateKeyLength, ' ');
  return key;
}

}  // namespace zant::data

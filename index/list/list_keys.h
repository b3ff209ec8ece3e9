// Keys of a list's two indexes. The name key is the upper-cased last and
// first name (at most 30 characters, trailing spaces of each trimmed, zero
// bytes kept) followed directly by the record number as 4 little-endian
// bytes, padded with spaces to 34: the record number makes every key unique.
// The number key is the IdNumber as 4 little-endian bytes (an exact-lookup
// key, not a numeric order).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/address_record.h"

namespace zant::index {

inline constexpr int kNameKeyLength = 34;
inline constexpr int kNameKeyOrder = 20;
inline constexpr int kNamePartLength = 30;
inline constexpr int kNumberKeyLength = 4;
inline constexpr int kNumberKeyOrder = 20;
inline constexpr int kListIndexDepth = 6;

// Upper-cased last + first name, at most 30 characters.
std::string NamePart(const data::AddressRecord& record);
// The name key from the raw LastName and FirstName bytes, written into key
// (its storage is reused); returns the length of the name part.
size_t MakeNameKey(std::string_view last_name, std::string_view first_name, int32_t record_number,
                   std::string& key);
std::string NameKey(const data::AddressRecord& record, int32_t record_number);
std::string NumberKey(int32_t id_number);

// Both keys of record n, from the record buffer (BuildListKeys).
void BuildListKeys(const data::AddressRecord& record, int32_t n, std::string& name_key, std::string& number_key);

}  // namespace zant::index

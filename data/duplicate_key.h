// The key by which two records are the same address: what the toolbox's
// merge and file maintenance keep one of, and what an import skips.
#pragma once

#include <string>

#include "data/address_record.h"

namespace zant::data {

inline constexpr int kDuplicateKeyLength = 80;

enum class NamePart {
  kTrailingTrimmed,  // file maintenance
  kBothTrimmed,      // merge, import
};

// The record's last name with trailing (or leading and trailing) blanks off.
std::string NameText(const AddressRecord& record, NamePart part);

// Name part + FirstName + Street (trailing spaces off), a-z upper-cased,
// padded with spaces to 80 characters.
std::string DuplicateKey(const AddressRecord& record, NamePart part);

}  // namespace zant::data

// The lines of the address directory, built from one address record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/address_record.h"

namespace zant::reports {

// Entry lines on a page: the header leaves the count at 4 and the page
// turns once it reaches 63.
inline constexpr int kDirectoryHeaderLines = 4;
inline constexpr int kDirectoryPageEnd = 63;

// Name cut or padded to 33, address to 90.
std::string DirectoryName(const data::AddressRecord& record);
std::string DirectoryAddress(const data::AddressRecord& record);
// "(212) " or "(---) "; "555-0123   " or 11 blanks.
std::string DirectoryAreaText(int area_code);
std::string DirectoryNumberText(int32_t number);

// The four header lines of a page; title_base is the working file's
// BaseName.
std::string DirectoryHeaderBytes(std::string_view title_base, std::string_view today, int page);
// SI and the entry: one line (short list) or four.
std::string DirectoryEntryBytes(const data::AddressRecord& record, bool short_list);
inline int DirectoryEntryLines(bool short_list) { return short_list ? 1 : 4; }

}  // namespace zant::reports

// The lines of the address directory, built from one address record.
#pragma once

#include <string>
#include <string_view>

#include "data/address_record.h"
#include "reports/output.h"

namespace zant::reports {

// Name cut or padded to 33, address to 90.
std::string DirectoryName(const data::AddressRecord& record);
std::string DirectoryAddress(const data::AddressRecord& record);
// "(212) " or "(---) "; "555-0123   " or 11 blanks.
std::string DirectoryAreaText(int area_code);
std::string DirectoryNumberText(int32_t number);

// The four header lines of a page; title_base is the working file's
// BaseName.
void WriteDirectoryHeader(ReportOutput& out, std::string_view title_base, std::string_view today, int page);
// SI and the entry: one line (form '1') or four.
void WriteDirectoryEntry(ReportOutput& out, const data::AddressRecord& record, bool short_list);

}  // namespace zant::reports

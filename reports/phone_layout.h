// The lines of the telephone list: the page header and one entry a record.
#pragma once

#include <string>
#include <string_view>

#include "data/address_record.h"

namespace zant::reports {

// Entries on a page: the header leaves the line count at 4 and the page
// turns when it reaches 64.
inline constexpr int kPhoneHeaderLines = 4;
inline constexpr int kPhonePageEnd = 64;

// The three header lines for a page, dated with today's "MM/DD/YY".
std::string PhoneHeaderBytes(int page, std::string_view today);

// One entry line. A blank extension is first filled with six dashes in the
// record itself, as the list shows it.
std::string PhoneEntryBytes(data::AddressRecord& record);

// Pieces of the entry line, for the tests and the layout above.
std::string PhoneNameText(const data::AddressRecord& record);
std::string PhoneAreaText(int area_code);
std::string PhoneNumberText(int32_t number);

}  // namespace zant::reports

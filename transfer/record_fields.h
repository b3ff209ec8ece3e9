// The fields of an address record as files of other programs see them:
// numbered as the record's field texts are (1 ID .. 19 label count), each
// with the heading our exports write, and the record's values as UTF-8
// text in those columns (ISO dates, phone numbers as shown on screen).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/address_record.h"

namespace zant::transfer {

enum class Field {
  kId = 1,
  kEntryDate,
  kLastMailed,
  kLastName,
  kFirstName,
  kAttention,
  kStreet,
  kCity,
  kState,
  kZip,
  kCountry,
  kAreaCode1,
  kPhone1,
  kExtension1,
  kAreaCode2,
  kPhone2,
  kExtension2,
  kComment,
  kLabelCount,
};
inline constexpr int kFieldCount = 19;

// Values indexed by field number (slot 0 unused).
using FieldValues = std::array<std::string, kFieldCount + 1>;

inline constexpr size_t Slot(Field field) { return static_cast<size_t>(field); }

// "Last Name", "Area Code 1", ...: the heading of our export's column.
std::string_view FieldHeading(Field field);
// Lower-case letters and digits only: "Last-Name " and "last name" agree.
std::string NormalizedName(std::string_view name);
// A field by its heading (in any case and punctuation) or its number.
std::optional<Field> FieldOfName(std::string_view name);
// The width of a text field; 0 for a number or date.
int TextWidth(Field field);

// "1995-03-21"; "" for no date.
std::string IsoDate(int32_t date_number);
// YYYYMMDD of "1995-03-21", "19950321" or "03/21/95"; kNoDateNumber for an
// empty text; nothing for anything else or an impossible date.
std::optional<int32_t> DateOfText(std::string_view text);

// A live record's values as exported.
FieldValues ExportValues(const data::AddressRecord& record);

}  // namespace zant::transfer

// What a CSV column holds, by its heading: our own export's headings, and
// those of spreadsheets and of the common desktop and web mail programs'
// contact exports ("Home Street", "Business Postal Code", "Work ZipCode",
// "Address 1 - Street", "Phone 2 - Value", "Name Prefix", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transfer/record_fields.h"

namespace zant::transfer {

// What a column or property fills.
enum class Target { kField, kFullName, kCompany, kStreet2, kPhone, kPrefix, kMiddleName, kSuffix, kNone };

struct Destination {
  Target target = Target::kNone;
  Field field = Field::kLastName;
  // Address columns come in sets (home, work, "address 1", ...): one set
  // is taken whole. "" for columns that name no set.
  std::string address_set;
};

// The destination of a heading, in any case and punctuation; nothing when
// no field takes it.
std::optional<Destination> RecognisedColumn(std::string_view heading);

// Whether a destination is part of an address (street, city, state, ZIP,
// country, or a second street line).
bool IsAddressPart(const Destination& to);

}  // namespace zant::transfer

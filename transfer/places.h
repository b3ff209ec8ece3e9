// Countries and regions as contact files write them: a country by its
// name (in English and the main European languages, as ICU names them),
// its ISO 3166 code or a common short form ("USA", "UK"); the regions
// whose two-letter codes a label carries (US states, DC and territories,
// Canadian provinces and territories, Australian states) by name or
// common abbreviation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zant::transfer {

// The ISO 3166 alpha-2 code of a country name or code; nothing when the
// text names no country.
std::optional<std::string> CountryCode(std::string_view name);

// The countries whose regions have codes here.
bool HasRegionCodes(std::string_view country_code);

struct RegionMatch {
  std::string code;  // "NY", "QC", "NSW"
  std::string name;  // "New York"
};
// The region a name or abbreviation stands for, within `country_code`
// (US, CA or AU) or, with none, within all three.
std::optional<RegionMatch> FindRegion(std::string_view text, std::string_view country_code);

// The territory of the user's locale (LC_ALL, LC_ADDRESS, then LANG):
// "US" for en_US.UTF-8; "" when it names none.
std::string LocaleCountry();

}  // namespace zant::transfer

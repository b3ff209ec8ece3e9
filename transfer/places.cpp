/*
 * Matches place names written freely in a row against ISO country codes and against the state,
 * province and territory codes of the United States, Canada and Australia, and reads the user's
 * own country from the locale settings. Both lookups compare the keys Key makes, so case, accents,
 * spaces and punctuation do not matter. The country map is built on first use from the alias list
 * plus ICU's codes and country names in seven languages. The region table is a fixed list that
 * FindRegion scans in order.
 */
#include "transfer/places.h"
#include "host/ascii_case.h"

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zant::transfer {
namespace {

// Lower-case ASCII letters and digits of a name, accents dropped, "&" as
// "and": "Côte d'Ivoire" and "cote divoire" agree.
std::string Key(std::string_view text) {
  // Created once, on the first call. If ICU cannot make the transliterator, the pointer stays
  // null, and letters outside ASCII are then dropped from the key rather than converted.
  static const std::unique_ptr<icu::Transliterator> ascii = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  std::string plain(text);
  bool ascii_only = true;
  // Text that is already all ASCII skips the transliteration.
  for (const char c : text) ascii_only = ascii_only && static_cast<unsigned char>(c) < 0x80;
  if (!ascii_only && ascii) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(std::string(text));
    ascii->transliterate(unicode);
    plain.clear();
    unicode.toUTF8String(plain);
  }
  std::string key;
  // Only ASCII letters and digits survive, plus "&" as "and", so "St. Kitts & Nevis" becomes
  // "stkittsandnevis".
  for (size_t i = 0; i < plain.size(); ++i) {
    const auto c = static_cast<unsigned char>(plain[i]);
    if (c == '&') {
      key += "and";
    } else if (std::isalnum(c) && c < 0x80) {
      key += static_cast<char>(std::tolower(c));
    }
  }
  return key;
}

// Short forms ICU does not give.
constexpr std::pair<std::string_view, std::string_view> kCountryAliases[] = {
    {"usa", "US"},           {"unitedstatesofamerica", "US"}, {"america", "US"}, {"theunitedstates", "US"},
    {"us", "US"},            {"uk", "GB"},                    {"greatbritain", "GB"}, {"england", "GB"},
    {"scotland", "GB"},      {"wales", "GB"},                 {"northernireland", "GB"}, {"britain", "GB"},
    {"holland", "NL"},       {"korea", "KR"},                 {"republicofkorea", "KR"}, {"russia", "RU"},
    {"czechrepublic", "CZ"}, {"eire", "IE"},                  {"prc", "CN"},
};

const std::unordered_map<std::string, std::string>& Countries() {
  // Built once, on the first call.
  static const std::unordered_map<std::string, std::string> countries = [] {
    std::unordered_map<std::string, std::string> map;
    // The aliases go in first, and emplace never replaces a key that is already there. An alias
    // therefore wins over any ICU name with the same key, and among ICU names the first country to
    // claim a key keeps it.
    for (const auto& [alias, code] : kCountryAliases) map.emplace(alias, code);
    const char* const languages[] = {"en", "fr", "de", "es", "it", "pt", "nl"};
    for (const char* const* iso = icu::Locale::getISOCountries(); *iso != nullptr; ++iso) {
      const std::string code = *iso;
      const icu::Locale place("", *iso);
      // Each country is found by its two-letter code and its three-letter code (Key("USA") gives
      // "usa"), as well as by its names in the languages below.
      map.emplace(Key(code), code);
      map.emplace(Key(place.getISO3Country()), code);
      for (const char* language : languages) {
        icu::UnicodeString name;
        place.getDisplayCountry(icu::Locale(language), name);
        std::string utf8;
        name.toUTF8String(utf8);
        map.emplace(Key(utf8), code);
      }
    }
    return map;
  }();
  return countries;
}

// `code` is the short form the record stores, and `abbreviations` are the other written forms that
// also match.
struct Region {
  std::string_view country, code, name;
  std::vector<std::string_view> abbreviations;
};

const std::vector<Region>& Regions() {
  // Order decides the result, because FindRegion takes the first match. With no country given,
  // "WA" finds Washington before Western Australia, and "NT" finds the Northwest Territories
  // before the Northern Territory.
  static const std::vector<Region> regions = {
      {"US", "AL", "Alabama", {"Ala"}},
      {"US", "AK", "Alaska", {"Alas"}},
      {"US", "AZ", "Arizona", {"Ariz"}},
      {"US", "AR", "Arkansas", {"Ark"}},
      {"US", "CA", "California", {"Calif", "Cal", "Cali"}},
      {"US", "CO", "Colorado", {"Colo", "Col"}},
      {"US", "CT", "Connecticut", {"Conn"}},
      {"US", "DE", "Delaware", {"Del"}},
      {"US", "DC", "District of Columbia", {"Washington DC", "Washington D.C."}},
      {"US", "FL", "Florida", {"Fla", "Flor"}},
      {"US", "GA", "Georgia", {}},
      {"US", "HI", "Hawaii", {}},
      {"US", "ID", "Idaho", {"Ida"}},
      {"US", "IL", "Illinois", {"Ill", "Ills"}},
      {"US", "IN", "Indiana", {"Ind"}},
      {"US", "IA", "Iowa", {}},
      {"US", "KS", "Kansas", {"Kan", "Kans"}},
      {"US", "KY", "Kentucky", {"Ken", "Kent"}},
      {"US", "LA", "Louisiana", {}},
      {"US", "ME", "Maine", {}},
      {"US", "MD", "Maryland", {}},
      {"US", "MA", "Massachusetts", {"Mass"}},
      {"US", "MI", "Michigan", {"Mich"}},
      {"US", "MN", "Minnesota", {"Minn"}},
      {"US", "MS", "Mississippi", {"Miss"}},
      {"US", "MO", "Missouri", {}},
      {"US", "MT", "Montana", {"Mont"}},
      {"US", "NE", "Nebraska", {"Neb", "Nebr"}},
      {"US", "NV", "Nevada", {"Nev"}},
      {"US", "NH", "New Hampshire", {}},
      {"US", "NJ", "New Jersey", {}},
      {"US", "NM", "New Mexico", {"N Mex", "New M"}},
      {"US", "NY", "New York", {"N York"}},
      {"US", "NC", "North Carolina", {"N Car"}},
      {"US", "ND", "North Dakota", {"N Dak"}},
      {"US", "OH", "Ohio", {}},
      {"US", "OK", "Oklahoma", {"Okla"}},
      {"US", "OR", "Oregon", {"Ore", "Oreg"}},
      {"US", "PA", "Pennsylvania", {"Penn", "Penna"}},
      {"US", "RI", "Rhode Island", {}},
      {"US", "SC", "South Carolina", {"S Car"}},
      {"US", "SD", "South Dakota", {"S Dak"}},
      {"US", "TN", "Tennessee", {"Tenn"}},
      {"US", "TX", "Texas", {"Tex"}},
      {"US", "UT", "Utah", {}},
      {"US", "VT", "Vermont", {}},
      {"US", "VA", "Virginia", {"Virg"}},
      {"US", "WA", "Washington", {"Wash"}},
      {"US", "WV", "West Virginia", {"W Va", "W Virg"}},
      {"US", "WI", "Wisconsin", {"Wis", "Wisc"}},
      {"US", "WY", "Wyoming", {"Wyo"}},
      {"US", "AS", "American Samoa", {}},
      {"US", "GU", "Guam", {}},
      {"US", "MP", "Northern Mariana Islands", {}},
      {"US", "PR", "Puerto Rico", {}},
      {"US", "VI", "U.S. Virgin Islands", {"Virgin Islands", "United States Virgin Islands", "USVI"}},
      {"US", "UM", "U.S. Minor Outlying Islands", {}},
      {"US", "FM", "Federated States of Micronesia", {"Micronesia"}},
      {"US", "MH", "Marshall Islands", {}},
      {"US", "PW", "Palau", {}},
      {"US", "AA", "Armed Forces Americas", {}},
      {"US", "AE", "Armed Forces Europe", {}},
      {"US", "AP", "Armed Forces Pacific", {}},
      {"CA", "AB", "Alberta", {"Alta"}},
      {"CA", "BC", "British Columbia", {"Colombie-Britannique"}},
      {"CA", "MB", "Manitoba", {"Man"}},
      {"CA", "NB", "New Brunswick", {"Nouveau-Brunswick"}},
      {"CA", "NL", "Newfoundland and Labrador", {"Newfoundland", "Nfld", "Terre-Neuve-et-Labrador"}},
      {"CA", "NS", "Nova Scotia", {"Nouvelle-Ecosse"}},
      {"CA", "NT", "Northwest Territories", {"NWT", "Territoires du Nord-Ouest"}},
      {"CA", "NU", "Nunavut", {"Nvt"}},
      {"CA", "ON", "Ontario", {"Ont"}},
      {"CA", "PE", "Prince Edward Island", {"PEI", "Ile-du-Prince-Edouard"}},
      {"CA", "QC", "Quebec", {"Que", "PQ"}},
      {"CA", "SK", "Saskatchewan", {"Sask"}},
      {"CA", "YT", "Yukon", {"Yukon Territory", "Yuk"}},
      {"AU", "NSW", "New South Wales", {}},
      {"AU", "VIC", "Victoria", {"Vict"}},
      {"AU", "QLD", "Queensland", {"Qld"}},
      {"AU", "WA", "Western Australia", {}},
      {"AU", "SA", "South Australia", {}},
      {"AU", "TAS", "Tasmania", {"Tas"}},
      {"AU", "NT", "Northern Territory", {}},
      {"AU", "ACT", "Australian Capital Territory", {}},
      {"AU", "JBT", "Jervis Bay Territory", {}},
  };
  return regions;
}

std::string FirstWordOfLocale(const char* value) {
  if (value == nullptr) return "";
  std::string text = value;
  // The codeset and modifier are dropped first, so "en_US.UTF-8" or "de_DE@euro" becomes "en_US"
  // or "de_DE". The two letters after the underscore are then upper-cased, giving "US" or "DE". A
  // value with no underscore, such as "C" or "POSIX", or one whose territory is not two letters
  // long, gives "".
  text = text.substr(0, text.find_first_of(".@"));
  const size_t underscore = text.find('_');
  if (underscore == std::string::npos) return "";
  std::string territory = text.substr(underscore + 1);
  if (territory.size() != 2) return "";
  host::AsciiUpperInPlace(territory);
  return territory;
}

}  // namespace

std::optional<std::string> CountryCode(std::string_view name) {
  const std::string key = Key(name);
  // A name with no letters or digits, such as "--", matches nothing rather than looking up the
  // empty key.
  if (key.empty()) return std::nullopt;
  const auto& countries = Countries();
  // The exact key is tried first.
  if (const auto found = countries.find(key); found != countries.end()) return found->second;
  // "The Netherlands", "Republic of Ireland".
  for (const std::string_view lead : {"the", "republicof"}) {
    // Only when the exact key fails is one leading "the" or "republicof" stripped and the rest
    // tried. For example, "The Netherlands" gives "thenetherlands", then "netherlands", which maps
    // to NL.
    if (key.starts_with(lead)) {
      if (const auto found = countries.find(key.substr(lead.size())); found != countries.end()) return found->second;
    }
  }
  return std::nullopt;
}

bool HasRegionCodes(std::string_view country_code) {
  // These are the three countries whose regions the table lists.
  return country_code == "US" || country_code == "CA" || country_code == "AU";
}

std::optional<RegionMatch> FindRegion(std::string_view text, std::string_view country_code) {
  const std::string key = Key(text);
  if (key.empty()) return std::nullopt;
  for (const Region& region : Regions()) {
    // An empty country_code searches every country in table order.
    if (!country_code.empty() && region.country != country_code) continue;
    // A region matches on its code, its name or any abbreviation, all compared through Key, so
    // "Washington D.C." and "washington dc" agree. The table's keys are recomputed on every call.
    bool match = key == Key(region.code) || key == Key(region.name);
    for (const std::string_view abbreviation : region.abbreviations) match = match || key == Key(abbreviation);
    if (match) return RegionMatch{std::string(region.code), std::string(region.name)};
  }
  return std::nullopt;
}

std::string LocaleCountry() {
  // The first variable that is set and non-empty decides. If it carries no territory, the result
  // is "" and later variables are not tried.
  for (const char* variable : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    // The first one set decides, as it does for the C library.
    return FirstWordOfLocale(value);
  }
  return "";
}

}  // namespace zant::transfer

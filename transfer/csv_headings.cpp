/*
 * Maps a CSV heading to a Destination by trying, in order, FieldOfName, an exact table of name,
 * company, attention and comment headings, address columns, then telephone columns; the first
 * match wins. Headings are compared after NormalizedName, so the tables hold only lower-case
 * letters and digits. An address column matches in one of three ways: as a bare part name, as a
 * set word followed by a part, or as "address" plus digits followed by a part. The set found is
 * kept in address_set, so columns of one set can be told apart from another set's. IsAddressPart
 * separates address destinations from all others.
 */
#include "transfer/csv_headings.h"

#include <cctype>

namespace zant::transfer {
namespace {

// A destination for one record field, with address_set left empty.
constexpr Destination F(Field field) { return {Target::kField, field, {}}; }
// A destination that is told apart by its target alone; its field stays kLastName, the same as
// Destination's default.
Destination T(Target target) { return {target, Field::kLastName, {}}; }

// Headings that are not addresses (normalised: lower-case letters and
// digits only).
const struct {
  // Compared for equality with the whole normalised heading, never as a prefix.
  std::string_view name;
  Destination to;
} kKnownNames[] = {
    {"lastname", F(Field::kLastName)},        {"familyname", F(Field::kLastName)},
    {"surname", F(Field::kLastName)},         {"last", F(Field::kLastName)},
    {"firstname", F(Field::kFirstName)},      {"givenname", F(Field::kFirstName)},
    {"first", F(Field::kFirstName)},          {"forename", F(Field::kFirstName)},
    {"middlename", T(Target::kMiddleName)},   {"additionalname", T(Target::kMiddleName)},
    {"title", T(Target::kPrefix)},            {"prefix", T(Target::kPrefix)},
    {"nameprefix", T(Target::kPrefix)},       {"honorificprefix", T(Target::kPrefix)},
    {"suffix", T(Target::kSuffix)},           {"namesuffix", T(Target::kSuffix)},
    {"honorificsuffix", T(Target::kSuffix)},
    {"name", T(Target::kFullName)},           {"fullname", T(Target::kFullName)},
    {"displayname", T(Target::kFullName)},
    {"company", T(Target::kCompany)},         {"companyname", T(Target::kCompany)},
    {"organization", T(Target::kCompany)},    {"organisation", T(Target::kCompany)},
    {"organizationname", T(Target::kCompany)}, {"organization1name", T(Target::kCompany)},
    {"business", T(Target::kCompany)},        {"businessname", T(Target::kCompany)},
    {"org", T(Target::kCompany)},
    {"attention", F(Field::kAttention)},      {"attn", F(Field::kAttention)},
    {"careof", F(Field::kAttention)},
    {"notes", F(Field::kComment)},            {"note", F(Field::kComment)},
    {"comment", F(Field::kComment)},          {"comments", F(Field::kComment)},
    {"remarks", F(Field::kComment)},
};

// The parts of an address as the last word(s) of a heading.
const struct {
  std::string_view name;
  Destination to;
} kAddressParts[] = {
    {"street", F(Field::kStreet)},          {"address", F(Field::kStreet)},
    {"streetaddress", F(Field::kStreet)},   {"addressline1", F(Field::kStreet)},
    {"street1", F(Field::kStreet)},         {"address1", F(Field::kStreet)},
    {"street2", T(Target::kStreet2)},       {"street3", T(Target::kStreet2)},
    {"address2", T(Target::kStreet2)},      {"address3", T(Target::kStreet2)},
    {"addressline2", T(Target::kStreet2)},  {"addressline3", T(Target::kStreet2)},
    {"extendedaddress", T(Target::kStreet2)}, {"pobox", T(Target::kStreet2)},
    {"city", F(Field::kCity)},              {"town", F(Field::kCity)},
    {"locality", F(Field::kCity)},
    {"state", F(Field::kState)},            {"province", F(Field::kState)},
    {"region", F(Field::kState)},           {"stateprovince", F(Field::kState)},
    {"zip", F(Field::kZip)},                {"zipcode", F(Field::kZip)},
    {"postalcode", F(Field::kZip)},         {"postcode", F(Field::kZip)},
    {"postal", F(Field::kZip)},             {"zippostalcode", F(Field::kZip)},
    {"country", F(Field::kCountry)},        {"countryregion", F(Field::kCountry)},
};

// Words that name an address set before its part.
constexpr std::string_view kAddressSets[] = {"home", "work", "business", "other", "mailing", "primary", "postal",
                                             "billing", "shipping"};

// Exact match only: "zipcode" is found and "homezipcode" is not, so AddressColumn strips the set
// word before calling this.
std::optional<Destination> AddressPart(std::string_view part) {
  for (const auto& known : kAddressParts) {
    if (known.name == part) return known.to;
  }
  return std::nullopt;
}

// "homezipcode" -> home's ZIP; "address2city" -> the second address's city.
std::optional<Destination> AddressColumn(const std::string& name) {
  // A bare part ("city", "address2") names no set, so address_set stays empty.
  if (auto whole = AddressPart(name)) return whole;
  // Sets are tried in table order, and the first one whose remainder is a part wins. "homecity"
  // gives set "home" and kCity; "homecolor" tries every set and falls through.
  for (const std::string_view set : kAddressSets) {
    if (!name.starts_with(set)) continue;
    if (auto part = AddressPart(std::string_view(name).substr(set.size()))) {
      part->address_set = set;
      return part;
    }
  }
  // Numbered sets have their digits right after the seven letters of "address". For "address2city"
  // the digits end at 8, giving set "address2" and part "city". "addresscity" has no digit at 7,
  // so digits stays 7 and the heading is not taken.
  if (name.starts_with("address")) {
    size_t digits = 7;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits > 7) {
      if (auto part = AddressPart(std::string_view(name).substr(digits))) {
        part->address_set = name.substr(0, digits);
        return part;
      }
    }
  }
  return std::nullopt;
}

// "Home Phone", "Mobile Number", "Phone 2 - Value": telephones to call;
// fax and pager numbers are not.
bool IsPhoneColumn(const std::string& name) {
  // These exclusions run before any rule below, so "homefax" or "faxphone" is never a phone, and
  // neither is any heading containing "type" or "label".
  if (name.find("fax") != std::string::npos || name.find("pager") != std::string::npos) return false;
  if (name.find("type") != std::string::npos || name.find("label") != std::string::npos) return false;
  for (const std::string_view word : {"phone", "telephone", "tel", "mobile", "cell", "mobilenumber", "cellnumber"}) {
    if (name == word) return true;
  }
  for (const std::string_view end : {"phone", "phonenumber", "mobile", "mobilenumber", "cellphone", "telephone"}) {
    if (name.ends_with(end)) return true;
  }
  // "phone1value", "businessphone2", "homephone2".
  if (name.starts_with("phone") && name.ends_with("value")) return true;
  // Takes "phone" followed by one trailing digit: "businessphone2" drops its "2" and then ends
  // with "phone". The length test needs "phone" plus at least one character, so "phone2"
  // qualifies.
  return name.size() > 5 && std::isdigit(static_cast<unsigned char>(name.back())) &&
         name.substr(0, name.size() - 1).ends_with("phone");
}

}  // namespace

std::optional<Destination> RecognisedColumn(std::string_view heading) {
  // A heading that normalises to the decimal slot number of the field FieldOfName returns is
  // refused here. If that field's slot is 3, a heading "3" falls through to the tables below.
  if (const auto field = FieldOfName(heading); field && NormalizedName(heading) != std::to_string(Slot(*field))) {
    return F(*field);
  }
  const std::string name = NormalizedName(heading);
  // Exact names are tried before address columns, so "businessname" is a company column, even
  // though "business" also begins address sets such as "businesscity".
  for (const auto& known : kKnownNames) {
    if (known.name == name) return known.to;
  }
  if (auto address = AddressColumn(name)) return address;
  // Every phone column gets the same Target::kPhone; nothing here numbers them.
  if (IsPhoneColumn(name)) return T(Target::kPhone);
  return std::nullopt;
}

// kStreet2 is the only non-field target counted as an address part; among field targets, only
// street, city, state, ZIP and country count.
bool IsAddressPart(const Destination& to) {
  if (to.target == Target::kStreet2) return true;
  if (to.target != Target::kField) return false;
  return to.field == Field::kStreet || to.field == Field::kCity || to.field == Field::kState ||
         to.field == Field::kZip || to.field == Field::kCountry;
}

}  // namespace zant::transfer

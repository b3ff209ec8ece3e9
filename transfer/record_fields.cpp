/*
 * Converts between an address record's fields and the text other programs' files carry. A field's
 * number indexes the heading and width tables directly, with slot 0 left empty so that Slot(field)
 * needs no offset. FieldOfName normalises both sides before comparing. ExportValues builds a
 * record's exported texts, and DateOfText reads dates back as YYYYMMDD numbers that
 * data::CheckDate vets.
 */
#include "transfer/record_fields.h"

#include <cctype>

#include "data/address_file.h"
#include "data/dates.h"
#include "transfer/cp437_text.h"

namespace zant::transfer {
namespace {

// The order must follow the Field enum: slot 1 is ID and slot 19 is Label Count.
constexpr std::array<std::string_view, kFieldCount + 1> kHeadings = {
    "",          "ID",         "Entry Date",  "Last Mailed", "Last Name",   "First Name", "Attention",
    "Street",    "City",       "State",       "ZIP",         "Country",     "Area Code 1", "Phone 1",
    "Extension 1", "Area Code 2", "Phone 2",  "Extension 2", "Comment",     "Label Count",
};

// A width of 0 marks a number or date field; for example slot 4 (Last Name) is 30 wide.
constexpr std::array<int, kFieldCount + 1> kWidths = {0, 0, 0, 0, 30, 20, 30, 30, 20, 2, 10, 15, 0, 0, 6, 0, 0, 6, 67, 0};

template <size_t N>
std::string Text(const data::TextField<N>& field) {
  // All N bytes are converted, with no stop at a terminator.
  return Cp437ToUtf8(std::string_view(field.data(), N));
}

// An area code of 0 is written as an empty cell.
std::string NumberOrEmpty(int32_t value) { return value == 0 ? "" : std::to_string(value); }

}  // namespace

std::string_view FieldHeading(Field field) { return kHeadings[Slot(field)]; }

std::string NormalizedName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are dropped, so only ASCII letters and digits survive: "Area Code 1"
    // becomes "areacode1".
    if (std::isalnum(byte) && byte < 0x80) out += static_cast<char>(std::tolower(byte));
  }
  return out;
}

std::optional<Field> FieldOfName(std::string_view name) {
  const std::string wanted = NormalizedName(name);
  if (wanted.empty()) return std::nullopt;
  for (int n = 1; n <= kFieldCount; ++n) {
    // A bare number also matches, so "4" and "Last Name" both give kLastName, but "04" matches
    // nothing.
    if (wanted == std::to_string(n) || wanted == NormalizedName(kHeadings[static_cast<size_t>(n)])) {
      return static_cast<Field>(n);
    }
  }
  return std::nullopt;
}

int TextWidth(Field field) { return kWidths[Slot(field)]; }

std::string IsoDate(int32_t date_number) {
  // Any value at or below kNoDateNumber means no date.
  if (date_number <= data::kNoDateNumber) return "";
  const std::string digits = std::to_string(date_number);
  // Only an eight-digit number is formatted; anything else gives "".
  if (digits.size() != 8) return "";
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

std::optional<int32_t> DateOfText(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c != '-' && c != '/' && c != '.' && c != ' ') {
      return std::nullopt;
    }
  }
  if (digits.empty()) return data::kNoDateNumber;
  int year = 0, month = 0, day = 0;
  // Eight digits are read year first unless the third character is '/' or '-', so "03/21/1995"
  // falls through to the final branch and is rejected.
  if (digits.size() == 8 && (text.size() < 3 || (text[2] != '/' && text[2] != '-'))) {
    year = std::stoi(digits.substr(0, 4)), month = std::stoi(digits.substr(4, 2)), day = std::stoi(digits.substr(6, 2));
  } else if (digits.size() == 6) {
    // Six digits are read month first with a two-digit year: "03/21/95" gives month 3, day 21,
    // year 95.
    month = std::stoi(digits.substr(0, 2)), day = std::stoi(digits.substr(2, 2)), year = std::stoi(digits.substr(4, 2));
  } else {
    return std::nullopt;
  }
  int bad = 0;
  data::CheckDate(month, day, year, bad);
  const int32_t number = year * 10000 + month * 100 + day;
  // The number must also lie between kNoDateNumber and kLastDateNumber.
  if (bad != 0 || number > data::kLastDateNumber || number < data::kNoDateNumber) return std::nullopt;
  return number;
}

FieldValues ExportValues(const data::AddressRecord& record) {
  FieldValues v;
  v[Slot(Field::kId)] = std::to_string(record.IdNumber);
  // An entry date may be "no date"; written out, it reads back as itself
  // instead of as today.
  v[Slot(Field::kEntryDate)] = record.EntryDate == data::kNoDateNumber ? "1950-01-01" : IsoDate(record.EntryDate);
  // Unlike the entry date, a missing last-mailed date stays empty.
  v[Slot(Field::kLastMailed)] = IsoDate(record.LastMailDate);
  v[Slot(Field::kLastName)] = Text(record.LastName);
  v[Slot(Field::kFirstName)] = Text(record.FirstName);
  v[Slot(Field::kAttention)] = Text(record.Attention);
  v[Slot(Field::kStreet)] = Text(record.Street);
  v[Slot(Field::kCity)] = Text(record.City);
  v[Slot(Field::kState)] = Text(record.State);
  v[Slot(Field::kZip)] = Text(record.ZipCode);
  v[Slot(Field::kCountry)] = Text(record.Country);
  v[Slot(Field::kAreaCode1)] = NumberOrEmpty(record.AreaCode1);
  v[Slot(Field::kPhone1)] = data::PhoneText(record.Phone1);
  v[Slot(Field::kExtension1)] = Text(record.Extension1);
  v[Slot(Field::kAreaCode2)] = NumberOrEmpty(record.AreaCode2);
  v[Slot(Field::kPhone2)] = data::PhoneText(record.Phone2);
  v[Slot(Field::kExtension2)] = Text(record.Extension2);
  v[Slot(Field::kComment)] = Text(record.Comment);
  v[Slot(Field::kLabelCount)] = std::to_string(record.LabelCount);
  return v;
}

}  // namespace zant::transfer

/*
 * Defines the twelve screening fields and turns a user's low and high entries into a
 * ScreeningRange that InRange tests records against. kFields holds the prompts and entry rules per
 * field, and kScreenedField maps the same number to the record field that is read. MakeRange
 * parses entries by field kind: dates go through DateKey, numbers and phones through EntryNumber,
 * and text is upper-cased. InRange then reads the stored value by the same field number and
 * compares inclusively, numbers as int32 and text byte-wise as unsigned.
 */
#include "toolbox/extract/screening.h"

#include <array>
#include <cmath>
#include <limits>

#include "data/dates.h"
#include "data/record_field.h"
#include "host/ascii_case.h"

namespace zant::toolbox {
namespace {

constexpr std::string_view kDateNote = "(Dates Entered Are 'Inclusive')";
constexpr std::string_view kNumberNote = "(Numbers Entered Are 'Inclusive')";
constexpr std::string_view kValueNote = "(Values Entered Are 'Inclusive')";
constexpr std::string_view kOldest = "Enter 'Oldest' Date To Be Extracted........:  MM/DD/YY";
constexpr std::string_view kNewest = "Enter 'Newest' Date To Be Extracted........:  MM/DD/YY ";

// Entries sit in field-number order, since FindScreeningField takes the entry at number minus one.
constexpr std::array<ScreeningField, 12> kFields{{
    {1, "RECORD ENTRY DATE", kOldest, kNewest, kDateNote, 24, 8, 6, ScreenKind::kDate},
    {2, "LAST MAILING DATE", kOldest, kNewest, kDateNote, 24, 8, 6, ScreenKind::kDate},
    {3, "TOTAL PRINTED LABELS", "Enter 'Smallest' Number To Be Extracted....:  ---",
     "Enter 'Largest' Number To Be Extracted.....:  ---", kNumberNote, 23, 3, 2, ScreenKind::kNumber},
    {4, "LAST or BUSINESS NAME", "Enter 'Low Value' Of Name To Be Extracted..:  --------",
     "Enter 'High Value' Of Name To Be Extracted.:  --------", kValueNote, 24, 8, 255, ScreenKind::kText},
    {5, "CITY or TOWN", "Enter 'Low Value' Of City To Be Extracted..:  --------",
     "Enter 'High Value' Of City To Be Extracted.:  --------", kValueNote, 24, 8, 255, ScreenKind::kText},
    {6, "STATE", "Enter 'Low Value' Of State To Be Extracted.:  --",
     "Enter 'High Value' Of State To Be Extracted:  --", kValueNote, 24, 2, 1, ScreenKind::kText},
    {7, "ZIP CODE", "Enter 'Lowest' Zip Code To Be Extracted....:  -----",
     "Enter 'Highest' Zip Code To Be Extracted...:  -----", kNumberNote, 23, 5, 2, ScreenKind::kText},
    {8, "COUNTRY NAME", "Enter 'Low Value' Of Country Name..........:  --------",
     "Enter 'High Value' Of Country Name.........:  --------", kValueNote, 24, 8, 255, ScreenKind::kText},
    {9, "AREA CODE #1", "Enter 'Lowest' Area Code #1 For Extraction.:  ---",
     "Enter 'Highest' Area Code #1 For Extraction:  ---", kNumberNote, 23, 3, 2, ScreenKind::kNumber},
    {10, "TELEPHONE #1", "Enter 'Lowest' Phone #1 To Be Extracted....:  --------",
     "Enter 'Highest' Phone #1 To Be Extracted...:  --------", kNumberNote, 23, 8, 6, ScreenKind::kPhone},
    {11, "AREA CODE #2", "Enter 'Lowest' Area Code #2 For Extraction.:  ---",
     "Enter 'Highest' Area Code #2 For Extraction:  ---", kNumberNote, 23, 3, 2, ScreenKind::kNumber},
    {12, "TELEPHONE #2", "Enter 'Lowest' Phone #2 To Be Extracted....:  --------",
     "Enter 'Highest' Phone #2 To Be Extracted...:  --------", kNumberNote, 23, 8, 6, ScreenKind::kPhone},
}};

// The record field each screening field (1 to 12) stands for.
constexpr std::array<data::Field, 12> kScreenedField{
    data::kFieldEntryDate, data::kFieldLastMailDate, data::kFieldLabelCount, data::kFieldLastName,
    data::kFieldCity,      data::kFieldState,        data::kFieldZipCode,    data::kFieldCountry,
    data::kFieldAreaCode1, data::kFieldPhone1,       data::kFieldAreaCode2,  data::kFieldPhone2,
};

// Numbers outside kFirstScreeningField to kLastScreeningField give a default Field, which
// StoredNumber and StoredText answer with 0 and an empty text.
data::Field ScreenedField(int field) {
  return field >= kFirstScreeningField && field <= kLastScreeningField ? kScreenedField[static_cast<size_t>(field - 1)]
                                                                        : data::Field{};
}

// The stored number a date, number or phone field is screened by.
int32_t StoredNumber(int field, const data::AddressRecord& r) {
  switch (ScreenedField(field)) {
    case data::kFieldEntryDate: return r.EntryDate;
    case data::kFieldLastMailDate: return r.LastMailDate;
    case data::kFieldLabelCount: return r.LabelCount;
    case data::kFieldAreaCode1: return r.AreaCode1;
    case data::kFieldPhone1: return r.Phone1;
    case data::kFieldAreaCode2: return r.AreaCode2;
    case data::kFieldPhone2: return r.Phone2;
    // Text fields land here and read as 0; InRange never asks this for them.
    default: return 0;
  }
}

// The whole stored text field, trailing spaces and all.
std::string StoredText(int field, const data::AddressRecord& r) {
  switch (ScreenedField(field)) {
    case data::kFieldLastName: return data::FieldBytes(r.LastName);
    case data::kFieldCity: return data::FieldBytes(r.City);
    case data::kFieldState: return data::FieldBytes(r.State);
    case data::kFieldZipCode: return data::FieldBytes(r.ZipCode);
    case data::kFieldCountry: return data::FieldBytes(r.Country);
    default: return {};
  }
}

// Byte-wise comparison on unsigned values; a text that begins the other
// sorts first.
int CompareBytes(std::string_view a, std::string_view b) {
  // Compares the common prefix first, then the length: "AB" against "ABC" gives -1, and a byte
  // above 127 sorts after every ASCII letter because bytes compare unsigned.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

const ScreeningField* FindScreeningField(int number) {
  if (number < kFirstScreeningField || number > kLastScreeningField) return nullptr;
  return &kFields[static_cast<size_t>(number - 1)];
}

// Reads leading spaces, digits and an optional fraction, stopping at the first other character, so
// "  12AB" gives 12 and "3.7" gives 4; text with no digit gives 0.
int32_t EntryNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
      value += (text[i] - '0') * scale;
      digits = true;
    }
  }
  if (!digits) return 0;
  // Ties go to the even neighbour: "12.5" gives 12, "13.5" gives 14.
  const double rounded = std::nearbyint(value);  // default mode: halves to even
  // Values at or above the int32 maximum clamp to it instead of overflowing the cast; no sign is
  // read, so results are never negative.
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

std::string UpperAscii(std::string_view text) { return host::AsciiUpperCase(text); }

RangeStatus MakeRange(int field, std::string low_entry, std::string high_entry, ScreeningRange& range) {
  const ScreeningField* f = FindScreeningField(field);
  if (f == nullptr) return RangeStatus::kBadField;
  // Reset first so no number or text of an earlier range survives into this one.
  range = ScreeningRange{};
  range.field = field;
  switch (f->kind) {
    case ScreenKind::kDate:
      range.low = data::DateKey(low_entry);
      range.high = data::DateKey(high_entry);
      break;
    case ScreenKind::kPhone: {
      std::string low = low_entry, high = high_entry;
      // Separators are dropped before parsing: "555-1234" becomes "5551234" and then 5551234,
      // while a "." is kept and read as a decimal point.
      std::erase_if(low, [](char c) { return c == '-' || c == ' ' || c == '/'; });
      std::erase_if(high, [](char c) { return c == '-' || c == ' ' || c == '/'; });
      range.low = EntryNumber(low);
      range.high = EntryNumber(high);
      break;
    }
    case ScreenKind::kNumber:
      range.low = EntryNumber(low_entry);
      range.high = EntryNumber(high_entry);
      break;
    case ScreenKind::kText:
      range.low_text = UpperAscii(low_entry);
      range.high_text = UpperAscii(high_entry);
      // Order is checked on the upper-cased entries, before the extra byte is added.
      if (CompareBytes(range.low_text, range.high_text) > 0) return RangeStatus::kWrongOrder;
      // Byte 128 after the high text lets any stored value that starts with it and continues in
      // plain ASCII pass: high "SMITH" admits "SMITHSON" and "SMITH" padded with spaces, since
      // both next bytes are below 128.
      range.high_text.push_back(static_cast<char>(128));
      return RangeStatus::kOk;
  }
  // Equal low and high are accepted and select one value.
  return range.low > range.high ? RangeStatus::kWrongOrder : RangeStatus::kOk;
}

bool InRange(const ScreeningRange& range, const data::AddressRecord& record) {
  const ScreeningField* f = FindScreeningField(range.field);
  // An unknown field number matches no record.
  if (f == nullptr) return false;
  if (f->kind == ScreenKind::kText) {
    // The stored text keeps its padding and is upper-cased like the entries, so the test ignores
    // letter case; a low entry that is a prefix of the value sorts first and passes.
    const std::string value = UpperAscii(StoredText(range.field, record));
    return CompareBytes(range.low_text, value) <= 0 && CompareBytes(value, range.high_text) <= 0;
  }
  const int32_t value = StoredNumber(range.field, record);
  return range.low <= value && value <= range.high;
}

}  // namespace zant::toolbox

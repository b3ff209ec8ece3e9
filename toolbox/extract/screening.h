// The twelve screening fields of an extraction and the inclusive range a
// record's value must lie in to be copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/address_record.h"

namespace zant::toolbox {

enum class ScreenKind { kDate, kNumber, kPhone, kText };

struct ScreeningField {
  int number = 0;
  std::string_view title;        // after "Screening Field = "
  std::string_view low_prompt;   // row 20
  std::string_view high_prompt;  // row 21
  std::string_view note;         // row 22
  int note_col = 0;
  int width = 0;
  uint8_t classes = 0;
  ScreenKind kind = ScreenKind::kText;
};

inline constexpr int kFirstScreeningField = 1;
inline constexpr int kLastScreeningField = 12;

// The field with that number, or nullptr outside 1 to 12.
const ScreeningField* FindScreeningField(int number);

// The number a typed entry stands for: leading blanks skipped, digits with
// an optional fraction, rounded to the nearest whole number (halves to
// even); 0 when it starts with no digit. Saturates at the int32 range.
int32_t EntryNumber(std::string_view text);

// Letters a to z become capitals; every other byte stays.
std::string UpperAscii(std::string_view text);

struct ScreeningRange {
  int field = 0;
  int32_t low = 0, high = 0;    // dates, numbers, phones
  std::string low_text;         // texts: upper-cased
  std::string high_text;        // texts: upper-cased, then code 128 appended
};

enum class RangeStatus { kOk, kWrongOrder, kBadField };

// Builds the range from the two entries as typed (date entries already
// judged by ToolboxDateCheck).
RangeStatus MakeRange(int field, std::string low_entry, std::string high_entry, ScreeningRange& range);

// Whether the record's value of the range's field lies inside it.
bool InRange(const ScreeningRange& range, const data::AddressRecord& record);

}  // namespace zant::toolbox

// The record form: where each field text of a record is entered and shown
// (display screen 4, or its window screen 6), the entry form shared by new
// records, edit and constants, and the helpers that paint a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/console.h"
#include "state/app.h"

namespace zant::forms {

// An editable field of the form: field text index, place, width, editor
// character classes and the prompt shown while it is edited.
struct FormField {
  int index;
  int row;
  int col;
  int width;
  uint8_t classes;
  std::string_view prompt;
};

// Digits and the other printable characters (telephone numbers).
inline constexpr uint8_t kClassPhone = kit::kClassDigits | kit::kClassPunct;

// Field texts 4 to 18; nothing for any other index.
std::optional<FormField> FormFieldOf(int index);

inline constexpr std::string_view kEntriesOkay = " ARE ALL YOUR ENTRIES OKAY? (Y/N) ";
inline constexpr std::string_view kAbbreviationsHint = "F5 = Common Abbreviations";
inline constexpr std::string_view kCorrectRecord = " CORRECT RECORD? (Y/N): ";

// The telephone text with a "-" after its third character when it is a
// plain digit string longer than three and the dash still fits the field's
// width; any other text as it is.
std::string DashedPhone(std::string_view text, int width);

// Field text `index` as its field holds it: a telephone text too long for
// the field (an eight-digit number with its dash) without its dashes when
// the digits then fit; any other text as it is.
std::string FormText(int index, std::string_view text);

// Writes field text `index` (as FormText gives it) at its place in
// attribute 14.
void ShowFieldText(state::App& app, int index);

// Paints the record whose texts are in FieldText (area codes, dates and
// label count from the record buffer) on the record window.
void ShowRecord(state::App& app);

// The label count as "#,###": thousands comma, right-aligned in 5 columns.
std::string LabelCountText(int count);

// A red box around " text  " at row, col (0 centres; the column is written
// back). With ask, waits for Y, N or Enter.
void QuestionBox(kit::Console& con, std::string_view text, int row, int& col, bool ask);


}  // namespace zant::forms

/*
 * Holds the record form's fixed field table and the helpers that shape and paint a record's texts.
 * FormFieldOf looks a field up in kFields by its field text index. FormText and ShowFieldText use
 * that entry to fit a text to its field and write it at the field's place. ShowRecord draws the
 * record window, then the header values, then the fields, reading texts from app.list.FieldText
 * and numbers from app.list.Record. QuestionBox draws the red boxed question used by the form's
 * prompts.
 */
#include "forms/record_form.h"

#include <array>

#include "data/dates.h"
#include "data/record_field.h"
#include "forms/task_keys.h"
#include "kit/display_screen.h"

namespace zant::forms {
namespace {

constexpr uint8_t kAll = kit::kClassAll;
constexpr std::string_view kPhonePrompt = " Enter Telephone Information ";

// Each entry gives index, row, column, width, character classes and prompt. State, zip and country
// share row 11 without overlap: columns 40-41, 43-52 and 55-69. Area codes accept digits only;
// phone numbers also accept punctuation.
constexpr std::array<FormField, 15> kFields{{
    {data::kFieldLastName, 6, 40, 30, kAll, " NEW ADDRESS: Enter Last/Business Name "},
    {data::kFieldFirstName, 7, 40, 20, kAll, " NEW ADDRESS: Enter 1st Name/Title "},
    {data::kFieldAttention, 8, 40, 30, kAll, " Field NOT Printed If Left Empty Or Blank "},
    {data::kFieldStreet, 9, 40, 30, kAll, " Use For 1 Line Street Address "},
    {data::kFieldCity, 10, 40, 20, kAll, " Enter CITY Or TOWN NAME "},
    {data::kFieldState, 11, 40, 2, kAll, " Enter The Name Of a STATE "},
    {data::kFieldZipCode, 11, 43, 10, kAll, " ZIP CODE: Use 5 Or 9 Digits "},
    {data::kFieldCountry, 11, 55, 15, kAll, " COUNTRY NAME: If International Address "},
    {data::kFieldAreaCode1, 13, 11, 3, kit::kClassDigits, kPhonePrompt},
    {data::kFieldPhone1, 13, 16, 8, kClassPhone, kPhonePrompt},
    {data::kFieldExtension1, 13, 32, 6, kAll, kPhonePrompt},
    {data::kFieldAreaCode2, 13, 51, 3, kit::kClassDigits, kPhonePrompt},
    {data::kFieldPhone2, 13, 56, 8, kClassPhone, kPhonePrompt},
    {data::kFieldExtension2, 13, 72, 6, kAll, kPhonePrompt},
    {data::kFieldComment, 15, 12, 67, kAll, " For Notes, Terms, Conditions & Dates "},
}};

}  // namespace

// A linear search that returns the first entry with this index. Any index not in the table gives
// nothing, and each caller then leaves the field alone.
std::optional<FormField> FormFieldOf(int index) {
  for (const FormField& field : kFields) {
    if (field.index == index) return field;
  }
  return std::nullopt;
}

namespace {

bool IsDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

bool IsPhoneField(int index) { return index == data::kFieldPhone1 || index == data::kFieldPhone2; }

}  // namespace

// For example, "5551234" in width 8 has 7 digits, fewer than 8, so it becomes "555-1234".
// "55512345" is left as it is because the dash would not fit. A text that already has a dash is
// not all digits, so it never gets a second one.
std::string DashedPhone(std::string_view text, int width) {
  std::string phone(text);
  // Only where nothing is cut: a dash that pushed the last digit out of
  // the field would lose it on the next pass through the field.
  if (phone.size() > 3 && static_cast<int>(phone.size()) < width && IsDigits(phone)) phone.insert(3, "-");
  return phone;
}

// For example, "555-12345" is 9 characters in a width 8 phone field, so the dashes are dropped and
// "55512345" fits. If the text still overflows without its dashes, it is returned unchanged and
// ShowFieldText cuts it.
std::string FormText(int index, std::string_view text) {
  const std::optional<FormField> field = FormFieldOf(index);
  if (!field || !IsPhoneField(index) || static_cast<int>(text.size()) <= field->width) return std::string(text);
  // An eight-digit number reads back as nine characters with its dash; the
  // digits alone fit. Saving drops dashes anyway.
  std::string digits(text);
  std::erase(digits, '-');
  return static_cast<int>(digits.size()) <= field->width ? digits : std::string(text);
}

// Only the screen copy is cut to the field width; FieldText is not changed.
void ShowFieldText(state::App& app, int index) {
  const std::optional<FormField> field = FormFieldOf(index);
  if (!field) return;
  const std::string text = FormText(index, app.list.FieldText[static_cast<size_t>(index)]);
  kit::VideoWrite(app.con, std::string_view(text).substr(0, static_cast<size_t>(field->width)), field->row, field->col,
                  kit::kAttrYellow);
}

// For example, 1234567 gets a comma at 4 and then at 1, giving "1,234,567". 12 is padded to "
// 12". -1234 becomes "-1,234". Text longer than five columns is never cut.
std::string LabelCountText(int count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  if (count < 0) digits.insert(0, "-");
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
  return digits;
}

// The window screen is drawn first and every value is written over it. Dates show only when they
// are past kNoDateNumber. The area codes come from the record's numbers, shown only when positive,
// at the places kFields gives the area code fields.
void ShowRecord(state::App& app) {
  kit::Console& con = app.con;
  const data::AddressRecord& record = app.list.Record;
  const data::FieldTexts& texts = app.list.FieldText;
  kit::ShowDisplayScreen(con, kit::Screen::kRecordWindow);
  kit::ShowCursor(con, false);
  kit::VideoWrite(con, texts[data::kFieldId], 4, 8, kit::kAttrWhite);
  if (record.EntryDate > data::kNoDateNumber) kit::VideoWrite(con, texts[data::kFieldEntryDate], 4, 26, kit::kAttrWhite);
  if (record.LastMailDate > data::kNoDateNumber) kit::VideoWrite(con, texts[data::kFieldLastMailDate], 4, 49, kit::kAttrWhite);
  kit::VideoWrite(con, LabelCountText(record.LabelCount), 4, 74, kit::kAttrGrey);
  for (int index = 4; index <= 11; ++index) ShowFieldText(app, index);
  if (record.AreaCode1 > 0) kit::VideoWrite(con, std::to_string(record.AreaCode1), 13, 11, kit::kAttrYellow);
  ShowFieldText(app, 13);
  ShowFieldText(app, 14);
  if (record.AreaCode2 > 0) kit::VideoWrite(con, std::to_string(record.AreaCode2), 13, 51, kit::kAttrYellow);
  ShowFieldText(app, 16);
  ShowFieldText(app, 17);
  ShowFieldText(app, 18);
}

// " OK?" boxed is " OK?  ", which is 6 long. A col of 0 is replaced by the centred column and
// written back to the caller. The frame runs from row-1 to row+1 and from col-2 to col+length+2.
// With ask, the cursor sits on the last trailing space.
void QuestionBox(kit::Console& con, std::string_view text, int row, int& col, bool ask) {
  const std::string boxed = " " + std::string(text) + "  ";
  const int length = static_cast<int>(boxed.size());
  if (col == 0) col = kit::CentreColumn(length);
  kit::DrawBox(con, row - 1, col - 2, row + 1, length + col + 2, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  kit::VideoWrite(con, boxed, row, col, kit::kAttrWhite);
  if (!ask) return;
  kit::SetCursor(con, row, col + length - 1);
  kit::ShowCursor(con, true);
  kit::GetChoice(con, "YN\r");
}

}  // namespace zant::forms

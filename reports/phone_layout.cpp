/*
 * Builds the byte lines of the telephone list through LayoutLines. A page header carries the
 * title, the date and the page number. Each entry puts a name of at most 32 characters before two
 * telephone columns, each built from area code, number and extension.
 */
#include "reports/phone_layout.h"

#include "reports/layout_line.h"
#include "reports/print_codes.h"

namespace zant::reports {
namespace {

constexpr size_t kPhoneNameLength = 32;
constexpr int kFirstPhoneColumn = 34;
constexpr int kSecondPhoneColumn = 58;
constexpr int kPrintedColumn = 32;
constexpr int kPageTextEnd = 80;

template <size_t N>
std::string ExtensionText(data::TextField<N>& extension) {
  // The record itself is changed, so the dashes stay in its extension field after the line is
  // built.
  if (data::TrimTrailingSpaces(data::FieldBytes(extension)).empty()) data::SetText(extension, "------");
  return data::FieldBytes(extension);
}

template <size_t N>
std::string TelephoneText(int area_code, int32_t number, data::TextField<N>& extension) {
  return PhoneAreaText(area_code) + " " + PhoneNumberText(number) + " " + ExtensionText(extension);
}

}  // namespace

std::string PhoneNameText(const data::AddressRecord& r) {
  std::string name = data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
  // The first name is added with its trailing blanks, so the cut to 32 can end in blanks or inside
  // the first name.
  if (!data::TrimTrailingSpaces(data::FieldBytes(r.FirstName)).empty()) name += ", " + data::FieldBytes(r.FirstName);
  if (name.size() > kPhoneNameLength) name.resize(kPhoneNameLength);
  return name;
}

std::string PhoneAreaText(int area_code) {
  if (area_code > 0) return "(" + Digits(area_code) + ")";
  // Zero shows dashes; a negative area code gives no text at all.
  if (area_code == 0) return "(---)";
  return "";
}

std::string PhoneNumberText(int32_t number) {
  if (number < 0) return "";
  if (number == 0) return "--------";
  const std::string digits = Digits(number);
  const size_t last = digits.size() < 4 ? digits.size() : 4;
  // The first three digits, a dash, then the last four: 5551234 gives "555-1234".
  return digits.substr(0, 3) + "-" + digits.substr(digits.size() - last);
}

std::string PhoneHeaderBytes(int page, std::string_view today) {
  const std::string page_text = "PAGE #:" + NumberText(page);
  LayoutLines out;
  out.Text(std::string{kDC2, kESC, 'P'}).Text("TELEPHONE LIST");
  out.At(kPrintedColumn, "PRINTED: " + std::string(today));
  // The page text ends just before column 80: "PAGE #: 3" is 9 characters, so it starts at column
  // 71.
  out.At(kPageTextEnd - static_cast<int>(page_text.size()), page_text).End();
  out.End();
  out.Text(std::string(78, '=')).End();
  return out.bytes();
}

std::string PhoneEntryBytes(data::AddressRecord& r) {
  LayoutLines out;
  out.Text(PhoneNameText(r));
  out.At(kFirstPhoneColumn, TelephoneText(r.AreaCode1, r.Phone1, r.Extension1));
  out.At(kSecondPhoneColumn, TelephoneText(r.AreaCode2, r.Phone2, r.Extension2)).End();
  return out.bytes();
}

}  // namespace zant::reports

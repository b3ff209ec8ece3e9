// A telephone number as other programs write it -- "(555) 123-4567 x12",
// "+1 555 123 4567", "tel:+1-555-123-4567;ext=12", "+64 9 555 0000" --
// read with libphonenumber, the library phones and mail programs use. Only
// a North American number (country code 1) splits into the three parts
// the record keeps (area code, number, extension); any other is for the
// caller to keep as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zant::transfer {

struct PhoneNumber {
  int32_t area_code = 0;
  int32_t number = 0;
  std::string extension;  // as written: "12", "12A", "#5"
};

// True for a North American number, split into `phone`. `region` (an
// ISO 3166 code: the contact's country, else the home country) reads a
// number written without its country code; with none, such a number
// counts only when it has the North American shape (NXX-NXX-XXXX or
// NXX-XXXX). False, `phone` empty, for every other number and for text
// that is no number at all.
bool ParsePhone(std::string_view text, std::string_view region, PhoneNumber& phone);

// The form our exports write, "(555) 555-0123 x12A": the area code in
// parentheses, the number as the record shows it, the extension after
// " x". Every value the record can hold reads back exactly.
std::string OwnTelText(int16_t area_code, int32_t number, std::string_view extension);
bool ParseOwnTel(std::string_view text, PhoneNumber& phone);

}  // namespace zant::transfer

// A telephone number as other programs write it -- "(555) 123-4567 x12",
// "+1 555 123 4567", "tel:+1-555-123-4567;ext=12" -- split into the three
// parts the record keeps: area code, number and extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zant::transfer {

struct PhoneNumber {
  int32_t area_code = 0;
  int32_t number = 0;
  std::string extension;
};

// False when the text holds no number the record can keep (too many digits
// for the number, letters in it); `phone` is then empty.
bool ParsePhone(std::string_view text, PhoneNumber& phone);

}  // namespace zant::transfer

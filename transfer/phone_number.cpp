#include "transfer/phone_number.h"

#include <cctype>

#include "data/address_record.h"
#include "transfer/record_fields.h"

namespace zant::transfer {
namespace {

// Words that start an extension, after lower-casing and dropping blanks.
constexpr std::string_view kExtensionMarks[] = {";ext=", "extension", "ext.", "ext", "x", "#"};

std::string Lower(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool ParsePhone(std::string_view text, PhoneNumber& phone) {
  phone = PhoneNumber{};
  std::string lower = Lower(text);
  if (lower.starts_with("tel:")) lower.erase(0, 4);
  std::string main = lower;
  for (const std::string_view mark : kExtensionMarks) {
    const size_t at = lower.rfind(mark);
    if (at == std::string::npos) continue;
    std::string rest = lower.substr(at + mark.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '.' || rest.front() == ':')) rest.erase(0, 1);
    rest = data::TrimTrailingSpaces(rest);
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) continue;
    phone.extension = rest;
    main = lower.substr(0, at);
    break;
  }
  // "(12) 555-0123": the parentheses fix the area code whatever its length.
  const size_t open = main.find_first_not_of(' ');
  const size_t close = main.find(')');
  if (open != std::string::npos && main[open] == '(' && close != std::string::npos) {
    const std::string area = main.substr(open + 1, close - open - 1);
    if (!area.empty() && area.size() <= 4 && area.find_first_not_of("0123456789") == std::string::npos) {
      phone.area_code = std::stoi(area);
      main.erase(0, close + 1);
    }
  }
  std::string digits;
  bool plus = false;
  for (const char c : main) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '+' && digits.empty()) {
      plus = true;
    } else if (std::string_view(" ()-./\\").find(c) == std::string_view::npos) {
      phone = PhoneNumber{};
      return false;
    }
  }
  // The North American country code is not part of the number.
  if (digits.size() == 11 && digits.front() == '1') digits.erase(0, 1);
  if (plus && digits.size() != 10) {
    phone = PhoneNumber{};
    return digits.empty();
  }
  if (digits.size() > 10 || (phone.area_code != 0 && digits.size() > 9) || phone.extension.size() > 6) {
    phone = PhoneNumber{};
    return false;
  }
  if (digits.size() == 10 && phone.area_code == 0) {
    phone.area_code = std::stoi(digits.substr(0, 3));
    digits.erase(0, 3);
  }
  if (!digits.empty()) phone.number = std::stoi(digits);
  return true;
}

}  // namespace zant::transfer

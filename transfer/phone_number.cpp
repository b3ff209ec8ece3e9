#include "transfer/phone_number.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <cctype>
#include <climits>
#include <optional>

#include "data/address_file.h"

namespace zant::transfer {
namespace {

using i18n::phonenumbers::PhoneNumberUtil;

constexpr int kNorthAmerica = 1;
constexpr size_t kExtensionWidth = 6;

std::string Lower(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsDialChar(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || std::string_view(" ()-./+").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Words that start an extension, longest first.
constexpr std::string_view kExtensionMarks[] = {";ext=", "extension", "ext.", "ext", "x", "#"};

// Splits "555-0123 ext. 12A" into the number and the extension as
// written: the first mark after which everything before is dial
// characters. No mark: all of it is the number.
void SplitExtension(std::string_view text, std::string_view& number, std::string& extension) {
  const std::string lower = Lower(text);
  number = text;
  extension.clear();
  bool digits = false;
  for (size_t i = 0; i < lower.size(); ++i) {
    for (const std::string_view mark : kExtensionMarks) {
      if (!digits || lower.compare(i, mark.size(), mark) != 0) continue;
      std::string_view rest = text.substr(i + mark.size());
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '.' || rest.front() == ':' ||
                               rest.front() == '=')) {
        rest.remove_prefix(1);
      }
      rest = Trim(rest);
      if (rest.empty()) continue;
      number = text.substr(0, i);
      extension = std::string(rest);
      return;
    }
    if (!IsDialChar(lower[i])) return;
    digits = digits || std::isdigit(static_cast<unsigned char>(lower[i]));
  }
}

// NXX-XXX-XXXX or NXX-XXXX: the shape of the North American plan, whose
// area codes never start with 0 or 1 -- where the national numbers of
// most other countries start with their trunk prefix 0. (Exchanges of
// examples, "555-123-4567", are let through.)
bool HasNorthAmericanShape(std::string_view digits) {
  return (digits.size() == 7 || digits.size() == 10) && digits[0] >= '2';
}

}  // namespace

bool ParsePhone(std::string_view text, std::string_view region, PhoneNumber& phone) {
  phone = PhoneNumber{};
  std::string_view written = Trim(text);
  if (Lower(written.substr(0, 4)) == "tel:") written.remove_prefix(4);
  std::string_view main;
  std::string extension;
  SplitExtension(written, main, extension);
  main = Trim(main);
  // Letters in the number itself (a vanity number) are kept as written.
  if (main.empty() || extension.size() > kExtensionWidth) return false;
  for (const char c : main) {
    if (!IsDialChar(c)) return false;
  }
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  i18n::phonenumbers::PhoneNumber parsed;
  const std::string read_as = region.empty() ? "US" : std::string(region);
  if (util.Parse(std::string(main), read_as, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) return false;
  if (parsed.country_code() != kNorthAmerica) return false;
  const std::string digits = std::to_string(parsed.national_number());
  const bool written_with_code = main.find('+') != std::string_view::npos;
  // A number the library calls valid is taken; one it does not know (the
  // 555 numbers of films and examples) only with the plan's shape.
  if (!util.IsValidNumber(parsed) && !HasNorthAmericanShape(digits)) return false;
  if (!written_with_code && region.empty() && !HasNorthAmericanShape(digits)) return false;
  if (digits.size() == 10) {
    phone.area_code = std::stoi(digits.substr(0, 3));
    phone.number = std::stoi(digits.substr(3));
  } else if (digits.size() == 7) {
    phone.number = std::stoi(digits);
  } else {
    phone = PhoneNumber{};
    return false;
  }
  phone.extension = extension;
  return true;
}

std::string OwnTelText(int16_t area_code, int32_t number, std::string_view extension) {
  std::string text;
  if (area_code != 0) text = "(" + std::to_string(area_code) + ") ";
  text += data::PhoneText(number);
  if (!extension.empty()) text += (text.empty() ? "x" : " x") + std::string(extension);
  return text;
}

bool ParseOwnTel(std::string_view text, PhoneNumber& phone) {
  phone = PhoneNumber{};
  std::string_view rest = text;
  if (rest.starts_with('(')) {
    const size_t close = rest.find(") ");
    if (close == std::string_view::npos || close < 2 || close > 7) return false;
    const std::string area(rest.substr(1, close - 1));
    const long long value = std::strtoll(area.c_str(), nullptr, 10);
    if (value == 0 || value < SHRT_MIN || value > SHRT_MAX || std::to_string(value) != area) return false;
    phone.area_code = static_cast<int32_t>(value);
    rest.remove_prefix(close + 2);
  }
  const size_t x = rest.starts_with('x') ? 0 : rest.find(" x");
  std::string_view number = rest.substr(0, x);
  if (x != std::string_view::npos) {
    phone.extension = std::string(rest.substr(x + (x == 0 ? 1 : 2)));
    if (phone.extension.empty()) return false;
  }
  if (!number.empty()) {
    std::string digits;
    for (size_t i = 0; i < number.size(); ++i) {
      if (std::isdigit(static_cast<unsigned char>(number[i])) || (i == 0 && number[i] == '-')) {
        digits += number[i];
      } else if (number[i] != '-') {
        phone = PhoneNumber{};
        return false;
      }
    }
    const long long value = digits.size() > 11 ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
    if (value == 0 || value < INT32_MIN || value > INT32_MAX ||
        data::PhoneText(static_cast<int32_t>(value)) != number) {
      phone = PhoneNumber{};
      return false;
    }
    phone.number = static_cast<int32_t>(value);
  }
  // What the export writes for these values, and nothing else.
  if (OwnTelText(static_cast<int16_t>(phone.area_code), phone.number, phone.extension) != text) {
    phone = PhoneNumber{};
    return false;
  }
  return true;
}

}  // namespace zant::transfer

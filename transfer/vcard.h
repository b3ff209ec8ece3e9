// vCard text (RFC 6350, and the 3.0 form of RFC 2426 that phones export):
// content lines folded at 75 octets, values escaped with backslashes,
// structured values (N, ADR) split at unescaped semicolons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zant::transfer {

struct VCardProperty {
  std::string name;    // upper-cased, group prefix removed
  std::string params;  // upper-cased parameter text after the name, ";TYPE=WORK"
  std::string value;   // as written (still escaped)
};

struct VCard {
  int line = 0;  // the BEGIN:VCARD line
  std::vector<VCardProperty> properties;
};

// Every card of the text (CRLF or LF line ends). A card without its END
// line ends the text with `error` set and is not returned.
std::vector<VCard> ReadVCards(std::string_view text, std::string& error);

// \n, \, \; and \\ undone.
std::string UnescapeText(std::string_view value);
// The components of a structured value, each unescaped.
std::vector<std::string> SplitStructured(std::string_view value);

// Backslash before \ , ; and newline as \n.
std::string EscapeText(std::string_view text);
// One content line ("NAME;PARAMS:" + value) with CRLF, folded so that no
// line is longer than 75 octets and no UTF-8 character is split.
std::string ContentLine(std::string_view name_and_params, std::string_view escaped_value);

}  // namespace zant::transfer

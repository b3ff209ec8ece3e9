// vCard text (RFC 6350, the 3.0 form of RFC 2426 and the 2.1 form that
// phones and desktop mail programs still export): content lines folded at
// 75 octets, values escaped with backslashes (2.1: quoted-printable, in the
// CHARSET each value names), structured values (N, ADR) split at unescaped
// semicolons.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zant::transfer {

struct VCardProperty {
  std::string name;    // upper-cased, group prefix removed
  std::string params;  // upper-cased parameter text after the name, ";TYPE=WORK"
  std::string value;   // UTF-8, still escaped; empty for binary data
  bool binary = false;      // a picture, sound or key carried in the card
  size_t binary_bytes = 0;  // its size, decoded
};

struct VCard {
  int line = 0;  // the BEGIN:VCARD line
  std::vector<VCardProperty> properties;
};

// Every card of the text. Lines may end in CRLF, LF, CR or CR CR LF. vCard
// 2.1 values are decoded: QUOTED-PRINTABLE (with its soft line breaks,
// also as a bare parameter word) and CHARSET= of each property; other
// values must be UTF-8. PHOTO, LOGO, SOUND and KEY data are not kept, only
// their size. A card without its END line, or a value that is not text in
// its character set, ends the text with `error` set and nothing returned.
std::vector<VCard> ReadVCards(std::string_view text, std::string& error);
// The same, handing each card over as it is read, so that memory holds one
// card at a time. Cards handed over before a failure further on are for
// the caller to discard.
bool ForEachVCard(std::string_view text, const std::function<void(const VCard&)>& on_card, std::string& error);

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

// The bytes of an input file as the UTF-8 text the readers take: a UTF-16
// file (with its byte order mark) converted, a named encoding converted,
// and a file that is not UTF-8 refused with the encodings it most likely
// is named, so the user can say which with --encoding.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zant::transfer {

// Converts `text` in place. `encoding` is the user's --encoding. With
// `per_value_charsets` (a vCard that names CHARSET= on its values) bytes
// that are not UTF-8 are left for the card reader to convert value by
// value. False with `error` when the text cannot be read.
bool InputToUtf8(std::string& text, const std::optional<std::string>& encoding, bool per_value_charsets,
                 std::string& error);

// The encodings (iconv names) that `bytes` most likely is, best first: the
// ones whose reading gives the most plausible letters.
std::vector<std::string> LikelyEncodings(const std::string& bytes);

}  // namespace zant::transfer

// The one conversion between the list's character set (CP437) and the
// UTF-8 that files of other programs carry. Into CP437, text is composed
// first (NFC: a letter followed by combining accents becomes the accented
// letter), then every character CP437 lacks is romanised with ICU ("Any-
// Latin; Latin-ASCII"): "Dvořák" becomes "Dvorák", a word of another
// script is romanised whole ("Иванов" becomes "Ivanov"). The caller learns
// whether anything changed so that no change goes unreported.
#pragma once

#include <string>
#include <string_view>

namespace zant::transfer {

// CP437 bytes as UTF-8. Zero bytes (never-assigned text) and trailing
// spaces are not part of the text and are left out.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 into CP437. Control characters (line breaks, tabs) become single
// spaces. `changed` is set when the result does not read back as the
// input. Never a "?" for a character: one with no Latin form (a symbol
// CP437 lacks) or a byte that is not UTF-8 is left out, and `changed` set.
std::string Utf8ToCp437(std::string_view utf8, bool& changed);

// True when `text` is well-formed UTF-8; otherwise `bad_offset` is the
// offset of the first bad byte.
bool IsValidUtf8(std::string_view text, size_t& bad_offset);

// Converts whole input from `encoding` (an iconv name) to UTF-8. False with
// `error` set when the encoding is unknown or the input is not in it.
bool ConvertToUtf8(std::string_view input, const std::string& encoding, std::string& output, std::string& error);

}  // namespace zant::transfer

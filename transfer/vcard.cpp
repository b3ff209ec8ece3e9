/*
 * Reads vCard text into cards of properties and writes escaped, folded content lines. NextLine
 * cuts physical lines, and ForEachUnfolded joins them into logical lines by undoing folds and
 * quoted-printable soft breaks. ForEachVCard splits each logical line with SplitLine and tracks
 * BEGIN/END. It decodes each property inside a card with DecodeValue and hands every finished card
 * to a callback; ReadVCards collects them. On the writing side, EscapeText and ContentLine produce
 * lines of at most 75 octets without cutting a UTF-8 character.
 */
#include "transfer/vcard.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "transfer/cp437_text.h"
#include "host/ascii_case.h"

namespace zant::transfer {
namespace {

// Octets allowed on one physical line, counting a continuation's leading blank but not the CRLF.
constexpr size_t kFoldOctets = 75;

std::string Upper(std::string_view text) {
  std::string out;
  out += host::AsciiUpperCase(text);
  return out;
}

// Lines with their folds undone, each with its first line number.
struct Unfolded {
  // Number of the first physical line of the logical line, counted from 1 because NextLine
  // increments before returning.
  int line;
  std::string text;
};

// The next physical line at `pos` and the line breaks after it: LF, CR LF,
// a lone CR, and CR CR LF (some phones) each end one line.
std::string_view NextLine(std::string_view text, size_t& pos, int& number) {
  // With no break left, find_first_of gives npos; the min makes the rest of the text the last
  // line.
  const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
  const std::string_view line = text.substr(pos, end - pos);
  size_t after = end;
  // Traces: "\r\n" takes steps one and three, a lone "\n" only the third, and "\r\r\n" all three,
  // so it is one break. "\r\r" without LF gives an empty second line.
  if (after < text.size() && text[after] == '\r') ++after;
  if (after < text.size() && text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n') ++after;
  if (after < text.size() && text[after] == '\n') ++after;
  pos = after;
  ++number;
  return line;
}

bool IsQuotedPrintableHead(std::string_view line) {
  const size_t colon = line.find(':');
  // Only the text before the first colon is searched, so both ENCODING=QUOTED-PRINTABLE and the
  // bare 2.1 word match; a line with no colon never does.
  const std::string head = Upper(line.substr(0, colon == std::string_view::npos ? 0 : colon));
  return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

// Hands each logical line over as soon as the next physical line shows it
// complete: folds (a line starting with a blank) and quoted-printable soft
// breaks (a line ending in "=") undone. Stops when `on_line` says false.
void ForEachUnfolded(std::string_view text, const std::function<bool(const Unfolded&)>& on_line) {
  Unfolded pending{0, {}};
  int number = 0;
  size_t pos = 0;
  bool soft_break = false;  // the pending line ends in a quoted-printable "="
  while (pos < text.size()) {
    const std::string_view line = NextLine(text, pos, number);
    if (soft_break) {
      // vCard 2.1: a quoted-printable value goes on after its "=".
      pending.text.pop_back();
      pending.text.append(line);
    } else if (line.empty()) {
      // An empty line neither ends nor starts a logical line, so a fold after it still joins the
      // pending line.
      continue;
    } else if ((line.front() == ' ' || line.front() == '\t') && !pending.text.empty()) {
      pending.text.append(line.substr(1));
    } else {
      // Returning here leaves the pending line never handed over.
      if (!pending.text.empty() && !on_line(pending)) return;
      pending = {number, std::string(line)};
    }
    // Only a QUOTED-PRINTABLE head makes a trailing "=" a soft break, so base64 padding such as
    // "QQ==" never joins the next line.
    soft_break = pending.text.ends_with('=') && IsQuotedPrintableHead(pending.text);
  }
  // The last logical line is handed over after the loop; its return value no longer matters.
  if (!pending.text.empty()) on_line(pending);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Example: "=C3=A9" gives the two bytes C3 A9. An "=" not followed by two hex digits, as in
    // "a=zz", is kept literally.
    if (value[i] == '=' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 && HexValue(value[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
      i += 2;
    } else if (value[i] == '=' && i + 1 == value.size()) {
      // A lone "=" at the very end is dropped.
      break;  // a soft break left at the end
    } else {
      out += value[i];
    }
  }
  return out;
}

// The value of a parameter ("CHARSET" in ";CHARSET=SHIFT_JIS"), or a bare
// word of vCard 2.1 ("QUOTED-PRINTABLE" in ";HOME;QUOTED-PRINTABLE").
std::string Parameter(std::string_view params, std::string_view name) {
  size_t at = 0;
  while (at < params.size()) {
    // Parameters start with ';', so each part reaches the next ';' after `at`. The comparison is
    // case-sensitive; callers pass upper case, and SplitLine upper-cases params.
    const size_t end = std::min(params.find(';', at + 1), params.size());
    std::string_view part = params.substr(at, end - at);
    if (part.starts_with(';')) part.remove_prefix(1);
    const size_t equals = part.find('=');
    if (equals != std::string_view::npos && part.substr(0, equals) == name) {
      std::string value(part.substr(equals + 1));
      // All quotes go: TYPE="WORK,VOICE" gives WORK,VOICE. An empty value ("X=") returns "" just
      // like an absent one.
      std::erase(value, '"');
      return value;
    }
    // A bare word returns itself, so a non-empty result means it is present.
    if (equals == std::string_view::npos && part == name) return std::string(part);
    at = end;
  }
  return "";
}

bool IsBinaryKind(std::string_view name) {
  return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY";
}

// The value as UTF-8 text: quoted-printable decoded, its CHARSET
// converted. A picture, sound or key in the card is not text: only its
// size is kept. False with `error` for a value that is not text in its
// character set.
bool DecodeValue(VCardProperty& property, int line, std::string& error) {
  const std::string encoding = Upper(Parameter(property.params, "ENCODING"));
  // ENCODING=B, ENCODING=BASE64 or the bare 2.1 word BASE64 all mark base64.
  const bool base64 = encoding == "B" || encoding == "BASE64" || !Parameter(property.params, "BASE64").empty();
  // Binary values are handled first, so they are never quoted-printable decoded or checked against
  // a character set. A KEY given as a plain URI stays text.
  if (IsBinaryKind(property.name) && (base64 || Upper(property.value.substr(0, 5)) == "DATA:")) {
    std::string_view data = property.value;
    // For a data: URI, everything through the first comma (the media-type header) is skipped.
    if (const size_t comma = data.find(',');
        Upper(property.value.substr(0, 5)) == "DATA:" && comma != std::string::npos) {
      data.remove_prefix(comma + 1);
    }
    size_t symbols = 0;
    // Only base64 symbols count; padding and whitespace are ignored.
    for (const char c : data) symbols += std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
    property.binary = true;
    // Four symbols give 3 bytes, and "QQ==" gives 2 symbols, 2*3/4 = 1 byte.
    property.binary_bytes = symbols * 3 / 4;
    property.value.clear();
    return true;
  }
  // Quoted-printable is decoded before the charset step, because the decoded bytes are what is in
  // that charset.
  if (encoding == "QUOTED-PRINTABLE" || !Parameter(property.params, "QUOTED-PRINTABLE").empty()) {
    property.value = DecodeQuotedPrintable(property.value);
  }
  const std::string charset = Upper(Parameter(property.params, "CHARSET"));
  // With no CHARSET, or UTF-8, UTF8 or US-ASCII, the value is instead checked as UTF-8 in the
  // branch below.
  if (!charset.empty() && charset != "UTF-8" && charset != "UTF8" && charset != "US-ASCII") {
    std::string converted, why;
    if (!ConvertToUtf8(property.value, charset, converted, why)) {
      error = "line " + std::to_string(line) + ": the " + property.name + " value is not " + charset + " text (" + why +
              ")";
      return false;
    }
    property.value = std::move(converted);
  } else if (size_t bad = 0; !IsValidUtf8(property.value, bad)) {
    error = "line " + std::to_string(line) + ": the " + property.name +
            " value is not UTF-8 text and names no CHARSET; name the file's character set with --encoding";
    return false;
  }
  return true;
}

// Splits "group.NAME;P=1;P=\"a:b\":value" at the first colon outside quotes.
bool SplitLine(const std::string& line, VCardProperty& property) {
  bool quoted = false;
  size_t colon = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    // Quotes toggle, so a colon inside a quoted parameter value does not end the head.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  // A line with no colon is not a property; ForEachVCard skips it.
  if (colon == std::string::npos) return false;
  std::string head = line.substr(0, colon);
  const size_t semicolon = head.find(';');
  std::string name = head.substr(0, semicolon);
  // Group prefix removed from the name only: "item1.TEL" becomes "TEL".
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1);
  property.name = Upper(name);
  // Params keep their leading ';' and are upper-cased; the value keeps its case.
  property.params = semicolon == std::string::npos ? "" : Upper(head.substr(semicolon));
  property.value = line.substr(colon + 1);
  return true;
}

}  // namespace

bool ForEachVCard(std::string_view text, const std::function<void(const VCard&)>& on_card, std::string& error) {
  bool inside = false;
  VCard card;
  ForEachUnfolded(text, [&](const Unfolded& line) {
    VCardProperty property;
    // Lines without a colon are skipped silently.
    if (!SplitLine(line.text, property)) return true;
    if (property.name == "BEGIN" && Upper(property.value) == "VCARD") {
      inside = true;
      // A second BEGIN before END starts over, so the unfinished card's properties are dropped
      // without an error.
      card = VCard{line.line, {}};
    } else if (property.name == "END" && Upper(property.value) == "VCARD") {
      // An END outside a card is ignored.
      if (inside) on_card(card);
      inside = false;
    } else if (inside) {
      // The first value that fails to decode stops the reading with `error` set.
      if (!DecodeValue(property, line.line, error)) return false;
      card.properties.push_back(std::move(property));
    }
    return true;
  });
  // The missing END is reported only when no decoding error came first.
  if (error.empty() && inside)
    error = "the card that starts on line " + std::to_string(card.line) + " has no END:VCARD";
  return error.empty();
}

std::vector<VCard> ReadVCards(std::string_view text, std::string& error) {
  std::vector<VCard> cards;
  // All or nothing: on failure the cards already collected are discarded.
  if (!ForEachVCard(text, [&cards](const VCard& card) { cards.push_back(card); }, error)) return {};
  return cards;
}

std::string UnescapeText(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A trailing lone backslash is kept as it is.
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out += (next == 'n' || next == 'N') ? '\n' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::vector<std::string> SplitStructured(std::string_view value) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Running to i == size pushes the last component, so "a;" gives "a" and "", and an empty value
  // gives one empty part.
  for (size_t i = 0; i <= value.size(); ++i) {
    // The escaped character is skipped, so "\;" does not split.
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i == value.size() || value[i] == ';') {
      parts.push_back(UnescapeText(value.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

std::string EscapeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ContentLine(std::string_view name_and_params, std::string_view escaped_value) {
  const std::string line = std::string(name_and_params) + ":" + std::string(escaped_value);
  std::string out;
  size_t used = 0;  // octets on the current physical line
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the character's length; other bytes count as one octet.
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    // A sequence cut short at the end is not read past the line.
    length = std::min(length, line.size() - i);
    // The fold comes before a character that would pass 75, and `used` restarts at 1 for the
    // blank.
    if (used + length > kFoldOctets) {
      out += "\r\n ";
      used = 1;
    }
    out.append(line, i, length);
    used += length;
    i += length;
  }
  out += "\r\n";
  return out;
}

}  // namespace zant::transfer

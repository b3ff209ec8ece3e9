/*
 * Converts display screens between cells and an editable text form. The form has a header with
 * 'screen N' and 'size RxC', a legend with one symbol per attribute, a character layer in CP437
 * glyphs, an attribute layer in legend symbols, and 'end'. ParseScreenSource reads this form with
 * a section state machine and stops at the first error, giving its line. FormatScreenSource writes
 * it back and picks symbols for attributes that have none. ImageOf widens a parsed source to a
 * full screen.
 */
#include "screens/screen_source.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "host/cp437.h"

namespace zant::screens {
namespace {

// A zero byte is written as this glyph, and only this glyph reads back as zero, so zero bytes
// survive a round trip.
constexpr char32_t kNulGlyph = 0x2400;  // U+2400 SYMBOL FOR NULL

// The usual colours keep the same letters in every file.
constexpr std::pair<uint8_t, char32_t> kUsualSymbols[] = {
    {7, 'k'},  {14, 'y'}, {15, 'w'},  {23, 'g'},  {30, 'Y'},  {31, 'b'},
    {47, 'G'}, {63, 'c'}, {79, 'r'}, {112, 't'}, {143, 'B'}, {27, 'h'},
};
// These are taken in order for attributes that have neither a legend symbol nor a usual letter.
// The usual letters are not in this list.
constexpr std::string_view kSpareSymbols =
    "0123456789ACDEFHIJKLMNOPQRSTUVWXZadefijlmnopqsuvxz!$%&*+-=?@^~<>()[]{};:,.'\"/\\_`";

constexpr const char* kColourNames[16] = {
    "black",      "blue",        "green",      "cyan",       "red",           "magenta",
    "brown",      "light grey",  "dark grey",  "light blue", "light green",   "light cyan",
    "light red",  "light magenta", "yellow",   "bright white"};

// For example, 31 (1Fh) gives "bright white on blue". 143 (8Fh) gives "bright white on black,
// blinking", because bit 7 is read as blinking and only bits 4 to 6 as the background.
std::string ColourNote(uint8_t attr) {
  std::string note = kColourNames[attr & 15];
  note += " on ";
  note += kColourNames[(attr >> 4) & 7];
  if (attr & 0x80) note += ", blinking";
  return note;
}

// Splits on '\n' and drops one trailing '\r', so CRLF text parses the same. Text ending in '\n'
// yields a final empty line, and empty text yields one empty line; the parser skips both.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Succeeds only when the whole of s is a decimal number. from_chars accepts a leading '-' but not
// '+' or spaces, and an empty s fails.
bool ParseInt(std::string_view s, int& value) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

std::string Error(size_t line, std::string_view what) {
  return "line " + std::to_string(line + 1) + ": " + std::string(what);
}

}  // namespace

// Decodes one- to four-byte sequences by their lead-byte pattern, shifting in six bits per
// continuation byte. On a bad lead byte, a sequence cut off at the end, or a continuation byte not
// of the form 10xxxxxx, it clears ok and returns what it decoded so far.
std::u32string DecodeUtf8(std::string_view text, bool& ok) {
  std::u32string out;
  ok = true;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07;
    } else {
      ok = false;
      return out;
    }
    // This check never fails when extra is 0; otherwise every continuation byte must lie before
    // the end. For example, with E2h as the last byte, extra is 2 and i+2 >= size, so ok becomes
    // false.
    if (i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      ok = false;
      return out;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        return out;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    out += cp;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

char32_t GlyphOf(uint8_t cp437) { return cp437 == 0 ? kNulGlyph : host::kCp437ToUnicode[cp437]; }

ParseResult ParseScreenSource(std::string_view text) {
  ParseResult result;
  ScreenSource& src = result.source;
  const auto lines = SplitLines(text);
  enum class Section { kHeader, kLegend, kChars, kAttrs, kEnd } section = Section::kHeader;
  int row = 0;
  bool have_size = false;
  std::set<uint8_t> attrs_seen;

  // The text between the bars of a layer line, as code points.
  auto layer_line = [&](size_t n, std::string_view line, std::u32string& out) -> bool {
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
      result.error = Error(n, "a layer line must start and end with '|'");
      return false;
    }
    bool ok = false;
    out = DecodeUtf8(line.substr(1, line.size() - 2), ok);
    if (!ok) {
      result.error = Error(n, "not valid UTF-8");
      return false;
    }
    if (out.size() != static_cast<size_t>(src.cols)) {
      result.error = Error(n, "holds " + std::to_string(out.size()) + " cells, expected " + std::to_string(src.cols));
      return false;
    }
    return true;
  };

  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string_view raw = lines[n];
    const std::string_view line = Trim(raw);
    // Layer lines are judged on the raw text. A space before the first '|' makes the line a
    // non-layer line, which is rejected below. layer_line also reads the raw text, so spaces after
    // the last '|' fail too.
    const bool layer = (section == Section::kChars || section == Section::kAttrs) && !raw.empty() && raw.front() == '|';
    if (!layer && (line.empty() || line.front() == '#')) continue;

    if (!layer && (line == "legend" || line == "chars" || line == "attrs" || line == "end")) {
      const Section next = line == "legend"  ? Section::kLegend
                           : line == "chars" ? Section::kChars
                           : line == "attrs" ? Section::kAttrs
                                             : Section::kEnd;
      // Each keyword must name the section directly after the current one, so all four appear
      // once, in the order legend, chars, attrs, end.
      if (static_cast<int>(next) != static_cast<int>(section) + 1) {
        result.error = Error(n, "'" + std::string(line) + "' out of order");
        return result;
      }
      if (next == Section::kLegend && (src.number == 0 || !have_size)) {
        result.error = Error(n, "'screen' and 'size' must come before the legend");
        return result;
      }
      // row still counts the rows of the layer just closed: the character layer at 'attrs' and the
      // attribute layer at 'end'.
      if ((next == Section::kAttrs || next == Section::kEnd) && row != src.rows) {
        result.error = Error(n, "layer has " + std::to_string(row) + " rows, expected " + std::to_string(src.rows));
        return result;
      }
      // Every cell starts as a blank in attribute 7. The attribute layer later overwrites only
      // attr, so ch from the character layer is kept.
      if (next == Section::kChars) src.cells.assign(static_cast<size_t>(src.rows * src.cols), host::Cell{' ', 7});
      row = 0;
      section = next;
      continue;
    }

    switch (section) {
      case Section::kHeader: {
        if (line.starts_with("screen ")) {
          if (!ParseInt(Trim(line.substr(7)), src.number) || src.number < 1 || src.number > 99) {
            result.error = Error(n, "bad screen number");
            return result;
          }
        } else if (line.starts_with("size ")) {
          const std::string_view dims = Trim(line.substr(5));
          const size_t x = dims.find('x');
          // For example, "size 25x80" splits at the 'x' into rows 25 and cols 80. Each part must
          // be a whole number, and rows, cols and their product are bounded by the host screen.
          if (x == std::string_view::npos || !ParseInt(dims.substr(0, x), src.rows) ||
              !ParseInt(dims.substr(x + 1), src.cols) || src.rows < 1 || src.cols < 1 ||
              src.rows * src.cols > host::kCells || src.rows > host::kRows || src.cols > host::kCols) {
            result.error = Error(n, "bad size, expected ROWSxCOLUMNS within 25x80");
            return result;
          }
          have_size = true;
        } else {
          result.error = Error(n, "expected 'screen N', 'size RxC' or 'legend'");
          return result;
        }
        break;
      }
      case Section::kLegend: {
        bool ok = false;
        const std::u32string cps = DecodeUtf8(line, ok);
        if (!ok || cps.size() < 3 || cps[1] != ' ') {
          result.error = Error(n, "expected 'SYMBOL ATTRIBUTE [note]'");
          return result;
        }
        const char32_t symbol = cps[0];
        // The symbol is one code point followed by a space, so a multi-byte symbol works: its
        // UTF-8 bytes contain no 20h, and the first space byte found ends it.
        std::string_view rest = Trim(line.substr(line.find(' ')));
        const size_t space = rest.find(' ');
        int value = -1;
        if (!ParseInt(rest.substr(0, space), value) || value < 0 || value > 255) {
          result.error = Error(n, "attribute must be a number 0-255");
          return result;
        }
        // Both a repeated symbol and a repeated attribute are refused, so legend symbols and
        // attributes match one to one.
        if (src.legend.contains(symbol)) {
          result.error = Error(n, "symbol given twice");
          return result;
        }
        if (!attrs_seen.insert(static_cast<uint8_t>(value)).second) {
          result.error = Error(n, "attribute " + std::to_string(value) + " given twice");
          return result;
        }
        src.legend[symbol] = static_cast<uint8_t>(value);
        if (space != std::string_view::npos) src.notes[symbol] = std::string(Trim(rest.substr(space)));
        break;
      }
      case Section::kChars:
      case Section::kAttrs: {
        if (!layer) {
          result.error = Error(n, "a layer line must start and end with '|'");
          return result;
        }
        if (row >= src.rows) {
          result.error = Error(n, "more than " + std::to_string(src.rows) + " rows");
          return result;
        }
        std::u32string cps;
        if (!layer_line(n, raw, cps)) return result;
        for (int col = 0; col < src.cols; ++col) {
          host::Cell& cell = src.cells[static_cast<size_t>(row * src.cols + col)];
          const char32_t cp = cps[static_cast<size_t>(col)];
          if (section == Section::kChars) {
            // A character becomes a byte only through the CP437 table or as the NUL glyph. A code
            // point that the table turns into zero is refused, so only the NUL glyph yields byte
            // 0.
            const auto byte = cp == kNulGlyph ? std::optional<uint8_t>(0) : host::UnicodeToCp437(cp);
            if (!byte || (*byte == 0 && cp != kNulGlyph)) {
              result.error = Error(n, "column " + std::to_string(col + 1) + ": character has no CP437 form");
              return result;
            }
            cell.ch = *byte;
          } else {
            // Symbols in the attribute layer are looked up in the parsed legend; the first unknown
            // one stops the parse and reports its 1-based column.
            const auto it = src.legend.find(cp);
            if (it == src.legend.end()) {
              result.error = Error(n, "column " + std::to_string(col + 1) + ": symbol not in the legend");
              return result;
            }
            cell.attr = it->second;
          }
        }
        ++row;
        break;
      }
      case Section::kEnd:
        result.error = Error(n, "text after 'end'");
        return result;
    }
  }
  if (section != Section::kEnd) {
    result.error = "missing 'end'";
    return result;
  }
  result.ok = true;
  return result;
}

std::string FormatScreenSource(const ScreenSource& source) {
  // Symbols: the source's own where given, the usual letters, then spares.
  std::map<uint8_t, char32_t> symbol_of;
  std::set<char32_t> taken;
  // Legend symbols are kept first and reserved even when their attribute appears in no cell, so no
  // later choice reuses them.
  for (const auto& [symbol, attr] : source.legend) {
    if (!symbol_of.contains(attr)) symbol_of[attr] = symbol, taken.insert(symbol);
  }
  std::set<uint8_t> used;
  for (const host::Cell& c : source.cells) used.insert(c.attr);
  for (const auto& [attr, symbol] : kUsualSymbols) {
    if (used.contains(attr) && !symbol_of.contains(attr) && !taken.contains(symbol)) {
      symbol_of[attr] = symbol;
      taken.insert(symbol);
    }
  }
  size_t spare = 0;
  char32_t beyond = 0xC0;  // Latin letters, once the ASCII spares are gone
  // used is ordered, so spares go to attributes without a symbol from lowest to highest. For
  // example, if only 5 and 9 lack symbols and no spare is taken, 5 gets '0' and 9 gets '1'.
  for (uint8_t attr : used) {
    if (symbol_of.contains(attr)) continue;
    char32_t symbol = 0;
    while (spare < kSpareSymbols.size() && taken.contains(static_cast<char32_t>(kSpareSymbols[spare]))) ++spare;
    if (spare < kSpareSymbols.size()) {
      symbol = static_cast<char32_t>(kSpareSymbols[spare++]);
    } else {
      while (taken.contains(beyond)) ++beyond;
      symbol = beyond++;
    }
    symbol_of[attr] = symbol;
    taken.insert(symbol);
  }

  std::string out;
  out += "# Display screen " + std::to_string(source.number) + " of ZANT.OVL: a character layer in CP437\n";
  out += "# glyphs and an attribute layer in legend symbols, cell for cell.\n";
  out += "screen " + std::to_string(source.number) + "\n";
  out += "size " + std::to_string(source.rows) + "x" + std::to_string(source.cols) + "\n";
  out += "legend\n";
  // Only attributes present in the cells are listed, lowest first, so a legend entry for an unused
  // attribute is dropped.
  for (uint8_t attr : used) {
    const char32_t symbol = symbol_of[attr];
    AppendUtf8(out, symbol);
    out += " " + std::to_string(attr) + " ";
    const auto note = source.notes.find(symbol);
    // The source's note is kept only when its symbol still stands for this same attribute;
    // otherwise a colour description is written.
    const bool own_note = note != source.notes.end() && !note->second.empty() &&
                          source.legend.contains(symbol) && source.legend.at(symbol) == attr;
    out += own_note ? note->second : ColourNote(attr);
    out += "\n";
  }
  out += "chars\n";
  for (int r = 0; r < source.rows; ++r) {
    out += '|';
    for (int c = 0; c < source.cols; ++c) AppendUtf8(out, GlyphOf(source.cells[static_cast<size_t>(r * source.cols + c)].ch));
    out += "|\n";
  }
  out += "attrs\n";
  for (int r = 0; r < source.rows; ++r) {
    out += '|';
    for (int c = 0; c < source.cols; ++c) AppendUtf8(out, symbol_of[source.cells[static_cast<size_t>(r * source.cols + c)].attr]);
    out += "|\n";
  }
  out += "end\n";
  return out;
}

// Returns a full-screen vector. An empty source gives blanks in attribute 7. A shorter source has
// the rest filled with copies of its last cell, so a 1x80 source repeats its 80th cell through
// every remaining cell.
std::vector<host::Cell> ImageOf(const ScreenSource& source) {
  std::vector<host::Cell> image(host::kCells, host::Cell{' ', 7});
  const size_t n = std::min(source.cells.size(), image.size());
  std::copy_n(source.cells.begin(), n, image.begin());
  if (n > 0) std::fill(image.begin() + static_cast<std::ptrdiff_t>(n), image.end(), source.cells[n - 1]);
  return image;
}

}  // namespace zant::screens

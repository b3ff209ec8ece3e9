#include "host/terminal/glyph_set.h"

#include <iconv.h>

#include <cstdint>

#include "host/cp437.h"

namespace zant::host::terminal {
namespace {

// The VT100 line-drawing character that stands in for a CP437 glyph.
char LineDrawing(uint8_t cp437) {
  switch (cp437) {
    case 0xC4: case 0xCD: return 'q';  // ─ ═
    case 0xB3: case 0xBA: return 'x';  // │ ║
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
    case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '0';  // blocks
    case 0xB0: case 0xB1: case 0xB2: return 'a';                        // shades
    case 0x10: return '+';  // ►
    case 0x11: return ',';  // ◄
    case 0x1E: return '-';  // ▲
    case 0x18: return '-';  // ↑
    case 0x1F: return '.';  // ▼
    case 0x19: return '.';  // ↓
    case 0xF2: return 'z';  // ≥
    case 0xF3: return 'y';  // ≤
    case 0xE3: return '{';  // π
    case 0xF9: case 0xFA: return '~';  // bullets
    default: return 0;
  }
}

// Plain ASCII for a line-drawing character, when the terminal has no
// line-drawing set.
char AsciiFor(char vt100) {
  // Only called with a non-zero result of LineDrawing; each corner and tee falls to '+'.
  switch (vt100) {
    case 'q': return '-';
    case 'x': return '|';
    case '0': return '#';
    case 'a': return ':';
    case '+': case 'z': return '>';
    case ',': case 'y': return '<';
    case '-': return '^';
    case '.': return 'v';
    case '{': return '*';
    case '~': return 'o';
    default: return '+';  // corners and tees
  }
}

// The glyph in the locale's set, or "" when the set lacks it.
std::string Encoded(iconv_t cd, char32_t cp) {
  // When iconv_open failed, every glyph gets its fallback.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // The code point as four little-endian bytes, matching the UTF-32LE source encoding given to
  // iconv_open.
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
  char out[8];
  char* in_at = in;
  char* out_at = out;
  size_t in_left = sizeof in;
  size_t out_left = sizeof out;
  // Resets the conversion state so a failed earlier conversion cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) return {};
  return std::string(out, static_cast<size_t>(out_at - out));
}

}  // namespace

GlyphSet MakeGlyphSet(std::string_view codeset, std::string_view acsc) {
  GlyphSet set;
  // Only these two exact spellings count as UTF-8.
  set.utf8 = codeset == "UTF-8" || codeset == "utf8";
  if (set.utf8) return set;
  // Zero marks a VT100 character the terminal does not map; the lookup in the loop checks for it.
  std::array<char, 128> line_set{};
  // Reads whole pairs only: a trailing odd character is ignored, and pairs whose first character
  // is 128 or above are dropped.
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto vt100 = static_cast<unsigned char>(acsc[i]);
    if (vt100 < line_set.size()) line_set[vt100] = acsc[i + 1];
  }
  const iconv_t cd = iconv_open(std::string(codeset).c_str(), "UTF-32LE");
  for (int b = 0; b < 256; ++b) {
    Glyph& glyph = set.glyphs[static_cast<size_t>(b)];
    const char32_t cp = kCp437ToUnicode[static_cast<size_t>(b)];
    glyph.bytes = Encoded(cd, cp);
    if (!glyph.bytes.empty()) continue;
    const char vt100 = LineDrawing(static_cast<uint8_t>(b));
    // LineDrawing returns only ASCII, so its result indexes the 128-entry map within range.
    const char own = vt100 != 0 ? line_set[static_cast<size_t>(vt100)] : 0;
    if (own != 0) {
      glyph.bytes = own;
      glyph.line_drawing = true;
    } else {
      // The char is assigned as a one-character string.
      glyph.bytes = vt100 != 0 ? AsciiFor(vt100) : '?';
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return set;
}

}  // namespace zant::host::terminal

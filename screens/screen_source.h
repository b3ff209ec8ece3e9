// The text form the screens are authored in, one file per screen:
//
//   # comments anywhere
//   screen 4
//   size 25x80                  rows x columns (a window: its own size)
//   legend
//   b 31 bright white on blue   one symbol, the attribute byte, a note
//   chars
//   |<columns characters>|      one line per row, UTF-8 (CP437 glyphs)
//   attrs
//   |<columns legend symbols>|  one line per row
//   end
//
// The bars keep trailing blanks safe from editors. The character layer uses
// the CP437 glyphs; byte 0 is written as U+2400 because its glyph is a blank.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine.h"
#include "host/utf8.h"

namespace zant::screens {

struct ScreenSource {
  int number = 0;
  int rows = 25;
  int cols = 80;
  std::vector<host::Cell> cells;           // rows * cols, row after row
  std::map<char32_t, uint8_t> legend;      // symbol -> attribute byte
  std::map<char32_t, std::string> notes;   // symbol -> what the colour is
};

struct ParseResult {
  bool ok = false;
  std::string error;  // "line N: what is wrong"
  ScreenSource source;
};

ParseResult ParseScreenSource(std::string_view text);

// Writes a source back; symbols for attributes missing from the legend are
// chosen here (the usual colours keep their usual letters).
std::string FormatScreenSource(const ScreenSource& source);

// The full 2000-cell image of a source: a window fills its first
// rows * cols cells; the rest repeats the window's last cell, which costs
// the least in the compressed form.
std::vector<host::Cell> ImageOf(const ScreenSource& source);

// UTF-8 helpers shared with the picture writer.
using host::AppendUtf8;
std::u32string DecodeUtf8(std::string_view text, bool& ok);
char32_t GlyphOf(uint8_t cp437);

}  // namespace zant::screens

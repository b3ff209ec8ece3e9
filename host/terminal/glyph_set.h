// How each CP437 glyph is written to a terminal whose character set is not
// UTF-8 (Latin-1 and the other 8-bit sets of the locale): the set's own
// byte where it has the glyph (through iconv); else, for the box lines,
// blocks and arrows, the terminal's line-drawing set named by terminfo's
// acsc (double lines drawn single), or plain ASCII ('-', '|', '+') when
// it has none; else a '?'.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zant::host::terminal {

struct Glyph {
  std::string bytes;           // what is written
  bool line_drawing = false;   // written inside smacs .. rmacs
};

struct GlyphSet {
  bool utf8 = true;  // the glyphs go out as UTF-8 and the table is unused
  std::array<Glyph, 256> glyphs;
};

// codeset as nl_langinfo(CODESET) names it; acsc the terminal's pairs of
// (VT100 line-drawing character, the terminal's own character), "" when
// it has none.
GlyphSet MakeGlyphSet(std::string_view codeset, std::string_view acsc);

}  // namespace zant::host::terminal

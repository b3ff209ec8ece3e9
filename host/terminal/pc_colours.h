// How a PC attribute byte looks on a terminal: which of the terminal's
// colours, and which video attributes (bold, blink, reverse) stand in for
// what the terminal cannot show.
#pragma once

#include <cstdint>

namespace zant::host::terminal {

// What the terminal offers, from richest to poorest.
enum class ColourDepth {
  kSixteen,  // 16 colours: bright foregrounds are colours 8-15
  kEight,    // 8 colours: bright foregrounds become bold
  kMono,     // no colours at all
};

struct TermStyle {
  int fg = 7;  // curses colour number (0-15); -1 on a monochrome terminal
  int bg = 0;  // curses colour number (0-7); -1 on a monochrome terminal
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const TermStyle&, const TermStyle&) = default;
};

// The curses colour number of a PC colour (0-15). The PC orders its colours
// blue-green-red (1 blue, 4 red), curses red-green-blue (1 red, 4 blue).
int CursesColour(int pc_colour);

TermStyle StyleFor(uint8_t attr, ColourDepth depth);

// Colour pairs: one per PC foreground-background combination, numbered
// bg * foregrounds + fg, so pair 0 is black on black. 128 pairs with
// sixteen colours, 64 with eight, none on a monochrome terminal.
int PairCount(ColourDepth depth);
int PairFor(uint8_t attr, ColourDepth depth);
// The PC foreground and background of a pair (its inverse).
void PairColours(int pair, ColourDepth depth, int& pc_fg, int& pc_bg);

// The richest depth a terminal with these counts supports (both from
// curses' COLORS and COLOR_PAIRS; 0 colours or no colour support: mono).
ColourDepth DepthFor(bool has_colours, int colours, int pairs);

}  // namespace zant::host::terminal

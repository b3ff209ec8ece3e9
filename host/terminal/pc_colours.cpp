#include "host/terminal/pc_colours.h"

#include <array>
#include <cstddef>

namespace zant::host::terminal {
namespace {

// PC colour (low three bits) to curses colour.
constexpr std::array<int, 8> kPcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBlue = 1;
constexpr int kYellow = 14;

}  // namespace

int CursesColour(int pc_colour) {
  const int base = kPcToCurses[static_cast<size_t>(pc_colour & 7)];
  return (pc_colour & 8) ? base + 8 : base;
}

TermStyle StyleFor(uint8_t attr, ColourDepth depth) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  TermStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      style.fg = CursesColour(fg);
      style.bg = CursesColour(bg);
      break;
    case ColourDepth::kEight:
      style.fg = CursesColour(fg & 7);
      style.bg = CursesColour(bg);
      style.bold = fg >= 8;
      break;
    case ColourDepth::kMono:
      // The screens are blue (or black) throughout; any other background
      // marks a bar or a box, which a monochrome terminal shows reversed.
      // So does yellow, the colour of input fields and entered values:
      // bold alone does not set a field apart on every terminal.
      style.fg = -1;
      style.bg = -1;
      style.bold = fg >= 8;
      style.reverse = (bg != 0 && bg != kBlue) || fg == kYellow;
      break;
  }
  return style;
}

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen: return 128;
    case ColourDepth::kEight: return 64;
    case ColourDepth::kMono: return 0;
  }
  return 0;
}

int PairFor(uint8_t attr, ColourDepth depth) {
  const int bg = (attr >> 4) & 7;
  switch (depth) {
    case ColourDepth::kSixteen: return bg * 16 + (attr & 15);
    case ColourDepth::kEight: return bg * 8 + (attr & 7);
    case ColourDepth::kMono: return 0;
  }
  return 0;
}

void PairColours(int pair, ColourDepth depth, int& pc_fg, int& pc_bg) {
  const int foregrounds = depth == ColourDepth::kSixteen ? 16 : 8;
  pc_fg = depth == ColourDepth::kMono ? 7 : pair % foregrounds;
  pc_bg = depth == ColourDepth::kMono ? 0 : pair / foregrounds;
}

ColourDepth DepthFor(bool has_colours, int colours, int pairs) {
  if (!has_colours) return ColourDepth::kMono;
  if (colours >= 16 && pairs >= PairCount(ColourDepth::kSixteen)) return ColourDepth::kSixteen;
  if (colours >= 8 && pairs >= PairCount(ColourDepth::kEight)) return ColourDepth::kEight;
  return ColourDepth::kMono;
}

}  // namespace zant::host::terminal

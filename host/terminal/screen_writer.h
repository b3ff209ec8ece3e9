// The bytes that bring the terminal from the picture it shows to the one
// wanted: only the cells that changed, the fewest attribute changes, the
// cursor moved only where it is not already. The caller sends the whole
// update in one write.
//
// The control strings come in already expanded (from terminfo, or by hand
// in tests), so this code needs no terminal.
#pragma once

#include <array>
#include <string>

#include "host/machine.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/pc_colours.h"

namespace zant::host::terminal {

struct TermStrings {
  std::array<std::string, kCells> move_to;  // cup for each cell, in screen order
  std::string left;                         // cub1: one cell to the left
  std::string reset;                        // sgr0
  std::string bold, blink, reverse;
  std::array<std::string, 16> foreground;   // setaf 0-15 ("" when the terminal lacks it)
  std::array<std::string, 8> background;    // setab 0-7
  std::string hide_cursor;                  // civis
  std::string show_cursor;                  // cnorm
  std::string very_visible_cursor;          // cvvis
  std::string block_cursor;                 // Ss 1 ("" when the terminal lacks Ss)
  std::string underline_cursor;             // Ss 3
  GlyphSet glyphs;                          // UTF-8 unless the locale says otherwise
  std::string enter_line_drawing;           // smacs
  std::string leave_line_drawing;           // rmacs
};

class ScreenWriter {
 public:
  ScreenWriter(const TermStrings& strings, ColourDepth depth) : s_(strings), depth_(depth) {}

  // The terminal's picture, attributes and cursor are unknown (new, cleared
  // or handed back): the next update sends everything.
  void Forget();

  // Appends the update to out and takes the new picture as shown.
  void Update(const std::array<Cell, kCells>& cells, const Cursor& cursor, std::string& out);

  // Appends the attribute reset, so that what follows starts from plain
  // text (before curses draws, and before the terminal is handed back).
  void ResetAttributes(std::string& out);

 private:
  void MoveTo(int index, std::string& out);
  void Style(const TermStyle& wanted, std::string& out);
  void PutGlyph(int index, const Cell& cell, std::string& out);
  void ShowCursorShape(const Cursor& cursor, std::string& out);

  const TermStrings& s_;
  ColourDepth depth_;

  std::array<Cell, kCells> shown_{};
  bool shown_valid_ = false;
  int at_ = -1;  // cell the terminal's cursor is on; -1 unknown
  TermStyle style_;
  bool style_valid_ = false;
  bool colours_valid_ = false;
  bool cursor_valid_ = false;
  bool cursor_visible_ = false;
  bool cursor_block_ = false;
  enum class LineDrawing { kUnknown, kOff, kOn };
  LineDrawing line_drawing_ = LineDrawing::kUnknown;
};

}  // namespace zant::host::terminal

#include "host/terminal/screen_writer.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/utf8.h"

namespace zant::host::terminal {

void ScreenWriter::Forget() {
  shown_valid_ = false;
  at_ = -1;
  style_valid_ = false;
  colours_valid_ = false;
  cursor_valid_ = false;
  line_drawing_ = LineDrawing::kUnknown;
}

void ScreenWriter::ResetAttributes(std::string& out) {
  // Not every terminal's sgr0 leaves the line-drawing set.
  if (!s_.glyphs.utf8 && line_drawing_ != LineDrawing::kOff) out += s_.leave_line_drawing;
  out += s_.reset;
  line_drawing_ = s_.glyphs.utf8 ? LineDrawing::kUnknown : LineDrawing::kOff;
  style_ = TermStyle{};
  style_valid_ = true;
  colours_valid_ = false;  // the terminal's own colours, not ours
}

void ScreenWriter::MoveTo(int index, std::string& out) {
  if (at_ == index) return;
  // One cell back (a backspace in a field) has a short form.
  const bool one_left = at_ > 0 && index == at_ - 1 && at_ % kCols != 0 && !s_.left.empty();
  out += one_left ? s_.left : s_.move_to[static_cast<size_t>(index)];
  at_ = index;
}

void ScreenWriter::Style(const TermStyle& wanted, std::string& out) {
  // Attributes can only be switched off all together.
  if (!style_valid_ || (style_.bold && !wanted.bold) || (style_.blink && !wanted.blink) ||
      (style_.reverse && !wanted.reverse)) {
    ResetAttributes(out);
  }
  if (wanted.bold && !style_.bold) out += s_.bold;
  if (wanted.blink && !style_.blink) out += s_.blink;
  if (wanted.reverse && !style_.reverse) out += s_.reverse;
  if (depth_ != ColourDepth::kMono) {
    if (!colours_valid_ || wanted.fg != style_.fg) out += s_.foreground[static_cast<size_t>(wanted.fg & 15)];
    if (!colours_valid_ || wanted.bg != style_.bg) out += s_.background[static_cast<size_t>(wanted.bg & 7)];
    colours_valid_ = true;
  }
  style_ = wanted;
}

void ScreenWriter::PutGlyph(int index, const Cell& cell, std::string& out) {
  MoveTo(index, out);
  Style(StyleFor(cell.attr, depth_), out);
  if (s_.glyphs.utf8) {
    AppendUtf8(out, kCp437ToUnicode[cell.ch]);
  } else {
    const Glyph& glyph = s_.glyphs.glyphs[cell.ch];
    const LineDrawing wanted = glyph.line_drawing ? LineDrawing::kOn : LineDrawing::kOff;
    if (line_drawing_ != wanted) out += glyph.line_drawing ? s_.enter_line_drawing : s_.leave_line_drawing;
    line_drawing_ = wanted;
    out += glyph.bytes;
  }
  // At the end of a row the terminal may hold the cursor back until the
  // next character (or move on, when it is wider than the screen).
  at_ = (index + 1) % kCols == 0 ? -1 : index + 1;
}

void ScreenWriter::ShowCursorShape(const Cursor& cursor, std::string& out) {
  const bool block = cursor.first_line == 0;
  if (cursor_valid_ && cursor_visible_ == cursor.visible && (!cursor.visible || cursor_block_ == block)) return;
  if (!cursor.visible) {
    out += s_.hide_cursor;
  } else {
    out += s_.show_cursor;
    // Some terminals (tmux, screen) give "very visible" only a blink
    // change and no show sequence, so both are sent.
    if (block) out += s_.very_visible_cursor;
    out += block ? s_.block_cursor : s_.underline_cursor;
  }
  cursor_valid_ = true;
  cursor_visible_ = cursor.visible;
  cursor_block_ = block;
}

void ScreenWriter::Update(const std::array<Cell, kCells>& cells, const Cursor& cursor, std::string& out) {
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = cells[static_cast<size_t>(i)];
    if (shown_valid_ && shown_[static_cast<size_t>(i)] == cell) continue;
    PutGlyph(i, cell, out);
  }
  shown_ = cells;
  shown_valid_ = true;
  MoveTo((std::clamp(cursor.row, 1, kRows) - 1) * kCols + std::clamp(cursor.col, 1, kCols) - 1, out);
  ShowCursorShape(cursor, out);
}

}  // namespace zant::host::terminal

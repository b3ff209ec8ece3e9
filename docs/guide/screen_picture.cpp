/*
 * Turns a captured screen of styled cells into HTML lines, one per row, with each run of cells
 * that share a style and clock marking put in one span. Style maps a cell to CSS, ClockCells finds
 * time-like text so its spans carry class "clock", and Span escapes the text into the span.
 * Comparable empties the clock spans and the base64 data of embedded pictures, so FirstDifference
 * can compare two pages line by line and report only the first line that differs. Base64 encodes
 * picture bytes for the page.
 */
#include "docs/guide/screen_picture.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <sstream>

namespace zant::docs {
namespace {

using tests::StyledCell;

// Terminal colour numbers 0-15 as the programs set them (the PC's colours).
const char* const kPalette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                  "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                  "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};


// The terminal's defaults are light grey on black, as on the PC. Blinking
// text blinks by the page's keyframes "blink".
std::string Style(const StyledCell& cell) {
  // A negative colour means the default: 7 for the foreground, 0 for the background. Larger
  // numbers wrap into the palette modulo 16, so 20 becomes 4.
  int fg = cell.fg < 0 ? 7 : cell.fg % 16;
  int bg = cell.bg < 0 ? 0 : cell.bg % 16;
  // Bold brightens only the eight dark colours: blue 4 becomes 12, the "#5555ff" the tests expect
  // for bold blue.
  if (cell.bold && fg < 8) fg += 8;
  // The swap comes after brightening, so bold reverse text shows the bright colour as its
  // background.
  if (cell.reverse) std::swap(fg, bg);
  return std::string("color:") + kPalette[fg] + ";background:" + kPalette[bg] +
         (cell.blink ? ";animation:blink 1s step-end infinite" : "");
}

// Which cells of a row show the clock ("10:05am", " 9:41pm", seconds or
// 24 hours as the clock may be set).
std::vector<bool> ClockCells(const std::vector<StyledCell>& row) {
  std::string text;
  // A multi-byte glyph becomes one '?', so the text keeps one char per cell and a match position
  // indexes the row directly.
  for (const StyledCell& cell : row) text += cell.glyph.size() == 1 ? cell.glyph[0] : '?';
  // In " MAIN MENU ... 10:00am" the match starts at '1', not at the blank before it, because "10"
  // already fills the hour. " 9:41pm" includes its leading blank.
  static const std::regex kClock("[ 12]?[0-9]:[0-5][0-9](:[0-5][0-9])?([ap]m)?");
  std::vector<bool> clock(row.size(), false);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kClock); it != std::sregex_iterator(); ++it) {
    for (size_t i = 0; i < static_cast<size_t>(it->length()); ++i) clock[it->position() + i] = true;
  }
  return clock;
}

// The text is escaped here, so a glyph such as '<' cannot open a tag in the page.
std::string Span(const std::string& style, bool clock, const std::string& text) {
  return std::string("<span ") + (clock ? "class=\"clock\" " : "") + "style=\"" + style + "\">" + Escaped(text) +
         "</span>";
}

}  // namespace

// Each row is cut into maximal runs of equal style and clock marking. A run is flushed as one span
// when either of these changes.
std::string ScreenHtml(const Screen& screen) {
  std::string html;
  for (const std::vector<StyledCell>& row : screen) {
    const std::vector<bool> clock = ClockCells(row);
    std::string style, run;
    bool run_clock = false;
    for (size_t col = 0; col < row.size(); ++col) {
      const std::string cell_style = Style(row[col]);
      // The run.empty() check keeps the first cell from flushing an empty span with the starting
      // empty style.
      if ((cell_style != style || clock[col] != run_clock) && !run.empty()) {
        html += Span(style, run_clock, run);
        run.clear();
      }
      style = cell_style;
      run_clock = clock[col];
      // A cell with no glyph still takes a blank, so coloured blanks keep their column and colour
      // up to the row's end.
      run += row[col].glyph.empty() ? " " : row[col].glyph;
    }
    if (!run.empty()) html += Span(style, run_clock, run);
    // One text line per screen row, so FirstDifference's line numbers are row numbers.
    html += "\n";
  }
  return html;
}

// Standard base64 with '=' padding, three bytes to four digits.
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // n is the number of real bytes in this group, from 1 to 3.
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      // Missing bytes shift in as zeros, so group always holds 24 bits.
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    // Emits n+1 digits and pads to four with '='. For example, "f" (n=1) gives "Zg==" and "fo"
    // gives "Zm8=".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string Comparable(const std::string& html) {
  // By hand: std::regex recurses once a character, too deep for a picture.
  std::string out = html;
  // For each occurrence of start, erases everything strictly between the next open_end and the
  // following stop. Both delimiters are kept.
  const auto drop = [&out](const std::string& start, char open_end, char stop) {
    for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at)) {
      // The search starts at the last char of start, so open_end may be that char itself: the ','
      // ending "base64,". For a clock span it is the '>' closing the tag.
      const size_t from = out.find(open_end, at + start.size() - 1);
      if (from == std::string::npos) return;
      const size_t to = out.find(stop, from + 1);
      if (to == std::string::npos) return;
      // For example, `<span class="clock" style="...">10:00am</span>` becomes `...></span>`, with
      // its style still kept.
      out.erase(from + 1, to - from - 1);
      // The search resumes after the kept open_end, so an emptied match is never found again.
      at = from + 1;
    }
  };
  // The style of a clock span stays, so a clock in another colour still counts as a difference.
  drop("<span class=\"clock\"", '>', '<');
  // Only the picture data is emptied. Its alt text and everything else around it still compare.
  drop("src=\"data:image/png;base64,", ',', '"');
  return out;
}

std::optional<std::string> FirstDifference(const std::string& expected, const std::string& actual) {
  std::stringstream a(Comparable(expected)), b(Comparable(actual));
  std::string line_a, line_b;
  // Lines are counted from 1 for the report.
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    // Both pages ended on the same line, so they agree.
    if (!more_a && !more_b) return std::nullopt;
    // One page ran out first, or the lines differ.
    if (more_a != more_b || line_a != line_b) {
      // The text alone reads better; the markup shows when only colours differ.
      static const std::regex kTag("<[^>]*>");
      std::string shown_a = std::regex_replace(line_a, kTag, ""), shown_b = std::regex_replace(line_b, kTag, "");
      // The same text with tags removed means only the markup differs, so the full lines are shown
      // instead.
      if (shown_a == shown_b) {
        shown_a = line_a;
        shown_b = line_b;
      }
      // A page that ran out shows "(end of page)" in place of its empty last read. Clock text is
      // already gone from both lines shown.
      return "line " + std::to_string(line) + "\n  expected: " + (more_a ? shown_a : "(end of page)") +
             "\n  actual:   " + (more_b ? shown_b : "(end of page)");
    }
  }
}

// Only '<', '>' and '&' are replaced. Every other byte is copied as it is.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace zant::docs

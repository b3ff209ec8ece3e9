/*
 * Renders a decoded screen as a preformatted HTML block and wraps such blocks in a standalone
 * page. ScreenTable walks each row and opens a span for each run of cells that share one attribute
 * byte. It colours the span from the sixteen-entry palette and writes each cell's glyph escaped
 * for HTML. HtmlPage adds the document head and style sheet around whatever body it is given.
 */
#include "screens/tool/html_page.h"

#include <cstdio>

namespace zant::screens {
namespace {

// The PC's sixteen text colours.
constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                      "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Escapes the three characters that would otherwise be read as markup and writes code point 0x2400
// as a plain space. Every other code point is appended as UTF-8.
void AppendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case 0x2400: out += ' '; break;
    default: AppendUtf8(out, cp);
  }
}

}  // namespace

std::string ScreenTable(const ScreenSource& source) {
  std::string out = "<pre class=\"screen\">";
  for (int r = 0; r < source.rows; ++r) {
    int c = 0;
    // Each pass covers at least one cell, because the run starts at c with that cell's own
    // attribute, so c always advances.
    while (c < source.cols) {
      // The low four bits choose the foreground, bits 4 to 6 the background and bit 7 blinking.
      // Attribute 0x1E gives #ffff55 on #0000aa without blinking.
      const uint8_t attr = source.cells[static_cast<size_t>(r * source.cols + c)].attr;
      out += "<span style=\"color:";
      out += kPalette[attr & 15];
      out += ";background:";
      out += kPalette[(attr >> 4) & 7];
      out += "\"";
      if (attr & 0x80) out += " class=\"blink\"";
      out += ">";
      // One span per run of equal attributes keeps the page small.
      for (; c < source.cols && source.cells[static_cast<size_t>(r * source.cols + c)].attr == attr; ++c) {
        AppendEscaped(out, GlyphOf(source.cells[static_cast<size_t>(r * source.cols + c)].ch));
      }
      out += "</span>";
    }
    out += "\n";
  }
  out += "</pre>\n";
  return out;
}

// title and body are inserted as given, so callers must pass text that is already markup.
std::string HtmlPage(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
         "</title>\n<style>\n"
         "body{background:#222;color:#ddd;font-family:sans-serif;margin:2em}\n"
         "pre.screen{font-family:'DejaVu Sans Mono','Liberation Mono',monospace;font-size:16px;"
         "line-height:1.15;display:inline-block;margin:0 0 2em 0;border:4px solid #555}\n"
         ".blink{animation:blink 1s steps(1) infinite}\n"
         "@keyframes blink{50%{color:transparent}}\n"
         "a{color:#9cf}\n</style></head><body>\n" +
         body + "</body></html>\n";
}

}  // namespace zant::screens

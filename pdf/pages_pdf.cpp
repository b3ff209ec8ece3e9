/*
 * Sets report lines on PDF pages through cairo and pango, measuring in millimetres. The
 * constructor derives the page geometry from the format, then measures the monospaced font to find
 * the sizes at which one character spans a column of normal or of condensed pitch. Line places
 * each run on the next line slot and steps x by the run's character count times its pitch. A new
 * page begins once the format's line count is reached. NewPage and Finish show a page only when
 * ink_ says it holds text, except that Finish shows one when no page has been shown yet; the
 * destructor calls Finish if nothing did.
 */
#include "pdf/pages_pdf.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "pdf/sheet_pdf.h"

namespace zant::pdf {
namespace {

// A quarter inch all round, inside what printers can reach.
constexpr double kMargin = 6.35;
// 2.54 mm a column, for 10 characters an inch.
constexpr double kNormalColumn = 25.4 / 10;
// Condensed print: 17.14 characters an inch against 10.
constexpr double kCondensedShare = 7.0 / 12.0;

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so "é", which is two bytes,
// counts as one column.
size_t Columns(std::string_view utf8) {
  size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

PageGeometry GeometryOf(const PageFormat& format) {
  PageGeometry g;
  const int columns = std::max(format.columns, 1);
  g.column = std::min(kNormalColumn, (format.width - 2 * kMargin) / columns);
  g.condensed = g.column * kCondensedShare;
  g.left = (format.width - columns * g.column) / 2;
  g.top = kMargin;
  g.line = (format.height - 2 * kMargin) / std::max(format.lines, 1);
  return g;
}

PagesPdf::PagesPdf(PdfWrite write, PageFormat format)
    : cairo_(std::make_unique<CairoDrawing>()), write_(std::move(write)), format_(format), geometry_(GeometryOf(format)) {
  // The path is empty, so the surface sends its bytes to the member write_.
  cairo_->surface = CreatePdfSurface("", &write_, format.width, format.height);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_->layout = CreateMillimetreLayout(cairo_->cr);
  cairo_->font = pango_font_description_new();
  const std::string family(kMonospacedFamily);
  pango_font_description_set_family(cairo_->font, family.c_str());
  // The font's own advance gives the sizes at which a character takes a
  // column of each pitch.
  constexpr double kTrial = 10;
  pango_font_description_set_absolute_size(cairo_->font, kTrial * PANGO_SCALE);
  pango_layout_set_font_description(cairo_->layout, cairo_->font);
  pango_layout_set_text(cairo_->layout, "0000000000", 10);
  PangoRectangle ink, logical;
  pango_layout_get_extents(cairo_->layout, &ink, &logical);
  // This is the width of one character per millimetre of size. If ten zeros measure 60 mm at size
  // 10, the advance is 0.6, and a 2.54 mm column needs size 4.23.
  const double advance = static_cast<double>(logical.width) / PANGO_SCALE / 10 / kTrial;
  normal_size_ = geometry_.column / advance;
  condensed_size_ = geometry_.condensed / advance;
  cairo_set_source_rgb(cairo_->cr, 0, 0, 0);
}

PagesPdf::~PagesPdf() {
  if (!finished_) Finish();
}

void PagesPdf::Line(std::string_view text) { Line(std::vector<PrintedRun>{{std::string(text), false}}); }

void PagesPdf::Line(const std::vector<PrintedRun>& runs) {
  // NewPage on a page without text only resets line_, so the lines are counted again from the top
  // of the same page.
  if (line_ >= format_.lines) NewPage();
  const double y = geometry_.top + line_ * geometry_.line;
  ++line_;
  cairo_t* cr = cairo_->cr;
  double x = geometry_.left;
  for (const PrintedRun& run : runs) {
    const double column = run.condensed ? geometry_.condensed : geometry_.column;
    // An all-blank run draws nothing and leaves ink_ alone, but x still moves past it.
    if (run.text.find_first_not_of(' ') != std::string::npos) {
      ink_ = true;
      cairo_save(cr);
      // Text running past the right side is cut half a margin inside the paper's edge.
      cairo_rectangle(cr, 0, 0, format_.width - kMargin / 2, format_.height);
      cairo_clip(cr);
      pango_font_description_set_absolute_size(cairo_->font,
                                               (run.condensed ? condensed_size_ : normal_size_) * PANGO_SCALE);
      pango_layout_set_font_description(cairo_->layout, cairo_->font);
      pango_layout_set_text(cairo_->layout, run.text.data(), static_cast<int>(run.text.size()));
      // Lines of both pitches share their baseline.
      const double baseline = static_cast<double>(pango_layout_get_baseline(cairo_->layout)) / PANGO_SCALE;
      // The baseline sits 0.93 of the normal size below the line's top; subtracting the layout's
      // own baseline puts each run's baseline there, whatever its size.
      cairo_move_to(cr, x, y + normal_size_ * 0.93 - baseline);
      pango_cairo_show_layout(cr, cairo_->layout);
      cairo_restore(cr);
    }
    // x moves on by columns, not by the measured width, so the runs keep to the printer's grid.
    x += static_cast<double>(Columns(run.text)) * column;
  }
}

void PagesPdf::NewPage() {
  if (!ink_) {
    line_ = 0;
    return;
  }
  cairo_show_page(cairo_->cr);
  ++page_;
  line_ = 0;
  ink_ = false;
}

std::string PagesPdf::Finish() {
  if (finished_) return "";
  finished_ = true;
  // The last page is shown only if it has text, or if no page has been shown at all, so a PDF
  // without text still has one page.
  if (ink_ || page_ == 0) {
    cairo_show_page(cairo_->cr);
    ++page_;
  }
  line_ = 0;
  return FinishSurface(cairo_->surface);
}

}  // namespace zant::pdf

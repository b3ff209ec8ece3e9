#include "pdf/pages_pdf.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "pdf/sheet_pdf.h"

namespace zant::pdf {
namespace {

// Half an inch all round, as a printer leaves.
constexpr double kMargin = 12.7;
constexpr double kLineAdvance = 1.17;
constexpr double kMonospacedWidth = 0.61;

}  // namespace

PagesPdf::PagesPdf(PdfWrite write, PageFormat format)
    : cairo_(std::make_unique<CairoDrawing>()), write_(std::move(write)), format_(format) {
  cairo_->surface = CreatePdfSurface("", &write_, format.width, format.height);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_->layout = CreateMillimetreLayout(cairo_->cr);
  cairo_->font = pango_font_description_new();
  const std::string family(kMonospacedFamily);
  pango_font_description_set_family(cairo_->font, family.c_str());
  const double wide = (format.width - 2 * kMargin) / (std::max(format.columns, 1) * kMonospacedWidth);
  const double high = (format.height - 2 * kMargin) / (std::max(format.lines, 1) * kLineAdvance);
  size_ = std::min({wide, high, kLargestPoints * kMmPerPoint});
  pango_font_description_set_absolute_size(cairo_->font, size_ * PANGO_SCALE);
  pango_layout_set_font_description(cairo_->layout, cairo_->font);
  cairo_set_source_rgb(cairo_->cr, 0, 0, 0);
}

PagesPdf::~PagesPdf() {
  if (!finished_) Finish();
}

void PagesPdf::Line(std::string_view text) {
  if (line_ >= format_.lines) NewPage();
  const double y = kMargin + line_ * size_ * kLineAdvance;
  ++line_;
  if (text.find_first_not_of(' ') == std::string_view::npos) return;
  ink_ = true;
  cairo_t* cr = cairo_->cr;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, format_.width - kMargin / 2, format_.height);
  cairo_clip(cr);
  pango_layout_set_text(cairo_->layout, text.data(), static_cast<int>(text.size()));
  cairo_move_to(cr, kMargin, y);
  pango_cairo_show_layout(cr, cairo_->layout);
  cairo_restore(cr);
}

void PagesPdf::NewPage() {
  if (line_ == 0) return;
  cairo_show_page(cairo_->cr);
  ++page_;
  line_ = 0;
  ink_ = false;
}

std::string PagesPdf::Finish() {
  if (finished_) return "";
  finished_ = true;
  if (ink_ || page_ == 0) {
    cairo_show_page(cairo_->cr);
    ++page_;
  }
  line_ = 0;
  return FinishSurface(cairo_->surface);
}

}  // namespace zant::pdf

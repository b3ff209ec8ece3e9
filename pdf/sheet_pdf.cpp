#include "pdf/sheet_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

namespace zant::pdf {
namespace {

// Line advance as a share of the text size (DejaVu's own spacing).
constexpr double kLineAdvance = 1.17;
// Width of one monospaced character as a share of the text size.
constexpr double kMonospacedWidth = 0.61;
// Columns of a printed card line.
constexpr int kCardColumns = 40;

double HorizontalPadding(const sheets::Sheet& sheet) { return std::min(2.5, sheet.label_width * 0.06); }
double VerticalPadding(const sheets::Sheet& sheet) { return std::min(1.5, sheet.label_height * 0.06); }

}  // namespace

SheetPdf::SheetPdf(const std::string& path, const sheets::Sheet& sheet, int start, sheets::Offset offset,
                   Typeface typeface, int lines_per_label)
    : SheetPdf(path, PdfWrite(), sheet, start, offset, typeface, lines_per_label) {}

SheetPdf::SheetPdf(PdfWrite write, const sheets::Sheet& sheet, int start, sheets::Offset offset, Typeface typeface,
                   int lines_per_label)
    : SheetPdf("", std::move(write), sheet, start, offset, typeface, lines_per_label) {}

SheetPdf::SheetPdf(const std::string& path, PdfWrite write, const sheets::Sheet& sheet, int start,
                   sheets::Offset offset, Typeface typeface, int lines_per_label)
    : cairo_(std::make_unique<CairoDrawing>()),
      write_(std::move(write)),
      sheet_(sheet),
      start_(start),
      offset_(offset),
      typeface_(typeface),
      lines_per_label_(std::max(lines_per_label, 1)) {
  cairo_->surface = CreatePdfSurface(path, write_ ? &write_ : nullptr, sheet.page_width, sheet.page_height);
  cairo_->cr = cairo_create(cairo_->surface);
  // Everything below is drawn in millimetres.
  cairo_->layout = CreateMillimetreLayout(cairo_->cr);
  cairo_->font = pango_font_description_new();
  const std::string family(typeface == Typeface::kMonospaced ? kMonospacedFamily : kProportionalFamily);
  pango_font_description_set_family(cairo_->font, family.c_str());

  // The size at which the label's lines fill its height, and for cards
  // also its 40 columns; never above the largest size.
  const double room_high = sheet.label_height - 2 * VerticalPadding(sheet);
  base_size_ = std::min(kLargestPoints * kMmPerPoint, room_high / (lines_per_label_ * kLineAdvance));
  if (typeface == Typeface::kMonospaced) {
    const double room_wide = sheet.label_width - 2 * HorizontalPadding(sheet);
    base_size_ = std::min(base_size_, room_wide / (kCardColumns * kMonospacedWidth));
  }
}

SheetPdf::~SheetPdf() {
  if (!finished_) Finish();
}

void SheetPdf::GoToPage(int page) {
  while (page_ < page) {
    cairo_show_page(cairo_->cr);
    ++page_;
  }
}

void SheetPdf::SetLine(std::string_view text, double size) {
  pango_font_description_set_absolute_size(cairo_->font, size * PANGO_SCALE);
  pango_layout_set_font_description(cairo_->layout, cairo_->font);
  pango_layout_set_text(cairo_->layout, text.data(), static_cast<int>(text.size()));
}

void SheetPdf::Add(const std::vector<std::string>& lines) {
  const sheets::Cell cell = sheets::CellOfLabel(sheet_, start_, labels_++, offset_);
  GoToPage(cell.page);
  size_t count = lines.size();
  while (count > 0 && lines[count - 1].find_first_not_of(' ') == std::string::npos) --count;
  if (count == 0) return;

  cairo_t* cr = cairo_->cr;
  const double pad_x = HorizontalPadding(sheet_);
  const double room_wide = cell.width - 2 * pad_x;
  const double advance = base_size_ * kLineAdvance;
  const double smallest = std::min(base_size_, kSmallestPoints * kMmPerPoint);
  double y = cell.y + VerticalPadding(sheet_);
  if (typeface_ == Typeface::kProportional) y = cell.y + (cell.height - static_cast<double>(count) * advance) / 2;

  cairo_save(cr);
  cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (size_t i = 0; i < count; ++i, y += advance) {
    const std::string& line = lines[i];
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    double size = base_size_;
    SetLine(line, size);
    PangoRectangle ink, logical;
    pango_layout_get_extents(cairo_->layout, &ink, &logical);
    const double wide = static_cast<double>(logical.width) / PANGO_SCALE;
    if (wide > room_wide) {
      size = std::max(smallest, size * room_wide / wide);
      SetLine(line, size);
    }
    // Smaller lines keep their baseline where the full size would have it.
    const double baseline = static_cast<double>(pango_layout_get_baseline(cairo_->layout)) / PANGO_SCALE;
    cairo_move_to(cr, cell.x + pad_x, y + base_size_ * 0.93 - baseline);
    pango_cairo_show_layout(cr, cairo_->layout);
  }
  cairo_restore(cr);
}

void SheetPdf::AddCalibrationPage() {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.2);
  constexpr double kArm = 3;
  const double size = std::min(base_size_, 8 * kMmPerPoint);
  for (int i = 0; i < sheet_.per_sheet(); ++i) {
    const sheets::Cell cell = sheets::CellOnSheet(sheet_, i, offset_);
    cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
    const double cx = cell.x + cell.width / 2, cy = cell.y + cell.height / 2;
    cairo_move_to(cr, cx - kArm, cy);
    cairo_line_to(cr, cx + kArm, cy);
    cairo_move_to(cr, cx, cy - kArm);
    cairo_line_to(cr, cx, cy + kArm);
    cairo_stroke(cr);
    SetLine(std::to_string(i + 1), size);
    cairo_move_to(cr, cell.x + 1, cell.y + 0.5);
    pango_cairo_show_layout(cr, cairo_->layout);
  }
  char text[160];
  std::snprintf(text, sizeof text, "%s   offset %.2f mm right, %.2f mm down", sheet_.name.c_str(), offset_.dx,
                offset_.dy);
  const sheets::Cell first = sheets::CellOnSheet(sheet_, 0, offset_);
  SetLine(text, 8 * kMmPerPoint);
  cairo_move_to(cr, first.x + 1, first.y + first.height / 2 + kArm + 0.5);
  pango_cairo_show_layout(cr, cairo_->layout);
  cairo_show_page(cr);
  ++page_;
}

std::string SheetPdf::Finish() {
  if (finished_) return "";
  finished_ = true;
  return FinishSurface(cairo_->surface);
}

}  // namespace zant::pdf

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and pango keep their font caches until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
         "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\n";
}
#endif

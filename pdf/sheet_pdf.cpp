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
// The calibration page's rulers: their line this far from the page's top
// and left edges, the ticks out to the edge, the numbers inside.
constexpr double kRulerLine = 7;
constexpr double kRulerPoints = 5;
// An envelope's return address: its largest size, and its distance from
// the top and left edges.
constexpr double kReturnPoints = 9;
constexpr double kReturnMargin = 10;

using sheets::HorizontalPadding;
using sheets::VerticalPadding;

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

double SheetPdf::Width(std::string_view text, double size) {
  SetLine(text, size);
  PangoRectangle ink, logical;
  pango_layout_get_extents(cairo_->layout, &ink, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

std::string SheetPdf::CutToFit(const std::string& text, double size, double room) {
  // Word ends: before a blank and after a hyphen.
  std::vector<size_t> ends;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == ' ' && text[i - 1] != ' ') ends.push_back(i);
    if (text[i - 1] == '-') ends.push_back(i);
  }
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    std::string start = text.substr(0, *end);
    if (Width(start, size) <= room) return start;
  }
  // One word wider than the label: as many whole letters as fit.
  std::string start;
  for (size_t i = 0; i < text.size();) {
    size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (Width(text.substr(0, next), size) > room) break;
    start = text.substr(0, next);
    i = next;
  }
  return start;
}

bool SheetPdf::SetReturnAddress(const std::vector<std::string>& lines) {
  // The sender's corner: from the edges' margin to the delivery area's
  // top and to the middle of the envelope.
  const double room_wide = sheet_.page_width * 0.5 - kReturnMargin;
  const double room_high = sheet_.top - kReturnMargin - 2;
  if (lines.empty() || room_high <= 0) return lines.empty();
  double size = std::min(kReturnPoints * kMmPerPoint, room_high / (static_cast<double>(lines.size()) * kLineAdvance));
  for (const std::string& line : lines) {
    const double wide = Width(line, kReturnPoints * kMmPerPoint);
    if (wide > 0) size = std::min(size, kReturnPoints * kMmPerPoint * room_wide / wide);
  }
  if (size < kSmallestPoints * kMmPerPoint - 1e-9) return false;
  return_lines_ = lines;
  return_size_ = size;
  return true;
}

bool SheetPdf::Add(const std::vector<std::string>& lines) {
  const sheets::Cell cell = sheets::CellOfLabel(sheet_, start_, labels_++, offset_);
  GoToPage(cell.page);
  if (!return_lines_.empty()) {
    cairo_t* cr = cairo_->cr;
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = kReturnMargin + offset_.dy;
    for (const std::string& line : return_lines_) {
      SetLine(line, return_size_);
      cairo_move_to(cr, kReturnMargin + offset_.dx, y);
      pango_cairo_show_layout(cr, cairo_->layout);
      y += return_size_ * kLineAdvance;
    }
  }
  std::vector<std::string> kept = lines;
  while (!kept.empty() && kept.back().find_first_not_of(' ') == std::string::npos) kept.pop_back();
  if (kept.empty()) return false;
  cairo_t* cr = cairo_->cr;
  cairo_save(cr);
  cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  bool cut = false;
  if (typeface_ == Typeface::kProportional) {
    cut = AddLabel(cell, kept);
  } else {
    AddCard(cell, kept);
  }
  cairo_restore(cr);
  return cut;
}

bool SheetPdf::AddLabel(const sheets::Cell& cell, const std::vector<std::string>& lines) {
  cairo_t* cr = cairo_->cr;
  const double pad_x = HorizontalPadding(sheet_);
  const double room_wide = cell.width - 2 * pad_x;
  const double room_high = cell.height - 2 * VerticalPadding(sheet_);
  const double count = static_cast<double>(lines.size());
  const double smallest = kSmallestPoints * kMmPerPoint;
  // Width grows with the size: each line's width at the largest size
  // gives the size at which it just fits.
  double size = std::min(kLargestPoints * kMmPerPoint, room_high / (count * kLineAdvance));
  const double trial = kLargestPoints * kMmPerPoint;
  std::vector<double> trial_widths(lines.size(), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(' ') == std::string::npos) continue;
    trial_widths[i] = Width(lines[i], trial);
    if (trial_widths[i] > 0) size = std::min(size, trial * room_wide / trial_widths[i]);
  }
  // Glyph widths are not quite proportional to the size: the lines that
  // set it are measured again.
  const double scaled = size / trial;
  for (size_t i = 0; i < lines.size() && size > smallest; ++i) {
    if (trial_widths[i] * scaled < room_wide * 0.98) continue;
    const double wide = Width(lines[i], size);
    if (wide > room_wide) size *= room_wide / wide * 0.999;
  }
  size = std::max(size, smallest);
  // Lines close up to the font's own height before the size goes below
  // the smallest legible one; a label too low even so takes a smaller size.
  double advance = std::min(size * kLineAdvance, room_high / count);
  if (advance < size) size = advance = std::max(room_high / count, 0.1);
  bool cut = false;
  double y = cell.y + (cell.height - count * advance) / 2;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') != std::string::npos) {
      // Only a line that may not fit is measured before it is set.
      if (size <= smallest && Width(line, size) > room_wide + 1e-6) {
        SetLine(CutToFit(line, size, room_wide), size);
        cut = true;
      } else {
        SetLine(line, size);
      }
      const double baseline = static_cast<double>(pango_layout_get_baseline(cairo_->layout)) / PANGO_SCALE;
      cairo_move_to(cr, cell.x + pad_x, y + size * 0.93 - baseline);
      pango_cairo_show_layout(cr, cairo_->layout);
    }
    y += advance;
  }
  return cut;
}

void SheetPdf::AddCard(const sheets::Cell& cell, const std::vector<std::string>& lines) {
  cairo_t* cr = cairo_->cr;
  const double advance = base_size_ * kLineAdvance;
  double y = cell.y + VerticalPadding(sheet_);
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') != std::string::npos) {
      SetLine(line, base_size_);
      const double baseline = static_cast<double>(pango_layout_get_baseline(cairo_->layout)) / PANGO_SCALE;
      cairo_move_to(cr, cell.x + HorizontalPadding(sheet_), y + base_size_ * 0.93 - baseline);
      pango_cairo_show_layout(cr, cairo_->layout);
    }
    y += advance;
  }
}

void SheetPdf::DrawRulers() {
  cairo_t* cr = cairo_->cr;
  const double size = kRulerPoints * kMmPerPoint;
  cairo_set_line_width(cr, 0.15);
  // Along the top: ticks up from the line to the edge, numbers below it.
  for (int mm = 0; mm <= static_cast<int>(sheet_.page_width); ++mm) {
    const double tick = mm % 10 == 0 ? 4 : (mm % 5 == 0 ? 2.5 : 1.5);
    cairo_move_to(cr, mm, kRulerLine);
    cairo_line_to(cr, mm, kRulerLine - tick);
  }
  cairo_move_to(cr, 0, kRulerLine);
  cairo_line_to(cr, sheet_.page_width, kRulerLine);
  // Along the left: the same, down the page.
  for (int mm = 0; mm <= static_cast<int>(sheet_.page_height); ++mm) {
    const double tick = mm % 10 == 0 ? 4 : (mm % 5 == 0 ? 2.5 : 1.5);
    cairo_move_to(cr, kRulerLine, mm);
    cairo_line_to(cr, kRulerLine - tick, mm);
  }
  cairo_move_to(cr, kRulerLine, 0);
  cairo_line_to(cr, kRulerLine, sheet_.page_height);
  cairo_stroke(cr);
  PangoRectangle ink, logical;
  for (int mm = 20; mm <= static_cast<int>(sheet_.page_width) - 5; mm += 10) {
    SetLine(std::to_string(mm), size);
    pango_layout_get_extents(cairo_->layout, &ink, &logical);
    cairo_move_to(cr, mm - static_cast<double>(logical.width) / PANGO_SCALE / 2, kRulerLine + 0.3);
    pango_cairo_show_layout(cr, cairo_->layout);
  }
  for (int mm = 20; mm <= static_cast<int>(sheet_.page_height) - 5; mm += 10) {
    SetLine(std::to_string(mm), size);
    pango_layout_get_extents(cairo_->layout, &ink, &logical);
    cairo_move_to(cr, kRulerLine + 0.5, mm - static_cast<double>(logical.height) / PANGO_SCALE / 2);
    pango_cairo_show_layout(cr, cairo_->layout);
  }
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
    // Beside the cross, clear of the rulers along the page's edges.
    SetLine(std::to_string(i + 1), size);
    cairo_move_to(cr, cx + 1, cy + 0.5);
    pango_cairo_show_layout(cr, cairo_->layout);
  }
  DrawRulers();

  // The legend in the larger free band above or below the labels, clear of
  // the rulers, set as large as the band allows.
  char offset[96];
  std::snprintf(offset, sizeof offset, "offset %.2f mm right, %.2f mm down", offset_.dx, offset_.dy);
  const std::vector<std::string> legend{
      sheet_.name + "   " + offset,
      "Print at actual size (100 %), never \"fit to page\"; rulers in mm",
      "Lay it over a sheet against the light; give the shift with --adjust DX,DY",
  };
  const sheets::Cell first = sheets::CellOnSheet(sheet_, 0, offset_);
  const sheets::Cell last = sheets::CellOnSheet(sheet_, sheet_.per_sheet() - 1, offset_);
  const double above_top = kRulerLine + 3, above_bottom = first.y - 0.5;
  const double below_top = last.y + last.height + 0.5, below_bottom = sheet_.page_height - 1;
  const bool above = above_bottom - above_top >= below_bottom - below_top;
  const double top = above ? above_top : below_top;
  const double band = std::max(above ? above_bottom - above_top : below_bottom - below_top, 0.0);
  const double lines = static_cast<double>(legend.size());
  double legend_size = std::min(7 * kMmPerPoint, band / (lines * kLineAdvance));
  const double left = kRulerLine + 4, room = sheet_.page_width - left - 1;
  for (const std::string& line : legend) {
    const double wide = Width(line, 7 * kMmPerPoint);
    if (wide > 0) legend_size = std::min(legend_size, 7 * kMmPerPoint * room / wide);
  }
  legend_size = std::max(legend_size, 1.0);
  double y = top + (band - lines * legend_size * kLineAdvance) / 2;
  for (const std::string& line : legend) {
    SetLine(line, legend_size);
    cairo_move_to(cr, left, y);
    pango_cairo_show_layout(cr, cairo_->layout);
    y += legend_size * kLineAdvance;
  }
  cairo_show_page(cr);
  ++page_;
}

std::string SheetPdf::Finish() {
  if (finished_) return "";
  finished_ = true;
  return FinishSurface(cairo_->surface);
}

}  // namespace zant::pdf

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZANT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZANT_ADDRESS_SANITIZER)
// fontconfig and pango keep their font caches until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
         "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\n";
}
#endif

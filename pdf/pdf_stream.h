// Where a PDF's bytes go while cairo writes it: a file by its path, or a
// function that takes each block (a report's output channel).
#pragma once

#include <functional>
#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace zant::pdf {

// Takes the next block of the PDF; false when it could not be kept (the
// PDF then ends in an error).
using PdfWrite = std::function<bool(std::string_view bytes)>;

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kMmPerPoint = 25.4 / 72;

// A PDF surface of one page size in millimetres, to `path` when `write` is
// empty, else to `write` (which must outlive the surface).
cairo_surface_t* CreatePdfSurface(const std::string& path, const PdfWrite* write, double width_mm,
                                  double height_mm);

// A layout drawing in millimetres on cr, glyphs at their true widths:
// metrics rounded to whole units (here millimetres) would open gaps inside
// words.
PangoLayout* CreateMillimetreLayout(cairo_t* cr);

// What a PDF writer draws with; each part is given back when it goes.
struct CairoDrawing {
  CairoDrawing() = default;
  CairoDrawing(const CairoDrawing&) = delete;
  CairoDrawing& operator=(const CairoDrawing&) = delete;
  ~CairoDrawing();

  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
};

// "" when the finished surface is sound, else what went wrong.
std::string FinishSurface(cairo_surface_t* surface);

}  // namespace zant::pdf

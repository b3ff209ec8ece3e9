/*
 * Creates cairo PDF surfaces sized in millimetres that write to a file or through a PdfWrite
 * function. It also creates a pango layout that draws in millimetres, and turns cairo's final
 * status into text. WriteBlock adapts PdfWrite to cairo's stream callback: a false return becomes
 * a write error, which cairo keeps as the surface's status for FinishSurface to report.
 * CairoDrawing frees its parts in the reverse order of their creation.
 */
#include "pdf/pdf_stream.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace zant::pdf {
namespace {

cairo_status_t WriteBlock(void* closure, const unsigned char* data, unsigned int length) {
  const PdfWrite& write = *static_cast<const PdfWrite*>(closure);
  return write(std::string_view(reinterpret_cast<const char*>(data), length)) ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

cairo_surface_t* CreatePdfSurface(const std::string& path, const PdfWrite* write, double width_mm,
                                  double height_mm) {
  // 1 mm is 72/25.4, about 2.835 points, so a width of 210 mm becomes 595.3 points.
  const double width = width_mm * kPointsPerMm, height = height_mm * kPointsPerMm;
  cairo_surface_t* surface =
      write != nullptr ? cairo_pdf_surface_create_for_stream(WriteBlock, const_cast<PdfWrite*>(write), width, height)
                       : cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "zant");
  return surface;
}

PangoLayout* CreateMillimetreLayout(cairo_t* cr) {
  // The scale is set before the layout is created, so the layout's context takes the millimetre
  // transform from cr.
  cairo_scale(cr, kPointsPerMm, kPointsPerMm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
  pango_layout_context_changed(layout);
  cairo_font_options_destroy(options);
  return layout;
}

std::string FinishSurface(cairo_surface_t* surface) {
  // Finishing writes out the rest of the PDF, so a write error shows in the status only after this
  // call.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return "";
  return cairo_status_to_string(status);
}

CairoDrawing::~CairoDrawing() {
  if (font != nullptr) pango_font_description_free(font);
  if (layout != nullptr) g_object_unref(layout);
  if (cr != nullptr) cairo_destroy(cr);
  if (surface != nullptr) cairo_surface_destroy(surface);
}

}  // namespace zant::pdf

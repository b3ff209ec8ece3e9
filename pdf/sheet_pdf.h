// Labels and cards as a PDF: one page per sheet, each label's lines set in
// a real font inside its cell. A line too wide for its cell is set smaller,
// down to a readable size, and what still does not fit is cut off at the
// cell's edge: a label never runs into the next one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_stream.h"
#include "sheets/geometry.h"
#include "sheets/sheet.h"

namespace zant::pdf {

enum class Typeface {
  kProportional,  // labels: the lines centred in height
  kMonospaced,    // cards: columns kept, the lines from the top
};

// The fonts (fontconfig families); cairo embeds the glyphs used.
inline constexpr std::string_view kProportionalFamily = "DejaVu Sans";
inline constexpr std::string_view kMonospacedFamily = "DejaVu Sans Mono";

// The largest and the smallest text size, in points.
inline constexpr double kLargestPoints = 11;
inline constexpr double kSmallestPoints = 5;

class SheetPdf {
 public:
  // A PDF at `path` (created, or emptied), for labels from label `start`
  // (1-based) of the first sheet; `lines_per_label` sets the text size.
  SheetPdf(const std::string& path, const sheets::Sheet& sheet, int start, sheets::Offset offset, Typeface typeface,
           int lines_per_label);
  // The same, its bytes given to `write` as cairo makes them.
  SheetPdf(PdfWrite write, const sheets::Sheet& sheet, int start, sheets::Offset offset, Typeface typeface,
           int lines_per_label);
  ~SheetPdf();
  SheetPdf(const SheetPdf&) = delete;
  SheetPdf& operator=(const SheetPdf&) = delete;

  // The next label, its lines in UTF-8 (trailing empty lines take no room).
  void Add(const std::vector<std::string>& lines);
  // The calibration page: every label's outline, a cross at its centre,
  // its number, and the sheet's name and offset.
  void AddCalibrationPage();

  // Completes the file: "" or what went wrong.
  std::string Finish();

  long labels() const { return labels_; }

 private:
  SheetPdf(const std::string& path, PdfWrite write, const sheets::Sheet& sheet, int start, sheets::Offset offset,
           Typeface typeface, int lines_per_label);
  void GoToPage(int page);
  void SetLine(std::string_view text, double size);

  std::unique_ptr<CairoDrawing> cairo_;
  PdfWrite write_;
  sheets::Sheet sheet_;
  int start_;
  sheets::Offset offset_;
  Typeface typeface_;
  int lines_per_label_;
  double base_size_ = 0;  // millimetres
  int page_ = 0;
  long labels_ = 0;
  bool finished_ = false;
};

}  // namespace zant::pdf

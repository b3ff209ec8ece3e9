// Labels and cards as a PDF: one page per sheet, each label's lines set in
// a real font inside its cell. A label's lines share one size: the largest,
// up to the normal size, at which all of them fit its width and its height.
// A line too wide even at the smallest legible size is cut at a word
// boundary, and Add says so; a label never runs into the next one. Cards
// keep their 40 columns at one size and stop at the card's edge.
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

// The largest (a label's normal size) and the smallest legible text size,
// in points.
inline constexpr double kLargestPoints = 11;
inline constexpr double kSmallestPoints = 6;

class SheetPdf {
 public:
  // A PDF at `path` (created, or emptied), for labels from label `start`
  // (1-based) of the first sheet; `lines_per_label` sets the size of cards'
  // text and of the calibration page's numbers (labels fit each label).
  SheetPdf(const std::string& path, const sheets::Sheet& sheet, int start, sheets::Offset offset, Typeface typeface,
           int lines_per_label);
  // The same, its bytes given to `write` as cairo makes them.
  SheetPdf(PdfWrite write, const sheets::Sheet& sheet, int start, sheets::Offset offset, Typeface typeface,
           int lines_per_label);
  ~SheetPdf();
  SheetPdf(const SheetPdf&) = delete;
  SheetPdf& operator=(const SheetPdf&) = delete;

  // The next label, its lines in UTF-8 (trailing empty lines take no room).
  // True when a line of a label had to be cut to fit.
  bool Add(const std::vector<std::string>& lines);
  // Envelopes: the sender's lines, set at the top left of every envelope
  // that follows, at most 9 pt. False (nothing kept) when they do not fit
  // above and left of the delivery address at 6 pt.
  bool SetReturnAddress(const std::vector<std::string>& lines);

  // The calibration page: every label's outline, a cross at its centre,
  // its number; millimetre rulers along the top and left edges (numbered
  // every 10 mm from 20); and outside the outlines a legend with the
  // sheet's name, its offset and "Print at actual size (100 %)".
  void AddCalibrationPage();

  // Completes the file: "" or what went wrong.
  std::string Finish();

  long labels() const { return labels_; }

 private:
  SheetPdf(const std::string& path, PdfWrite write, const sheets::Sheet& sheet, int start, sheets::Offset offset,
           Typeface typeface, int lines_per_label);
  void GoToPage(int page);
  void SetLine(std::string_view text, double size);
  void DrawRulers();
  double Width(std::string_view text, double size);
  // The longest start of `text` ending at a word that fits `room`.
  std::string CutToFit(const std::string& text, double size, double room);
  bool AddLabel(const sheets::Cell& cell, const std::vector<std::string>& lines);
  void AddCard(const sheets::Cell& cell, const std::vector<std::string>& lines);

  std::unique_ptr<CairoDrawing> cairo_;
  PdfWrite write_;
  sheets::Sheet sheet_;
  int start_;
  sheets::Offset offset_;
  Typeface typeface_;
  int lines_per_label_;
  double base_size_ = 0;  // millimetres
  std::vector<std::string> return_lines_;
  double return_size_ = 0;  // millimetres
  int page_ = 0;
  long labels_ = 0;
  bool finished_ = false;
};

}  // namespace zant::pdf

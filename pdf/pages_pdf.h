// Printed pages as a PDF, as the printer would set them: lines of a report
// in a monospaced font at the printer's pitches (10 characters an inch, or
// 17.14 condensed), a page of the report's lines spread over the paper's
// height, a new page where the report starts one or where a page is full.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_stream.h"

namespace zant::pdf {

struct PageFormat {
  double width = 0, height = 0;  // millimetres
  int columns = 80;  // columns of normal pitch a line holds
  int lines = 66;    // printed lines a page holds
};

// Where the lines of a format go, in millimetres.
struct PageGeometry {
  double left = 0, top = 0;  // the first column and line
  double column = 0;         // a column at normal pitch
  double condensed = 0;      // a column in condensed print
  double line = 0;           // from one line to the next
};
PageGeometry GeometryOf(const PageFormat& format);

// A piece of a printed line at one pitch, UTF-8.
struct PrintedRun {
  std::string text;
  bool condensed = false;
};

class PagesPdf {
 public:
  explicit PagesPdf(PdfWrite write, PageFormat format);
  ~PagesPdf();
  PagesPdf(const PagesPdf&) = delete;
  PagesPdf& operator=(const PagesPdf&) = delete;

  // The next line, UTF-8 at normal pitch; a line wider than the page is
  // cut at its edge.
  void Line(std::string_view text);
  // The next line in pieces, each at its pitch, one after the other.
  void Line(const std::vector<PrintedRun>& runs);
  // The next line starts a page (nothing happens on a page still without
  // text: the page is used from its top).
  void NewPage();
  // A last page of blank lines only (after a closing form feed) is left
  // out; a PDF of no text still has one page.

  // Completes the file: "" or what went wrong.
  std::string Finish();

  // Pages shown so far.
  int pages() const { return page_; }

 private:
  std::unique_ptr<CairoDrawing> cairo_;
  PdfWrite write_;
  PageFormat format_;
  PageGeometry geometry_;
  double normal_size_ = 0, condensed_size_ = 0;  // millimetres
  int page_ = 0;
  int line_ = 0;
  bool ink_ = false;  // the page holds text
  bool finished_ = false;
};

}  // namespace zant::pdf

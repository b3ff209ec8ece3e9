// Printed pages as a PDF: lines of a fixed-width report set in a monospaced
// font, columns kept, a new page where the report starts one or where a
// page is full.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/pdf_stream.h"

namespace zant::pdf {

struct PageFormat {
  double width = 0, height = 0;  // millimetres
  int columns = 0;  // the widest line set at full width
  int lines = 0;    // lines a page holds
};

class PagesPdf {
 public:
  explicit PagesPdf(PdfWrite write, PageFormat format);
  ~PagesPdf();
  PagesPdf(const PagesPdf&) = delete;
  PagesPdf& operator=(const PagesPdf&) = delete;

  // The next line, UTF-8; a line wider than the page is cut at its edge.
  void Line(std::string_view text);
  // The next line starts a page (nothing happens on a page still empty).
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
  double size_ = 0;  // millimetres
  int page_ = 0;
  int line_ = 0;
  bool ink_ = false;  // the page holds text
  bool finished_ = false;
};

}  // namespace zant::pdf

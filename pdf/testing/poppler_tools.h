// What poppler's tools read from a PDF, for tests: the pages' sizes, every
// word with its box, the fonts, and a page as grey pixels.
#pragma once

#include <string>
#include <vector>

#include "sheets/sheet.h"

namespace zant::pdf::testing {

// Points.
struct PageSize {
  double width = 0, height = 0;
};
struct Word {
  int page = 0;  // 0 for the first
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // points from the top left
  std::string text;
};
struct Font {
  std::string name, type;
  bool embedded = false;
};
// Grey levels, 0 black to 255 white, row by row.
struct Pixels {
  int width = 0, height = 0, dpi = 0;
  std::vector<unsigned char> grey;
  unsigned char at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

std::vector<PageSize> PageSizes(const std::string& pdf);
std::vector<Word> Words(const std::string& pdf);
std::vector<Font> Fonts(const std::string& pdf);
Pixels PagePixels(const std::string& pdf, int page, int dpi);
// The text of each page as pdftotext -layout sets it out.
std::vector<std::string> LayoutPages(const std::string& pdf);

// The last names of a run of labels from label `start`, in the order of
// their cells, each label's words checked to lie in its cell: the word
// after the first on a cell's first line (first name, last name).
std::vector<std::string> LastNamesByCell(const std::string& pdf, const sheets::Sheet& sheet, int start);

constexpr double kPointsPerMm = 72 / 25.4;

}  // namespace zant::pdf::testing

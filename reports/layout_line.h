// Printed lines under the printer's column rules: only characters of code 32
// and above move the print head, control bytes (DC2, ESC, SI) go out as they
// are. The reports of labels, cards and the telephone list build their
// output here as bytes and hand them whole to the print channel, which
// counts no columns of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/print_codes.h"

namespace zant::reports {

inline constexpr std::string_view kLineEnd = "\r\n";

class LayoutLines {
 public:
  // The text where the head stands.
  LayoutLines& Text(std::string_view text);
  // Blanks up to column col, then the text; when the head is already past
  // col the line is ended first. A column below 1 counts as 1.
  LayoutLines& At(int col, std::string_view text);
  LayoutLines& End();

  // The column the next printable character lands in.
  int column() const { return column_; }
  // Everything written, every line ended with CR LF.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int column_ = 1;
};

// The lines of laid-out bytes without their ends (a last line not ended is
// left out).
std::vector<std::string> SplitLines(std::string_view bytes);

// (40 - length) / 2 with halves to the even neighbour: the centre of a card.
int CardCentreColumn(int length);
// The digits of a number, "-" first when it is negative.
std::string Digits(int64_t value);

}  // namespace zant::reports

/*
 * Lays out printer output as one byte string while tracking the column the print head stands in,
 * so text can be padded to fixed columns. Also splits laid-out bytes back into lines and gives a
 * card centring column.
 */
#include "reports/layout_line.h"

#include <algorithm>

#include "host/rounding.h"

namespace zant::reports {

LayoutLines& LayoutLines::Text(std::string_view text) {
  bytes_ += text;
  // Bytes are compared as unsigned, so bytes 128 and above move the column and only codes below 32
  // are free.
  column_ += static_cast<int>(std::count_if(text.begin(), text.end(),
                                            [](char c) { return static_cast<unsigned char>(c) >= 32; }));
  return *this;
}

LayoutLines& LayoutLines::At(int col, std::string_view text) {
  col = std::max(col, 1);
  // At column 10, At(7, …) ends the line and pads 6 blanks, landing at 7.
  if (column_ > col) End();
  bytes_.append(static_cast<size_t>(col - column_), ' ');
  column_ = col;
  return Text(text);
}

LayoutLines& LayoutLines::End() {
  bytes_ += kLineEnd;
  column_ = 1;
  return *this;
}

// Length 7 gives 33 / 2 = 16.5, which rounds to the even 16.
int CardCentreColumn(int length) { return host::HalfToEven(40 - length, 2); }

std::string Digits(int64_t value) { return std::to_string(value); }

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last kLineEnd is never pushed, so an unended tail is dropped.
  for (size_t end = bytes.find(kLineEnd); end != std::string_view::npos; end = bytes.find(kLineEnd, start)) {
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  return lines;
}

}  // namespace zant::reports

/*
 * Turns one record's field texts into the text and printer bytes of a Rolodex or index card.
 * CardTexts works on a copy: it joins texts 4 and 5 into the name, folds texts 8 to 10 into a city
 * line, moves the lines below an empty text 6 up, and builds two telephone lines. CardBytes then
 * places those texts with LayoutLines, so it must be given CardTexts output. TestCardBytes prints
 * two cards of X lines for lining up the stock.
 */
#include "reports/card_layout.h"

#include <cstdlib>

#include "reports/layout_line.h"
#include "reports/print_codes.h"

namespace zant::reports {
namespace {

// The name is cut to 33 characters, the same column at which the ID number is placed.
constexpr size_t kCardNameLength = 33;
constexpr int kIdColumn = 33;
constexpr int kIdWidth = 7;

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// An empty area becomes "---" and an empty number becomes `none`; area "212", number "5550123" and
// an empty extension give "(212) 5550123 ".
void MakePhoneText(data::FieldTexts& t, int area, int number, int extension, std::string_view none) {
  if (t[area].empty()) t[area] = "---";
  if (t[number].empty()) t[number] = none;
  t[number] = "(" + t[area] + ") " + t[number] + " " + t[extension];
}

// The number an ID text stands for: a sign and the leading digits.
int64_t IdValue(std::string_view text) {
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // Digits stop once the value reaches 10^12, which keeps value * 10 inside int64_t; "-12a" gives
  // -12 and "" gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1'000'000'000'000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Index cards get 8 empty lines after the comment line, any other kind 3.
int EmptyLinesAfterComment(std::string_view kind) { return kind == kIndexCard ? 8 : 3; }

}  // namespace

data::FieldTexts CardTexts(data::FieldTexts t) {
  // "Smith" and "John" give "Smith, John".
  if (!t[5].empty()) t[4] += ", " + t[5];
  if (t[4].size() > kCardNameLength) t[4].resize(kCardNameLength);

  // "Boston", "MA" and "02101" give "Boston, MA 02101"; when all three are blank, the lone space
  // left behind is cleared.
  if (!IsBlank(t[9])) t[8] += ", " + t[9];
  t[8] += " " + t[10];
  if (IsBlank(t[8])) t[8].clear();

  // When text 6 is empty, texts 7 and 8 move up one line, so the card shows no gap.
  if (t[6].empty()) {
    t[6] = t[7];
    t[7] = t[8];
    t[8].clear();
  }

  MakePhoneText(t, 12, 13, 14, "No Phone #1");
  MakePhoneText(t, 15, 16, 17, "No Phone #2");
  return t;
}

std::string CardIdText(int64_t id) {
  // 12345 gives " 12,345" (padded to seven); 1234567 gives "1,234,567", which is too wide and so
  // becomes "%1,234,567".
  std::string digits = std::to_string(id < 0 ? -id : id);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  if (id < 0) grouped.insert(0, "-");
  if (grouped.size() > static_cast<size_t>(kIdWidth)) return "%" + grouped;
  return std::string(static_cast<size_t>(kIdWidth) - grouped.size(), ' ') + grouped;
}

std::string CardBytes(const data::FieldTexts& t, std::string_view kind) {
  LayoutLines out;
  out.Text(std::string{kESC, 'P', kDC2}).Text(t[4]).At(kIdColumn, CardIdText(IdValue(t[1]))).End();
  out.End();
  // Each of these six texts is centred by its own length.
  for (int field : {6, 7, 8, 11, 13, 16}) {
    const std::string& text = t[static_cast<size_t>(field)];
    out.At(CardCentreColumn(static_cast<int>(text.size())), text).End();
  }
  out.End();
  out.Text(std::string(1, kSI)).Text(t[18]).End();
  for (int i = 0; i < EmptyLinesAfterComment(kind); ++i) out.End();
  return out.bytes();
}

std::string TestCardBytes(std::string_view kind) {
  LayoutLines out;
  // Each card is 10 lines of DC2 and 40 X's, followed by the kind's empty lines.
  const std::string line = std::string(1, kDC2) + std::string(40, 'X');
  for (int card = 0; card < 2; ++card) {
    for (int i = 0; i < 10; ++i) out.Text(line).End();
    for (int i = 0; i < EmptyLinesAfterComment(kind) ; ++i) out.End();
  }
  return out.bytes();
}

}  // namespace zant::reports

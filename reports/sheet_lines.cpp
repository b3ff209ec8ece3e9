/*
 * Turns printed label and card lines into the Unicode text a sheet of labels shows, and names the
 * record of a label whose line was cut. Card lines come from the same CardBytes used for printing.
 * They are split into lines and stripped of control bytes before CP437 is turned into UTF-8.
 */
#include "reports/sheet_lines.h"

#include "data/address_file.h"
#include "reports/card_layout.h"
#include "reports/layout_line.h"
#include "transfer/cp437_text.h"

namespace zant::reports {

namespace {

// 3 inches is 76.2 mm, less half a millimetre gives 75.7 mm, so a card measured just under 3
// inches still counts as an index card.
constexpr double kIndexCardHeight = 3 * 25.4 - 0.5;

}  // namespace

bool IsIndexCardSheet(const sheets::Sheet& sheet) { return sheet.label_height >= kIndexCardHeight; }

std::string PrintedLineText(std::string_view line) {
  std::string shown;
  shown.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // The P after ESC becomes one blank so later text keeps the column the column rules give it;
    // other bytes below 32 are dropped.
    if (c == static_cast<unsigned char>(kESC) && i + 1 < line.size() && line[i + 1] == 'P') {
      shown += ' ';
      ++i;
    } else if (c >= 32) {
      shown += static_cast<char>(c);
    }
  }
  return transfer::Cp437ToUtf8(shown);
}

std::vector<std::string> LabelSheetLines(const LabelLines& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(transfer::Cp437ToUtf8(line));
  return out;
}

std::string CutLabelText(std::string_view list_file, int32_t record, const std::vector<std::string>& lines,
                         const sheets::Sheet& sheet) {
  const std::string name = lines.empty() ? "" : lines.front();
  return std::string(list_file) + " record " + std::to_string(record) + " (" + name + "): a line was cut to fit " +
         sheet.name;
}

std::vector<std::string> CardSheetLines(const data::AddressRecord& record, bool index_card) {
  const std::string bytes =
      CardBytes(CardTexts(data::TextsOfRecord(record)), index_card ? kIndexCard : kRolodex);
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(bytes)) out.push_back(PrintedLineText(line));
  return out;
}

}  // namespace zant::reports

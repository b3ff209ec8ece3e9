/*
 * Reads, checks and writes the one-line text form of a label, card or envelope sheet, and holds
 * the built-in catalogue of such sheets. ParseSheetLine reads the name, ten numbers and the kind
 * through ReadNumber and ReadCount and keeps the rest of the line as the description. It then
 * applies the envelope rule and SheetProblem's range and layout checks. SheetLine writes the same
 * fields back in that order. Catalogue parses the embedded kCatalogueText once with
 * ParseSheetLine, and FindSheet looks names up in any sheet list without regard to ASCII case.
 */
#include "sheets/sheet.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "sheets/catalogue_text.h"

namespace zant::sheets {
namespace {

// SheetProblem uses this slack for the overlap and page-edge checks, so a grid that ends a
// hundredth of a millimetre past its limit still passes.
constexpr double kEdgeTolerance = 0.01;  // mm lost to rounding of fractions

// The word counts only if from_chars consumes all of it and the value is finite. "12mm" leaves
// "mm" unread and fails. "nan" and "inf" parse but fail isfinite. from_chars takes no leading "+".
bool ReadNumber(std::istringstream& in, double& value) {
  std::string word;
  if (!(in >> word)) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// The whole-word rule again, for an int: a word beyond the int range makes from_chars report
// result_out_of_range, so the read fails.
bool ReadCount(std::istringstream& in, int& value) {
  std::string word;
  if (!(in >> word)) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

// %.6g keeps six significant digits, so 66.675 writes as "66.675" and 4/3 inch (33.86666… mm) as
// "33.8667"; writing the reread value gives the same text again.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Blank and # lines, and any line ParseSheetLine refuses, add no sheet; each line's error text is
// not kept.
std::vector<Sheet> ParseCatalogue() {
  std::vector<Sheet> sheets;
  std::istringstream in{std::string(kCatalogueText)};
  std::string line, error;
  while (std::getline(in, line)) {
    if (auto sheet = ParseSheetLine(line, error)) sheets.push_back(*std::move(sheet));
  }
  return sheets;
}

// ASCII case folding through tolower; the cast to unsigned char keeps bytes above 127 from
// reaching tolower as negative values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// kLabel leaves the switch and shares the final "label" return, as does any value outside the
// three named cases.
std::string_view KindName(SheetKind kind) {
  switch (kind) {
    case SheetKind::kCard:
      return "card";
    case SheetKind::kEnvelope:
      return "envelope";
    case SheetKind::kLabel:
      break;
  }
  return "label";
}

// Exact, case-sensitive comparison with KindName, so "Label" or "sticker" names no kind.
std::optional<SheetKind> KindOfName(std::string_view name) {
  for (const SheetKind kind : {SheetKind::kLabel, SheetKind::kCard, SheetKind::kEnvelope}) {
    if (KindName(kind) == name) return kind;
  }
  return std::nullopt;
}

std::optional<Sheet> ParseSheetLine(std::string_view line, std::string& error) {
  // Cleared first, so a blank or # line returns empty and leaves error empty too.
  error.clear();
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
  std::istringstream in{std::string(line)};
  Sheet sheet;
  std::string kind;
  // Fields are read in the order NAME, page size, COLS ROWS, label size, LEFT TOP, H_PITCH
  // V_PITCH, KIND. The chain stops at the first word that fails, so a short line, "x" for a count
  // or an unknown kind all get the one format message.
  const bool read = (in >> sheet.name) && ReadNumber(in, sheet.page_width) && ReadNumber(in, sheet.page_height) &&
                    ReadCount(in, sheet.columns) && ReadCount(in, sheet.rows) && ReadNumber(in, sheet.label_width) &&
                    ReadNumber(in, sheet.label_height) && ReadNumber(in, sheet.left) && ReadNumber(in, sheet.top) &&
                    ReadNumber(in, sheet.h_pitch) && ReadNumber(in, sheet.v_pitch) && (in >> kind) &&
                    KindOfName(kind).has_value();
  if (!read) {
    error =
        "a sheet line is NAME PAGE_W PAGE_H COLS ROWS LABEL_W LABEL_H LEFT TOP H_PITCH V_PITCH label|card|envelope "
        "[TEXT], the lengths finite numbers of millimetres";
    return std::nullopt;
  }
  sheet.kind = *KindOfName(kind);
  // An envelope must be a grid of exactly 1 by 1; this runs before the general checks.
  if (sheet.kind == SheetKind::kEnvelope && sheet.columns * sheet.rows != 1) {
    error = sheet.name + ": an envelope holds one address (1 column, 1 row)";
    return std::nullopt;
  }
  // Whatever follows the kind, with leading whitespace skipped, is the free-text description;
  // trailing CR and spaces are trimmed so CRLF files read the same.
  std::getline(in >> std::ws, sheet.description);
  while (!sheet.description.empty() && (sheet.description.back() == '\r' || sheet.description.back() == ' ')) {
    sheet.description.pop_back();
  }
  // The range and layout rules run last, on the fully read sheet, and their message becomes the
  // error.
  error = SheetProblem(sheet);
  if (!error.empty()) return std::nullopt;
  return sheet;
}

// Counts are written as integers and lengths through Number, in ParseSheetLine's field order, so
// parsing the result and writing it again yields the same text.
std::string SheetLine(const Sheet& s) {
  std::string line = s.name;
  for (const double value : {s.page_width, s.page_height}) line += " " + Number(value);
  line += " " + std::to_string(s.columns) + " " + std::to_string(s.rows);
  for (const double value : {s.label_width, s.label_height, s.left, s.top, s.h_pitch, s.v_pitch}) {
    line += " " + Number(value);
  }
  line += " " + std::string(KindName(s.kind));
  if (!s.description.empty()) line += " " + s.description;
  return line;
}

std::string SheetProblem(const Sheet& s) {
  // Counts are checked first and capped at kMostColumnsOrRows.
  if (s.columns < 1 || s.rows < 1) return s.name + ": a sheet needs at least one column and one row";
  if (s.columns > kMostColumnsOrRows || s.rows > kMostColumnsOrRows) {
    return s.name + ": a sheet has at most " + std::to_string(kMostColumnsOrRows) + " columns and rows";
  }
  for (const double length : {s.page_width, s.page_height, s.label_width, s.label_height, s.left, s.top, s.h_pitch,
                              s.v_pitch}) {
    // Written so that NaN fails too.
    if (!(std::isfinite(length) && length >= 0 && length <= kLargestPageMm)) {
      return s.name + ": every length is a number of millimetres from 0 to " + Number(kLargestPageMm);
    }
  }
  // Zero passes the range check above, but the page and the label must each be larger than 0;
  // margins and pitches may still be 0.
  if (s.page_width <= 0 || s.page_height <= 0 || s.label_width <= 0 || s.label_height <= 0) {
    return s.name + ": the page and the labels need a size";
  }
  // A pitch matters only when there is more than one label in that direction. Example: pitch 60
  // with label width 63.5 gives 60.01 < 63.5, so the labels overlap.
  if ((s.columns > 1 && s.h_pitch + kEdgeTolerance < s.label_width) ||
      (s.rows > 1 && s.v_pitch + kEdgeTolerance < s.label_height)) {
    return s.name + ": the labels overlap (a pitch is smaller than the label)";
  }
  // The far edge of the last label is left + (columns - 1) * h_pitch + label_width. For 3 columns
  // at left 0, pitch 71 and width 71 that is 213 mm, past a 210 mm page.
  if (s.left + (s.columns - 1) * s.h_pitch + s.label_width > s.page_width + kEdgeTolerance ||
      s.top + (s.rows - 1) * s.v_pitch + s.label_height > s.page_height + kEdgeTolerance) {
    return s.name + ": the labels run past the page's edge";
  }
  return "";
}

const std::vector<Sheet>& Catalogue() {
  // Built once, on the first call; the vector is const from then on, so pointers that FindSheet
  // returns into it stay valid.
  static const std::vector<Sheet> sheets = ParseCatalogue();
  return sheets;
}

// Returns the first match in vector order, or nullptr when no name matches.
const Sheet* FindSheet(const std::vector<Sheet>& sheets, std::string_view name) {
  for (const Sheet& sheet : sheets) {
    if (SameName(sheet.name, name)) return &sheet;
  }
  return nullptr;
}

}  // namespace zant::sheets

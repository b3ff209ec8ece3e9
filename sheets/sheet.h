// A sheet of labels or cards: the page, the grid of labels on it, and what
// it is called. Lengths are in millimetres, every one finite; a page is at
// most kLargestPageMm a side and a grid at most kMostColumnsOrRows each way,
// so no length or count of a sheet can overflow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zant::sheets {

// An envelope is a sheet of one "label": the page is the envelope, the
// label the area the delivery address is set in.
enum class SheetKind { kLabel, kCard, kEnvelope };

// "label", "card", "envelope"; the kind of such a word (none: empty).
std::string_view KindName(SheetKind kind);
std::optional<SheetKind> KindOfName(std::string_view name);

// PDF pages end at 200 inches (5080 mm) a side.
inline constexpr double kLargestPageMm = 5000;
inline constexpr int kMostColumnsOrRows = 1000;

struct Sheet {
  std::string name;
  double page_width = 0, page_height = 0;
  int columns = 0, rows = 0;
  double label_width = 0, label_height = 0;
  double left = 0, top = 0;  // the first label's top-left corner
  double h_pitch = 0, v_pitch = 0;  // from one label's edge to the next one's
  SheetKind kind = SheetKind::kLabel;
  std::string description;

  int per_sheet() const { return columns * rows; }
};

// One sheet line: the name, ten numbers, the kind and a description.
// Empty with `error` set when the line is not one; a blank or "#" line is
// no sheet and no error.
std::optional<Sheet> ParseSheetLine(std::string_view line, std::string& error);
// The line that ParseSheetLine reads back as the same sheet.
std::string SheetLine(const Sheet& sheet);

// What makes a sheet unusable ("" when none): a length that is not a
// finite number in range, no labels or too many, a label wider than its
// pitch, labels past the page's edge.
std::string SheetProblem(const Sheet& sheet);

// The sheets built into the program, in catalogue order.
const std::vector<Sheet>& Catalogue();

// The sheet of that name (case does not matter) among `sheets`.
const Sheet* FindSheet(const std::vector<Sheet>& sheets, std::string_view name);

}  // namespace zant::sheets

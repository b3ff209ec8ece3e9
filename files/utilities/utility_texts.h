// The fixed texts and field places of the three file utilities.
#pragma once

#include <string_view>

namespace zant::files {

// A label and its input field. width is how many characters the field takes, so each field ends at
// col + width, for example 39 + 25 = 64 for the copy source.
struct FieldPlace {
  std::string_view label;
  int row = 0;
  int col = 0;  // where the field starts; the label is at column 14
  int width = 0;
};

// The texts of one utility, shown in its heading and strip, its input fields and its failure or
// success line.
struct UtilityTexts {
  std::string_view heading;
  std::string_view strip;
  FieldPlace first;
  FieldPlace second;  // label empty: the function has no second field
  std::string_view failure;
  std::string_view success;
};

// In each utility, col is kLabelCol plus the label length. Copy: 14 + 25 = 39. Delete: 14 + 13 =
// 27. Rename: 14 + 18 = 32.
inline constexpr UtilityTexts kCopyTexts{
    "COPYING OF FILES", " Copying Of Files ",
    {"File To Be Copied......: ", 16, 39, 25}, {"Destination (Path Only): ", 17, 39, 25},
    " COPY ROUTINE WAS NOT SUCCESSFUL ", " File Has Been Copied: "};
// Its one field sits on row 17 because kDeleteLineRow, row 15, holds kDeleteLine.
inline constexpr UtilityTexts kDeleteTexts{
    "DELETE A FILE", " Erasing Files ", {"Path & Name: ", 17, 27, 38}, {},
    " FILE DELETION WAS NOT SUCCESSFUL ", " File Has Been Deleted: "};
inline constexpr UtilityTexts kRenameTexts{
    "RENAME A FILE", " Renaming Files ",
    {"File Path & Name: ", 16, 32, 35}, {"New Path & Name.: ", 17, 32, 35},
    " FILE RENAMING WAS NOT SUCCESSFUL ", " File Has Been Renamed: "};

inline constexpr std::string_view kDeleteLine = "Enter Full Path/Name Of File To Be Deleted";
inline constexpr std::string_view kDeleteQuestion = " DELETE ABOVE FILE? (Y/N): ";
inline constexpr std::string_view kPickHint = "   F2 = Easy File Selection   ";
inline constexpr std::string_view kDirectoryHint = "  F2 = Directory Of Files  ";
inline constexpr std::string_view kPickTitle = "Choose File - \x12 <enter>";

inline constexpr int kLabelCol = 14;
inline constexpr int kHeadingRow = 14;
inline constexpr int kDeleteLineRow = 15;
inline constexpr int kHintRow = 25;
inline constexpr int kMenuRow = 20;
inline constexpr int kMenuCol = 55;

}  // namespace zant::files

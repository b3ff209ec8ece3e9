// The user's sheet settings, a small text file: sheets of their own (the
// catalogue's line form after "sheet"), a calibration offset per sheet
// ("offset NAME DX DY", millimetres right and down) and the sheet to use
// when none is named ("default NAME"), and the form of the print menu's
// print files ("print-files pdf", or "print-files prn" as by default).
// Lines starting with "#" are notes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/geometry.h"
#include "sheets/sheet.h"

namespace zant::sheets {

inline constexpr std::string_view kSettingsFileName = "sheets.conf";

struct Settings {
  std::vector<Sheet> sheets;  // the user's own
  std::map<std::string, Offset> offsets;  // by sheet name, lower case
  std::map<std::string, int> offset_lines;  // where each offset was read
  std::string default_sheet;
  bool pdf_print_files = false;  // LABEL.PDF ... in place of LABEL.PRN ...
  // "line N: what is wrong", one for each line that was left out.
  std::vector<std::string> problems;
};

Settings ParseSettings(std::string_view text);

// `text` with the offset of `sheet_name` set to `offset`: its line replaced
// in place, or one added; every other line kept as it was.
std::string WithOffset(std::string_view text, std::string_view sheet_name, Offset offset);

// The offset saved for a sheet (none: zero).
Offset OffsetOf(const Settings& settings, std::string_view sheet_name);

// The folder of the settings: $XDG_CONFIG_HOME/zant, else $HOME/.config/zant
// (empty when neither is set). Arguments are the variables' values or null.
std::string SettingsFolder(const char* xdg_config_home, const char* home);

// The catalogue followed by the user's sheets; a user's sheet of a
// catalogue name takes the catalogue's place.
std::vector<Sheet> AllSheets(const Settings& settings);

// The sheet named, or the default: the settings' default, else the
// catalogue's 3x10 sheet on US Letter paper and its 3x7 on anything else.
const Sheet* ChooseSheet(const std::vector<Sheet>& sheets, const Settings& settings, std::string_view name,
                         std::string_view paper_name);

// "DX,DY" in millimetres, a point in a number and a comma between the
// two: "" or why the text is not an offset. Two whole numbers of which the
// second is not zero ("1,5") may be one number with a decimal comma, and
// are refused with a hint; so are numbers that are not finite or lie
// beyond kLargestOffsetMm.
std::string ParseOffset(std::string_view text, Offset& offset);

// "1.50,-0.75"
std::string OffsetText(Offset offset);

}  // namespace zant::sheets

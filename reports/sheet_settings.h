// The user's sheet settings as the reports and the command line read them,
// and the sheets they choose by default.
#pragma once

#include <string>
#include <vector>

#include "host/dos.h"
#include "sheets/settings.h"
#include "sheets/sheet.h"

namespace zant::reports {

// The settings file: where it is, its text ("" when there is none) and
// what it says.
struct SheetSettingsFile {
  std::string folder, path, text;
  sheets::Settings settings;
};

// From $XDG_CONFIG_HOME/zant (else ~/.config/zant); a file that is missing
// or cannot be read gives the built-in settings.
SheetSettingsFile ReadSheetSettings(host::Dos& dos);

// The first bad line of the file as "PATH: line N: what is wrong", or "".
// A run stops on it before anything is written or counted: a sheet or an
// offset left out could put every label in the wrong place.
std::string SettingsProblem(const SheetSettingsFile& file);

// The saved offset of `sheet` as "PATH: line N: why it cannot be used", or
// "" when it keeps every label's text on the page (or none is saved).
std::string SavedOffsetProblem(const SheetSettingsFile& file, const sheets::Sheet& sheet);

// The card stock for the system's paper: index cards (3" x 5") or Rolodex
// cards. Null only when a user's sheet took a catalogue name away.
const sheets::Sheet* DefaultCardSheet(const std::vector<sheets::Sheet>& sheets, const std::string& paper_name,
                                      bool index_cards);

}  // namespace zant::reports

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

// The card stock for the system's paper: index cards (3" x 5") or Rolodex
// cards. Null only when a user's sheet took a catalogue name away.
const sheets::Sheet* DefaultCardSheet(const std::vector<sheets::Sheet>& sheets, const std::string& paper_name,
                                      bool index_cards);

}  // namespace zant::reports

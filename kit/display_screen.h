// The thirteen display screens of the screens file, named by what they
// show, and the one way to put one on the display.
#pragma once

#include "kit/console.h"

namespace zant::kit {

enum class Screen : int {
  kMainMenu = 1,
  kPopUpWindow = 2,    // rows 6-21, columns 17-65
  kRecordsMenu = 3,
  kRecordForm = 4,     // also the frame of the report dialogues
  kPrintMenu = 5,
  kRecordWindow = 6,   // rows 4-15, columns 8-78
  kPromptStrip = 7,    // rows 19-21, columns 16-66
  kWorkFilePrompt = 8,
  kExistingWorkFile = 9,
  kNewWorkFile = 10,
  kFileUtilities = 11,
  kEntryFormHelp = 12,
  kTitle = 13,
};

// Nothing happens where no screens are installed (tests of plain layouts).
inline void ShowDisplayScreen(Console& con, Screen screen) {
  if (con.show_screen) con.show_screen(static_cast<int>(screen));
}

}  // namespace zant::kit

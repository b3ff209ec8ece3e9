// What every whole-program run on the memory PC needs: a current directory
// put back however the run ends, the date and time setting refused, and the
// built screens file loaded with the status line installed.
#pragma once

#include <filesystem>
#include <string>

#include "screens/display_screens.h"
#include "shell/loop/program.h"

namespace zant::robustness {

// Puts the current directory back however the run ends.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& to);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

shell::ClockApplied RefuseClock(const host::DateTime&);

// Loads `screens_file` into `screens` and installs the screens on the app's
// console; `screens` must outlive the run.
shell::ScreenLoader LoadBuiltScreens(const std::string& screens_file, screens::DisplayScreens& screens);

}  // namespace zant::robustness

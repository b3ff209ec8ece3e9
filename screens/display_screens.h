// The thirteen display screens in memory, still compressed, and showing
// them with their live parts (date, clock, status line, version text).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/console.h"
#include "screens/codec.h"
#include "screens/screen_table.h"

namespace zant::screens {

inline constexpr char kVersionText[] = "Version 1.4";
inline constexpr char kTitleVersionLine[] = "Z.A.N.T. Version 1.4";

// Screens expanded once they are first shown. The stores do not change
// once loaded, so every console they are installed on (the key fuzzer makes
// one for every run) shares one expansion of each.
using ExpandedScreens = std::array<std::unique_ptr<const ScreenImage>, kScreenCount>;

struct DisplayScreens {
  std::array<std::vector<uint8_t>, kScreenCount> stores;
  std::shared_ptr<ExpandedScreens> expanded = std::make_shared<ExpandedScreens>();
  // Gives a store back (the title screen is shown once per run).
  void Release(int n) { stores[static_cast<size_t>(n - 1)] = {}; }
};

// What the status line of the record screens shows; the shell supplies it.
struct StatusFacts {
  std::string file_name;     // FileName
  int32_t record_count = 0;  // records in the file, the header included
};
using StatusSource = std::function<StatusFacts()>;

enum class LoadStatus {
  kOk,
  kFailed,  // the message was shown; the program must end now
};

// Where the screens file is looked for, in order: beside the executable (a
// build folder), the data directory of an installation in the executable's
// own prefix (wherever it was moved), then the configured data directory.
std::vector<std::string> ScreensFileCandidates(const std::optional<std::string>& executable_dir);
std::vector<std::string> ScreensFileCandidates();

// Reads the screens file (read-only) from the first candidate that exists,
// writes the version text into the main menu and keeps all thirteen. A
// missing, unreadable or short file shows the failure message, waits for a
// key and leaves a cleared light-grey screen.
LoadStatus LoadScreens(kit::Console& con, std::span<const std::string> candidates, DisplayScreens& screens);

// Shows screen n with its live parts. A released or empty store shows nothing.
void ShowScreen(kit::Console& con, const DisplayScreens& screens, const StatusSource& status, int n);
// The same from screen n already expanded.
void ShowExpandedScreen(kit::Console& con, const ScreenImage& image, const StatusSource& status, int n);

// Makes con.show_screen show these screens (the kit's PromptLine needs it).
// The screens and the status source must outlive the console's use of them.
void InstallShowScreen(kit::Console& con, const DisplayScreens& screens, StatusSource status);

// The clock of the title bar (row 2, 12-hour, no seconds, every 9 ticks,
// black on light grey) at column col, stopped first if it runs elsewhere.
void StartBarClock(kit::Console& con, int col);

// "ADDRESS.LST = 11 Records" and its column on row 23.
std::string StatusLineText(const StatusFacts& facts);
int StatusLineColumn(int length);

}  // namespace zant::screens

/*
 * Puts display screens on the console. A screen's stored compressed bytes are expanded into a full
 * image, and ShowExpandedScreen draws it by kind. Windows go into their own rectangle. Full
 * screens are copied whole, and some get extras: the date, the status line, the bar clock, a wait
 * for a key, or the version line. InstallShowScreen sets the console's show_screen callback so
 * that each expanded image is kept for reuse, except the title screen's.
 */
#include <algorithm>
#include <array>
#include <memory>

#include "data/dates.h"
#include "host/rounding.h"
#include "screens/codec.h"
#include "screens/display_screens.h"

namespace zant::screens {
namespace {

constexpr uint8_t kBarAttr = kit::kAttrBlackOnGrey;
// Shown once and then released: never kept expanded.
constexpr int kTitleScreen = 13;

void WriteToday(kit::Console& con, int col) {
  if (con.pc.time) kit::VideoWrite(con, data::TodayText(*con.pc.time), 2, col, kBarAttr);
}

void ShowStatusLine(kit::Console& con, const StatusSource& status) {
  WriteToday(con, 2);
  // Five blanks over columns 72 to 76 clear the bar before the clock is restarted from column 73.
  kit::VideoWrite(con, "     ", 2, 72, kBarAttr);
  if (status) {
    const std::string line = StatusLineText(status());
    // The line is centred on row 23; a 24-character line starts at column 29.
    kit::VideoWrite(con, line, 23, StatusLineColumn(static_cast<int>(line.size())), kit::kAttrGreyOnBlue);
  }
  StartBarClock(con, 73);
}

void CopyWhole(kit::Console& con, const ScreenImage& image) {
  kit::RestoreRegion(con, image, 1, 1, host::kRows, host::kCols);
}

}  // namespace

// The count shown is one less than record_count, e.g. 12 gives "ADDRESS.LST = 11 Records".
std::string StatusLineText(const StatusFacts& facts) {
  // An empty file would read "-1 Records"; no addresses is 0.
  const int32_t addresses = std::max<int32_t>(facts.record_count - 1, 0);
  return facts.file_name + " = " + std::to_string(addresses) + " Records";
}

// Halves the spare columns with ties going to even, then adds one. Length 23 leaves 57, whose half
// 28.5 goes to 28, so column 29. A length over 80 would give less than 1 and is held at 1.
int StatusLineColumn(int length) {
  return std::max(host::HalfToEven(80 - length, 2) + 1, 1);
}

void ShowScreen(kit::Console& con, const DisplayScreens& screens, const StatusSource& status, int n) {
  if (n < 1 || n > kScreenCount) return;
  const std::vector<uint8_t>& store = screens.stores[static_cast<size_t>(n - 1)];
  // An empty store, such as a released screen's, shows nothing.
  if (store.empty()) return;
  ScreenImage image;
  ExpandScreen(store, image);
  ShowExpandedScreen(con, image, status, n);
}

void ShowExpandedScreen(kit::Console& con, const ScreenImage& image, const StatusSource& status, int n) {
  const ScreenLayout& layout = LayoutOf(n);

  if (layout.IsWindow()) {
    // Only the window's first rows x cols cells are copied, e.g. screen 2's 16 x 49 = 784 cells
    // into rows 6-21, columns 17-65.
    const auto cells = static_cast<size_t>(layout.rows * layout.cols);
    kit::RestoreRegion(con, std::span<const host::Cell>(image.data(), cells), layout.top, layout.left,
                       layout.top + layout.rows - 1, layout.left + layout.cols - 1);
    // Screen 6 also redraws the date, the status line and the bar clock outside its rectangle.
    if (n == 6) ShowStatusLine(con, status);
    return;
  }
  switch (n) {
    case 1:
      CopyWhole(con, image);
      WriteToday(con, 4);
      // On the main menu the date sits at column 4, and four blanks over columns 69-72 clear room
      // for the clock at column 71.
      kit::VideoWrite(con, "    ", 2, 69, kBarAttr);
      StartBarClock(con, 71);
      break;
    case 4:
      CopyWhole(con, image);
      ShowStatusLine(con, status);
      break;
    case 12: {
      // Help over whatever is on the display, which comes back afterwards.
      const std::vector<host::Cell> saved = kit::SaveRegion(con, 1, 1, host::kRows, host::kCols);
      CopyWhole(con, image);
      kit::ShowCursor(con, false);
      kit::WaitKey(con);
      kit::ShowCursor(con, true);
      // The saved cells go back as they were, so the help needs no record of which screen lay
      // beneath it.
      kit::RestoreRegion(con, saved, 1, 1, host::kRows, host::kCols);
      break;
    }
    case 13: {
      // The version line is written into a copy, so the image passed in stays unchanged.
      ScreenImage titled = image;
      kit::BufferWrite(titled, kTitleVersionLine, 16, 4, kBarAttr);
      CopyWhole(con, titled);
      break;
    }
    default:
      CopyWhole(con, image);
  }
}

void InstallShowScreen(kit::Console& con, const DisplayScreens& screens, StatusSource status) {
  // A report shows the record window for every record it prints: each
  // screen is expanded once and kept.
  con.show_screen = [&con, &screens, status = std::move(status)](int n) {
    // The title screen and out-of-range numbers go through ShowScreen, which expands afresh and
    // keeps nothing.
    if (n < 1 || n > kScreenCount || n == kTitleScreen) {
      ShowScreen(con, screens, status, n);
      return;
    }
    std::unique_ptr<const ScreenImage>& image = (*screens.expanded)[static_cast<size_t>(n - 1)];
    // The first show of a screen expands it into screens.expanded; later shows reuse that image.
    if (!image) {
      const std::vector<uint8_t>& store = screens.stores[static_cast<size_t>(n - 1)];
      if (store.empty()) return;
      auto expanded = std::make_unique<ScreenImage>();
      ExpandScreen(store, *expanded);
      image = std::move(expanded);
    }
    ShowExpandedScreen(con, *image, status, n);
  };
}

void StartBarClock(kit::Console& con, int col) {
  // The clock is switched off before the new settings go in, and switched on again after.
  kit::ClockSwitch(con, false);
  kit::ClockSettings clock;
  clock.hours24 = false;
  clock.seconds = false;
  clock.interval = 9;
  clock.row = 2;
  clock.col = col;
  clock.attr = kBarAttr;
  kit::ClockSetup(con, clock);
  kit::ClockSwitch(con, true);
}

}  // namespace zant::screens

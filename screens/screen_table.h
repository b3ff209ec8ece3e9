// The thirteen display screens: their fixed compressed lengths in the
// screens file, their memory stores, and which of them are windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zant::screens {

inline constexpr int kScreenCount = 13;
inline constexpr size_t kScreensFileLength = 9833;
inline constexpr char kScreensFileName[] = "ZANT.OVL";

struct ScreenLayout {
  int number = 0;
  size_t file_length = 0;   // bytes in the screens file
  size_t file_offset = 0;
  size_t store_length = 0;  // bytes kept in memory
  // Where the screen goes on the display. A full screen is rows 1-25,
  // columns 1-80; a window is packed row after row at the image's start.
  int top = 1, left = 1, rows = 25, cols = 80;
  bool IsWindow() const { return rows != 25 || cols != 80; }
};

inline constexpr std::array<ScreenLayout, kScreenCount> kScreenLayouts = {{
    {1, 991, 0, 1600},
    {2, 310, 991, 310, 6, 17, 16, 49},
    {3, 671, 1301, 672},
    {4, 774, 1972, 774},
    {5, 713, 2746, 714},
    {6, 487, 3459, 488, 4, 8, 12, 71},
    {7, 68, 3946, 68, 19, 16, 3, 51},
    {8, 1243, 4014, 1244},
    {9, 659, 5257, 660},
    {10, 483, 5916, 484},
    {11, 622, 6399, 622},
    {12, 1751, 7021, 1752},
    {13, 1061, 8772, 1062},
}};

constexpr const ScreenLayout& LayoutOf(int n) { return kScreenLayouts[static_cast<size_t>(n - 1)]; }

}  // namespace zant::screens

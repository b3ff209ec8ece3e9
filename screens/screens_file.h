// Building "ZANT.OVL" from the screen sources and reading it back: each
// screen compressed and padded with zero bytes to its fixed length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screens/screen_source.h"
#include "screens/screen_table.h"

namespace zant::screens {

struct BuildResult {
  bool ok = false;
  std::string error;  // names the screen that is wrong
  std::vector<uint8_t> bytes;
};

// Sources in any order; every screen 1-13 exactly once, each of its size.
BuildResult BuildScreensFile(std::span<const ScreenSource> sources);

// Screen n's bytes inside a screens file of at least kScreensFileLength.
std::span<const uint8_t> ScreenBytes(std::span<const uint8_t> file, int n);

struct DecodeResult {
  bool ok = false;
  std::string error;
  ScreenSource source;
};

// Screen n as a source (the window part only for window screens).
DecodeResult DecodeScreen(int n, std::span<const uint8_t> stream);

}  // namespace zant::screens

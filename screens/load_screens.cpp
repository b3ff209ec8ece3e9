#include <filesystem>
#include <fstream>

#include "host/system.h"
#include "screens/codec.h"
#include "screens/display_screens.h"
#include "screens/screens_file.h"

#ifndef ZANT_DATADIR
#define ZANT_DATADIR "/usr/local/share/zant"
#endif
#ifndef ZANT_DATADIR_FROM_BINDIR
#define ZANT_DATADIR_FROM_BINDIR "../share/zant"
#endif

namespace zant::screens {
namespace {

constexpr int kFailTop = 15, kFailLeft = 17, kFailBottom = 24, kFailRight = 63;

void ShowLoadFailure(kit::Console& con) {
  kit::WarningTone(con);
  kit::DrawBox(con, kFailTop, kFailLeft, kFailBottom, kFailRight, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  kit::PrintCentred(con, std::string(" MISSING OR CORRUPT FILE - \"") + kScreensFileName + "\" ", 17, kit::kAttrYellow);
  kit::PrintCentred(con, " (Unable To Load Display Screens) ", 18, kit::kAttrGrey);
  kit::HitAnyKeyBox(con, 21);
  // Leave the terminal as plain light grey on black for the end.
  con.console_attr = kit::kAttrGrey;
  con.pc.video.cells().fill(host::Cell{' ', kit::kAttrGrey});
  kit::SetCursor(con, 1, 1);
  con.pc.Present();
}

// The whole file, or nothing when no candidate can be opened. Opened for
// reading only, so a read-only installation works.
std::optional<std::vector<uint8_t>> ReadScreensFile(std::span<const std::string> candidates) {
  for (const std::string& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::vector<uint8_t> bytes(kScreensFileLength);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ScreensFileCandidates(const std::optional<std::string>& executable_dir) {
  std::vector<std::string> paths;
  if (executable_dir) {
    paths.push_back(*executable_dir + "/" + kScreensFileName);
    const std::filesystem::path installed =
        std::filesystem::path(*executable_dir) / ZANT_DATADIR_FROM_BINDIR / kScreensFileName;
    paths.push_back(installed.lexically_normal().string());
  }
  paths.push_back(std::string(ZANT_DATADIR) + "/" + kScreensFileName);
  return paths;
}

std::vector<std::string> ScreensFileCandidates() { return ScreensFileCandidates(host::ExecutableDirectory()); }

LoadStatus LoadScreens(kit::Console& con, std::span<const std::string> candidates, DisplayScreens& screens) {
  const std::optional<std::vector<uint8_t>> file = ReadScreensFile(candidates);
  if (!file || file->size() < kScreensFileLength) {
    ShowLoadFailure(con);
    return LoadStatus::kFailed;
  }
  for (const ScreenLayout& layout : kScreenLayouts) {
    const std::span<const uint8_t> bytes = ScreenBytes(*file, layout.number);
    screens.stores[static_cast<size_t>(layout.number - 1)].assign(bytes.begin(), bytes.end());
  }
  // The version text lives in the program, not in the file: write it into
  // the main menu once and keep that screen compressed again.
  ScreenImage image;
  ExpandScreen(screens.stores[0], image);
  kit::BufferWrite(image, kVersionText, 2, 51, kit::MakeAttr(0, 7));
  screens.stores[0] = CompressScreen(image);
  // Expansions of what was loaded before are no longer these screens.
  screens.expanded = std::make_shared<ExpandedScreens>();
  return LoadStatus::kOk;
}

}  // namespace zant::screens

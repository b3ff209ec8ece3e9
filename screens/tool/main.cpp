// zant-screens: compiles the screen sources into "ZANT.OVL", turns a screens
// file back into sources, and draws HTML pictures of the screens.
//
//   zant-screens compile OUT.OVL SOURCE...
//   zant-screens decompile ZANT.OVL OUTDIR
//   zant-screens html ZANT.OVL OUTDIR
//   zant-screens sizes SOURCE...     how full each screen's place is
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "screens/codec.h"
#include "screens/screens_file.h"
#include "screens/tool/html_page.h"
#include "screens/tool/screen_names.h"

namespace fs = std::filesystem;
using namespace zant::screens;

namespace {

// Reads the whole file as bytes and returns false only when the file cannot be opened.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  text = buf.str();
  return true;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text;
  if (!ReadText(path, text)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

// Truncates any existing file. The result is the stream's state after writing, so a failure to
// open and a failure to write both give false.
bool WriteFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Parses each input in order and stops at the first one that cannot be read or parsed, printing
// which file and why. sources keeps the screens parsed before it.
bool ParseAll(const std::vector<std::string>& inputs, std::vector<ScreenSource>& sources) {
  for (const std::string& path : inputs) {
    std::string text;
    if (!ReadText(path, text)) {
      std::fprintf(stderr, "zant-screens: cannot read %s\n", path.c_str());
      return false;
    }
    ParseResult parsed = ParseScreenSource(text);
    if (!parsed.ok) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), parsed.error.c_str());
      return false;
    }
    sources.push_back(std::move(parsed.source));
  }
  return true;
}

// Prints each screen's compressed size against its file_length, in the order the sources were
// given, without building the file. A screen that overflows is therefore shown rather than
// refused.
int Sizes(const std::vector<std::string>& inputs) {
  std::vector<ScreenSource> sources;
  if (!ParseAll(inputs, sources)) return 1;
  for (const ScreenSource& s : sources) {
    const std::vector<zant::host::Cell> image = ImageOf(s);
    // ImageOf yields the screen's full display image as a vector, which is viewed here as a
    // fixed-size span of kCells cells for CompressScreen.
    const size_t size = CompressScreen(std::span<const zant::host::Cell, zant::host::kCells>(image.data(), image.size())).size();
    std::printf("screen %2d: %4zu of %4zu bytes\n", s.number, size, LayoutOf(s.number).file_length);
  }
  return 0;
}

// Nothing is written when parsing or building fails; the build's message names the screen at
// fault.
int Compile(const std::string& out_path, const std::vector<std::string>& inputs) {
  std::vector<ScreenSource> sources;
  if (!ParseAll(inputs, sources)) return 1;
  const BuildResult built = BuildScreensFile(sources);
  if (!built.ok) {
    std::fprintf(stderr, "zant-screens: %s\n", built.error.c_str());
    return 1;
  }
  if (!WriteFile(out_path, built.bytes.data(), built.bytes.size())) {
    std::fprintf(stderr, "zant-screens: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}

// Refuses files shorter than a screens file; longer files pass this check.
bool LoadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  if (!ReadBytes(path, bytes)) {
    std::fprintf(stderr, "zant-screens: cannot read %s\n", path.c_str());
    return false;
  }
  if (bytes.size() < kScreensFileLength) {
    std::fprintf(stderr, "zant-screens: %s holds %zu bytes, a screens file %zu\n", path.c_str(), bytes.size(),
                 kScreensFileLength);
    return false;
  }
  return true;
}

// Writes one source file per screen, named by SourceFileName. It stops at the first screen that
// does not decode or cannot be written, and the files already written stay in place.
int Decompile(const std::string& in_path, const fs::path& out_dir) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(in_path, bytes)) return 1;
  fs::create_directories(out_dir);
  for (int n = 1; n <= kScreenCount; ++n) {
    const DecodeResult decoded = DecodeScreen(n, ScreenBytes(bytes, n));
    if (!decoded.ok) {
      std::fprintf(stderr, "zant-screens: %s\n", decoded.error.c_str());
      return 1;
    }
    const std::string text = FormatScreenSource(decoded.source);
    if (!WriteFile(out_dir / SourceFileName(n), text.data(), text.size())) return 1;
  }
  return 0;
}

// Builds a single index.html that holds every screen under its own heading. For a window with top
// 4 and 12 rows, the heading adds "at rows 4-15".
int Html(const std::string& in_path, const fs::path& out_dir) {
  std::vector<uint8_t> bytes;
  if (!LoadFile(in_path, bytes)) return 1;
  fs::create_directories(out_dir);
  std::string index = "<h1>ZANT.OVL: the thirteen display screens</h1>\n";
  for (int n = 1; n <= kScreenCount; ++n) {
    const DecodeResult decoded = DecodeScreen(n, ScreenBytes(bytes, n));
    if (!decoded.ok) {
      std::fprintf(stderr, "zant-screens: %s\n", decoded.error.c_str());
      return 1;
    }
    const ScreenLayout& layout = LayoutOf(n);
    char caption[160];
    std::snprintf(caption, sizeof caption, "Screen %d (%s)%s", n, kScreenSlugs[static_cast<size_t>(n - 1)],
                  layout.IsWindow() ? ", a window" : "");
    char where[160] = "";
    if (layout.IsWindow()) {
      std::snprintf(where, sizeof where, " at rows %d-%d, columns %d-%d", layout.top, layout.top + layout.rows - 1,
                    layout.left, layout.left + layout.cols - 1);
    }
    // One page holds them all, each under an anchor (#screen-01 ...), so a
    // reviewer sees the designs side by side and the pictures exist once.
    const std::string anchor = "screen-" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    // For n of 6 the anchor is "screen-06", and the heading carries it as its id.
    index += "<h2 id=\"" + anchor + "\">" + caption + where + "</h2>\n" + ScreenTable(decoded.source);
  }
  const std::string page = HtmlPage("ZANT.OVL", index);
  return WriteFile(out_dir / "index.html", page.data(), page.size()) ? 0 : 1;
}

}  // namespace

// compile and sizes take any number of sources after their first argument, while the two
// file-reading commands need exactly two. Anything else prints the usage and returns 2; a failed
// command returns 1.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "compile") {
    // An output path with no sources still reaches BuildScreensFile, which then judges the empty
    // set.
    return Compile(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (args.size() >= 2 && args[0] == "sizes") return Sizes(std::vector<std::string>(args.begin() + 1, args.end()));
  if (args.size() == 3 && args[0] == "decompile") return Decompile(args[1], args[2]);
  if (args.size() == 3 && args[0] == "html") return Html(args[1], args[2]);
  std::fprintf(stderr,
               "usage: zant-screens compile OUT.OVL SOURCE...\n"
               "       zant-screens decompile ZANT.OVL OUTDIR\n"
               "       zant-screens html ZANT.OVL OUTDIR\n"
               "       zant-screens sizes SOURCE...\n");
  return 2;
}

/*
 * Turns the thirteen screen sources into the fixed-length screens file, and reads single screens
 * back out of it. BuildScreensFile first files each source under its number. It then walks the
 * layout table in order, so the output follows file offsets whatever order the sources arrive in.
 * Each screen's full image is compressed, checked against its place and zero-padded to fill it.
 * ScreenBytes cuts one screen's place out of a loaded file, and DecodeScreen expands such bytes
 * back into a source.
 */
#include "screens/screens_file.h"

#include "screens/codec.h"

namespace zant::screens {

BuildResult BuildScreensFile(std::span<const ScreenSource> sources) {
  BuildResult result;
  // Pointers into the caller's span, null until a source claims the number; a slot still null in
  // the second loop means that screen was never given.
  std::array<const ScreenSource*, kScreenCount> by_number{};
  for (const ScreenSource& s : sources) {
    if (s.number < 1 || s.number > kScreenCount) {
      result.error = "screen " + std::to_string(s.number) + ": no such screen (1 to 13)";
      return result;
    }
    auto& slot = by_number[static_cast<size_t>(s.number - 1)];
    if (slot) {
      result.error = "screen " + std::to_string(s.number) + ": given twice";
      return result;
    }
    slot = &s;
  }
  result.bytes.reserve(kScreensFileLength);
  for (const ScreenLayout& layout : kScreenLayouts) {
    const ScreenSource* s = by_number[static_cast<size_t>(layout.number - 1)];
    const std::string name = "screen " + std::to_string(layout.number);
    if (!s) {
      result.error = name + ": missing";
      return result;
    }
    if (s->rows != layout.rows || s->cols != layout.cols) {
      result.error = name + ": size " + std::to_string(s->rows) + "x" + std::to_string(s->cols) + ", must be " +
                     std::to_string(layout.rows) + "x" + std::to_string(layout.cols);
      return result;
    }
    const std::vector<host::Cell> image = ImageOf(*s);
    const std::vector<uint8_t> coded = CompressScreen(std::span<const host::Cell, host::kCells>(image.data(), host::kCells));
    // The overflow is reported as a count: a screen coding to 320 bytes in screen 2's 310-byte
    // place is 10 bytes too many.
    if (coded.size() > layout.file_length) {
      result.error = name + ": compresses to " + std::to_string(coded.size()) + " bytes, its place holds " +
                     std::to_string(layout.file_length) + "; simplify the design (" +
                     std::to_string(coded.size() - layout.file_length) + " bytes too many)";
      return result;
    }
    result.bytes.insert(result.bytes.end(), coded.begin(), coded.end());
    // Padding up to offset plus length puts the next screen at its own offset. This holds because
    // the table's places are contiguous: 0 + 991 = 991, 991 + 310 = 1301, and the last ends at
    // 8772 + 1061 = 9833, the file length.
    result.bytes.resize(layout.file_offset + layout.file_length, 0);
  }
  result.ok = true;
  return result;
}

std::span<const uint8_t> ScreenBytes(std::span<const uint8_t> file, int n) {
  const ScreenLayout& layout = LayoutOf(n);
  // A file too short for this screen's place yields an empty span rather than a partial one.
  if (file.size() < layout.file_offset + layout.file_length) return {};
  return file.subspan(layout.file_offset, layout.file_length);
}

DecodeResult DecodeScreen(int n, std::span<const uint8_t> stream) {
  DecodeResult result;
  const ScreenLayout& layout = LayoutOf(n);
  ScreenImage image;
  const ExpandResult expanded = ExpandScreen(stream, image);
  if (expanded.status != ExpandStatus::kOk) {
    result.error = "screen " + std::to_string(n) + ": the data ends before the screen is complete";
    return result;
  }
  ScreenSource& s = result.source;
  s.number = n;
  s.rows = layout.rows;
  s.cols = layout.cols;
  // Only the window part is kept, e.g. 3 x 51 = 153 cells for screen 7; the rest of the 2000-cell
  // image is dropped.
  s.cells.assign(image.begin(), image.begin() + layout.rows * layout.cols);
  result.ok = true;
  return result;
}

}  // namespace zant::screens

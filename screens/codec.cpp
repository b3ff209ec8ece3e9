/*
 * Run-length codes a screen image as two planes, every character byte and then every attribute
 * byte, and decodes such a stream back into cells. CompressPlane writes each new byte plainly and
 * counts its copies, and FlushRepeats turns a finished count into an escape pair or plain bytes.
 * ExpandPlane reverses this one plane at a time, and both planes share one stream position.
 */
#include "screens/codec.h"

namespace zant::screens {
namespace {

constexpr uint8_t kEscape = 0xFF;
constexpr int kLongestRepeat = 255;

void PutPlain(std::vector<uint8_t>& out, uint8_t b) {
  out.push_back(b);
  // An FFh data byte is followed by 00h, so the decoder cannot take it for the start of a repeat
  // pair.
  if (b == kEscape) out.push_back(0);
}

void FlushRepeats(std::vector<uint8_t>& out, uint8_t previous, int& repeats) {
  if (repeats >= 3) {
    out.push_back(kEscape);
    out.push_back(static_cast<uint8_t>(repeats));
  } else {
    // One or two copies cost no more written plainly.
    for (int i = 0; i < repeats; ++i) PutPlain(out, previous);
  }
  repeats = 0;
}

template <typename ByteOf>
void CompressPlane(std::span<const host::Cell, host::kCells> image, ByteOf byte_of, std::vector<uint8_t>& out) {
  bool have_previous = false;
  uint8_t previous = 0;
  int repeats = 0;
  for (const host::Cell& cell : image) {
    const uint8_t b = byte_of(cell);
    if (have_previous && b == previous) {
      // A count must fit in one byte, so at 255 copies the run is written as FFh FFh and counting
      // starts again. A run of 256 equal bytes becomes one plain byte, then FFh FFh.
      if (++repeats == kLongestRepeat) {
        out.push_back(kEscape);
        out.push_back(kEscape);
        repeats = 0;
      }
      continue;
    }
    // For example, 41h 41h 41h 41h 42h gives 41h, then FFh 03h here, then 42h.
    if (have_previous) FlushRepeats(out, previous, repeats);
    PutPlain(out, b);
    previous = b;
    have_previous = true;
  }
  if (repeats > 0) FlushRepeats(out, previous, repeats);
}

// Decodes one plane from stream[pos...] into plane; false when the stream
// ran out before the plane was full.
bool ExpandPlane(std::span<const uint8_t> stream, size_t& pos, std::array<uint8_t, kPlaneBytes>& plane) {
  size_t filled = 0;
  uint8_t last = 0;
  while (filled < kPlaneBytes) {
    if (pos >= stream.size()) return false;
    const uint8_t b = stream[pos++];
    if (b != kEscape) {
      plane[filled++] = last = b;
      continue;
    }
    if (pos >= stream.size()) return false;
    const uint8_t n = stream[pos++];
    if (n == 0) {
      plane[filled++] = last = kEscape;
      continue;
    }
    for (int i = 0; i < n && filled < kPlaneBytes; ++i) plane[filled++] = last;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> CompressScreen(std::span<const host::Cell, host::kCells> image) {
  std::vector<uint8_t> out;
  out.reserve(512);
  CompressPlane(image, [](const host::Cell& c) { return c.ch; }, out);
  CompressPlane(image, [](const host::Cell& c) { return c.attr; }, out);
  return out;
}

ExpandResult ExpandScreen(std::span<const uint8_t> stream, std::span<host::Cell, host::kCells> image) {
  std::array<uint8_t, kPlaneBytes> chars;
  std::array<uint8_t, kPlaneBytes> attrs;
  chars.fill(' ');
  attrs.fill(7);
  size_t pos = 0;
  const bool complete = ExpandPlane(stream, pos, chars) && ExpandPlane(stream, pos, attrs);
  for (size_t i = 0; i < kPlaneBytes; ++i) image[i] = host::Cell{chars[i], attrs[i]};
  return {complete ? ExpandStatus::kOk : ExpandStatus::kTruncated, pos};
}

}  // namespace zant::screens

// The two-plane run-length code of the display screens: a 2000-cell image
// is split into its character bytes and its attribute bytes, and each plane
// is coded on its own, because both are made of long runs.
//
//   b (not FFh)   one byte b
//   FFh 00h       one byte FFh
//   FFh n         n more copies of the byte decoded last
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/machine.h"

namespace zant::screens {

inline constexpr size_t kPlaneBytes = host::kCells;
using ScreenImage = std::array<host::Cell, host::kCells>;

// Codes a whole image, characters first, then attributes.
std::vector<uint8_t> CompressScreen(std::span<const host::Cell, host::kCells> image);

enum class ExpandStatus {
  kOk,         // both planes decoded to 2000 bytes each
  kTruncated,  // the stream ended first; the cells not reached are blanks in 7
};

struct ExpandResult {
  ExpandStatus status = ExpandStatus::kOk;
  size_t consumed = 0;  // stream bytes read
};

// Decodes one compressed screen. Never reads past the stream nor writes past
// the image: a repeat that would pass the end of a plane stops there, and a
// repeat before any plain byte repeats a zero byte.
ExpandResult ExpandScreen(std::span<const uint8_t> stream, std::span<host::Cell, host::kCells> image);

}  // namespace zant::screens

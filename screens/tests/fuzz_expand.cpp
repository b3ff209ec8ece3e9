// libFuzzer target: any byte stream must decode without leaving its bounds,
// and what it decodes to must survive a second trip through the codec.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "screens/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zant::screens::ScreenImage image;
  const auto r = zant::screens::ExpandScreen(std::span<const uint8_t>(data, size), image);
  if (r.consumed > size) std::abort();
  const auto coded = zant::screens::CompressScreen(image);
  zant::screens::ScreenImage again;
  if (zant::screens::ExpandScreen(coded, again).status != zant::screens::ExpandStatus::kOk || again != image) std::abort();
  return 0;
}

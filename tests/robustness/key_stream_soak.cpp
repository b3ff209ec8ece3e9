// Many long random key streams through the whole program; the first seed
// can be moved with ZANT_SOAK_FIRST_SEED to search new ground.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/robustness/key_stream.h"

namespace zant::robustness {
namespace {

TEST(KeyStreamSoak, ManySeeds) {
  const char* first_text = std::getenv("ZANT_SOAK_FIRST_SEED");
  const uint32_t first = first_text ? static_cast<uint32_t>(std::strtoul(first_text, nullptr, 10)) : 100000;
  for (uint32_t seed = first; seed < first + 300; ++seed) {
    const KeyStreamResult result = RunKeyStream(RandomKeyScript(seed, 3000), ZANT_SCREENS_FILE);
    ASSERT_EQ(result.problem, "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace zant::robustness

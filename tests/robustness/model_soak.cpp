// Many long sequences of user operations. ZANT_MODEL_SEEDS sets the seeds
// as "FIRST:COUNT" (default 200000:200), ZANT_MODEL_OPERATIONS the
// operations per seed (default 300). ZANT_MODEL_MIX=clean leaves out the
// scenarios of the faults known today; "clean+card", "clean+label",
// "clean+phones", "clean+open" or "clean+accents" adds one of them back.
// "grow" is the clean mix without toolbox jobs and print runs, so that
// lists grow large. ZANT_MODEL_TRACE prints every run's operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/robustness/user_ops.h"

namespace zant::robustness {
namespace {

uint32_t Number(const char* text, uint32_t otherwise) {
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

TEST(UserModelSoak, ManySeeds) {
  uint32_t first = 200000, count = 200;
  if (const char* seeds = std::getenv("ZANT_MODEL_SEEDS")) {
    const std::string text = seeds;
    const size_t colon = text.find(':');
    first = Number(text.substr(0, colon).c_str(), first);
    if (colon != std::string::npos) count = Number(text.substr(colon + 1).c_str(), count);
  }
  const int operations = static_cast<int>(Number(std::getenv("ZANT_MODEL_OPERATIONS"), 300));
  const std::string mix_text = std::getenv("ZANT_MODEL_MIX") ? std::getenv("ZANT_MODEL_MIX") : "";
  OperationMix mix = OperationMix::Full();
  if (mix_text.rfind("clean", 0) == 0) {
    mix = OperationMix::WithoutKnownFaults();
    const std::string added = mix_text.size() > 6 ? mix_text.substr(6) : "";
    mix.card_then_edit = added == "card";
    mix.label_then_edit = added == "label";
    mix.eight_character_phones = added == "phones";
    mix.quit_at_open_after_change = added == "open";
    mix.accented_first_letters = added == "accents";
  } else if (mix_text == "grow") {
    mix = OperationMix::WithoutKnownFaults();
    mix.toolbox_jobs = mix.print_runs = false;
  }
  long total = 0;
  int failed = 0;
  for (uint32_t seed = first; seed < first + count; ++seed) {
    const UserRunResult result = RunUserOperations(seed, operations, mix, ZANT_OVL_PATH);
    total += result.operations;
    if (std::getenv("ZANT_MODEL_TRACE")) {
      for (const std::string& line : result.history) std::printf("seed %u %s\n", seed, line.c_str());
    }
    if (!result.problem.empty()) {
      ++failed;
      ADD_FAILURE() << result.problem;
    }
    std::printf("seed %u: %d operations, %d program runs, %d records%s\n", seed, result.operations,
                result.program_runs, result.records, result.problem.empty() ? "" : ", FAILED");
    std::fflush(stdout);
  }
  std::printf("%ld operations over %u seeds, %d failed\n", total, count, failed);
}

}  // namespace
}  // namespace zant::robustness

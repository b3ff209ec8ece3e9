// Many long sequences of user operations. ZANT_MODEL_SEEDS sets the seeds
// as "FIRST:COUNT" (default 200000:100), ZANT_MODEL_OPERATIONS the
// operations per seed (default 300). ZANT_MODEL_MIX is "full" (the default)
// or "clean" (without the scenarios of the faults known today), followed by
// "+name" or "-name" for each scenario to turn on or off: card, label,
// phones, open, accents, blanks, toolbox, print; "clean-toolbox-print" lets
// lists grow large. ZANT_MODEL_TRACE prints every run's operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/robustness/user_ops.h"

namespace zant::robustness {
namespace {

uint32_t Number(const char* text, uint32_t otherwise) {
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

// "full" or "clean", then "+name" or "-name" to turn a scenario on or off.
bool MixOfText(const std::string& text, OperationMix& mix) {
  const std::map<std::string, bool OperationMix::*> names = {
      {"card", &OperationMix::card_then_edit},          {"label", &OperationMix::label_then_edit},
      {"phones", &OperationMix::eight_character_phones}, {"open", &OperationMix::quit_at_open_after_change},
      {"accents", &OperationMix::accented_first_letters}, {"blanks", &OperationMix::blank_first_letters},
      {"toolbox", &OperationMix::toolbox_jobs},          {"print", &OperationMix::print_runs}};
  size_t at = text.find_first_of("+-");
  const std::string base = text.substr(0, at);
  if (base == "full") mix = OperationMix::Full();
  else if (base == "clean") mix = OperationMix::WithoutKnownFaults();
  else return false;
  while (at != std::string::npos) {
    const size_t end = text.find_first_of("+-", at + 1);
    const auto name = names.find(text.substr(at + 1, end == std::string::npos ? end : end - at - 1));
    if (name == names.end()) return false;
    mix.*(name->second) = text[at] == '+';
    at = end;
  }
  return true;
}

TEST(UserModelSoak, ManySeeds) {
  uint32_t first = 200000, count = 100;
  if (const char* seeds = std::getenv("ZANT_MODEL_SEEDS")) {
    const std::string text = seeds;
    const size_t colon = text.find(':');
    first = Number(text.substr(0, colon).c_str(), first);
    if (colon != std::string::npos) count = Number(text.substr(colon + 1).c_str(), count);
  }
  const int operations = static_cast<int>(Number(std::getenv("ZANT_MODEL_OPERATIONS"), 300));
  const char* mix_text = std::getenv("ZANT_MODEL_MIX");
  OperationMix mix;
  if (!MixOfText(mix_text ? mix_text : "full", mix)) FAIL() << "unknown ZANT_MODEL_MIX " << mix_text;
  long total = 0;
  int failed = 0;
  for (uint32_t seed = first; seed < first + count; ++seed) {
    const UserRunResult result = RunUserOperations(seed, operations, mix, ZANT_SCREENS_FILE);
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

// The whole program driven by seeded sequences of user operations, every
// record of the list compared after each operation with what the user did.
#include <gtest/gtest.h>

#include "tests/robustness/user_ops.h"

namespace zant::robustness {
namespace {

void RunSeeds(uint32_t first, uint32_t seeds, int operations, const OperationMix& mix) {
  for (uint32_t seed = first; seed < first + seeds; ++seed) {
    const UserRunResult result = RunUserOperations(seed, operations, mix, ZANT_OVL_PATH);
    ASSERT_TRUE(result.problem.empty()) << result.problem;
    EXPECT_EQ(result.operations, operations) << "seed " << seed;
  }
}

TEST(UserModelTest, TheSameSeedDoesTheSame) {
  const UserRunResult a = RunUserOperations(5, 25, OperationMix::WithoutKnownFaults(), ZANT_OVL_PATH);
  const UserRunResult b = RunUserOperations(5, 25, OperationMix::WithoutKnownFaults(), ZANT_OVL_PATH);
  EXPECT_TRUE(a.problem.empty()) << a.problem;
  EXPECT_EQ(a.records, b.records);
  EXPECT_EQ(a.program_runs, b.program_runs);
  EXPECT_GT(a.records, 0);
}

TEST(UserModelTest, FullMixOfOperations) { RunSeeds(1, 30, 40, OperationMix::Full()); }

}  // namespace
}  // namespace zant::robustness

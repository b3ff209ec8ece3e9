// The whole program driven by seeded sequences of user operations, every
// record of the list compared after each operation with what the user did.
#include <gtest/gtest.h>

#include "tests/robustness/user_ops.h"

namespace zant::robustness {
namespace {

void RunSeeds(uint32_t first, uint32_t seeds, int operations, const OperationMix& mix) {
  for (uint32_t seed = first; seed < first + seeds; ++seed) {
    const UserRunResult result = RunUserOperations(seed, operations, mix, ZANT_SCREENS_FILE);
    ASSERT_TRUE(result.problem.empty()) << result.problem;
    EXPECT_EQ(result.operations, operations) << "seed " << seed;
  }
}

// The mix without the known-fault scenarios, and one of them added back.
OperationMix CleanMixWith(bool OperationMix::*scenario) {
  OperationMix mix = OperationMix::WithoutKnownFaults();
  mix.*scenario = true;
  return mix;
}

TEST(UserModelTest, TheSameSeedDoesTheSame) {
  const UserRunResult a = RunUserOperations(5, 25, OperationMix::WithoutKnownFaults(), ZANT_SCREENS_FILE);
  const UserRunResult b = RunUserOperations(5, 25, OperationMix::WithoutKnownFaults(), ZANT_SCREENS_FILE);
  EXPECT_TRUE(a.problem.empty()) << a.problem;
  EXPECT_EQ(a.records, b.records);
  EXPECT_EQ(a.program_runs, b.program_runs);
  EXPECT_GT(a.records, 0);
}

TEST(UserModelTest, EveryKindOfOperation) { RunSeeds(1, 16, 40, OperationMix::Full()); }

TEST(UserModelTest, RecordsWorkAndToolboxWithoutTheCardLabelPhoneOpenAndAccentScenarios) {
  RunSeeds(100, 8, 40, OperationMix::WithoutKnownFaults());
}

// One scenario at a time, on the mix without the others.
struct ScenarioCase {
  const char* name;
  bool OperationMix::*scenario;
};

void PrintTo(const ScenarioCase& c, std::ostream* out) { *out << c.name; }

class UserScenarioTest : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(UserScenarioTest, KeepsWhatTheUserSaved) { RunSeeds(1, 6, 30, CleanMixWith(GetParam().scenario)); }

INSTANTIATE_TEST_SUITE_P(
    Scenarios, UserScenarioTest,
    ::testing::Values(
        // Card from browse, then edit there: the card's lines must not reach the record.
        ScenarioCase{"CardThenEditFromBrowse", &OperationMix::card_then_edit},
        // Label from browse, then edit there: the label count and date stay.
        ScenarioCase{"LabelThenEditFromBrowse", &OperationMix::label_then_edit},
        // "12345678" and "555.0199" keep every digit.
        ScenarioCase{"EightCharacterPhones", &OperationMix::eight_character_phones},
        // F10 at "Open This List?" after a toolbox job leaves the indexes to be rebuilt.
        ScenarioCase{"QuitAtOpenAfterToolboxJob", &OperationMix::quit_at_open_after_change},
        // Names starting with an accented letter survive file maintenance.
        ScenarioCase{"AccentedFirstLetterThroughMaintenance", &OperationMix::accented_first_letters}),
    [](const ::testing::TestParamInfo<ScenarioCase>& scenario) { return std::string(scenario.param.name); });

}  // namespace
}  // namespace zant::robustness

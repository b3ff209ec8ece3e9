// The whole program under seeded random key streams: whatever the keys do,
// it must not crash, and every list it leaves must be sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/robustness/key_stream.h"

namespace zant::robustness {
namespace {

std::string Enters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "{Enter}";
  return keys;
}

void RunSeeds(uint32_t first, uint32_t seeds, size_t keys) {
  int ended = 0;
  for (uint32_t seed = first; seed < first + seeds; ++seed) {
    const KeyStreamResult result = RunKeyStream(RandomKeyScript(seed, keys), ZANT_SCREENS_FILE);
    ASSERT_EQ(result.problem, "") << "seed " << seed << " (" << keys << " keys)";
    ASSERT_FALSE(result.lists.empty()) << "seed " << seed;
    if (result.program_ended) ++ended;
    std::printf("seed %u: %s, %d addresses, %zu lists\n", seed, result.program_ended ? "ended" : "ran out",
                result.live_addresses, result.lists.size());
  }
  // How many runs the program ended itself (the rest ran out of keys).
  ::testing::Test::RecordProperty("runs_ended_by_the_program", ended);
}

TEST(KeyStreamTest, TheScriptIsTheSameForTheSameSeed) {
  EXPECT_EQ(RandomKeyScript(7, 200), RandomKeyScript(7, 200));
  EXPECT_NE(RandomKeyScript(7, 200), RandomKeyScript(8, 200));
}

TEST(KeyStreamTest, AStreamWithoutKeysLeavesTheListSound) {
  const KeyStreamResult result = RunKeyStream("", ZANT_SCREENS_FILE);
  EXPECT_FALSE(result.program_ended);
  EXPECT_EQ(result.problem, "");
  EXPECT_EQ(result.lists, std::vector<std::string>{"ADDRESS.LST"});
}

TEST(KeyStreamTest, ANewAddressThenExitLeavesTrustedSoundIndexes) {
  // Records menu, new address typed and confirmed, back, exit with backup.
  const KeyStreamResult result =
      RunKeyStream("AABROWN{Enter}" + Enters(14) + "Y{F1}{F1}{F10}Yx", ZANT_SCREENS_FILE);
  EXPECT_EQ(result.problem, "");
  EXPECT_TRUE(result.program_ended);
  EXPECT_EQ(result.live_addresses, 5);
  EXPECT_EQ(result.address_file_bytes, 7 * 264) << "the new address takes an erased slot";
}

void ExpectSameLists(const KeyStreamResult& again, const KeyStreamResult& first, const std::string& what) {
  EXPECT_EQ(again.problem, first.problem) << what;
  EXPECT_EQ(again.program_ended, first.program_ended) << what;
  EXPECT_EQ(again.exit_status, first.exit_status) << what;
  EXPECT_EQ(again.lists, first.lists) << what;
  EXPECT_EQ(again.address_file_bytes, first.address_file_bytes) << what;
  EXPECT_EQ(again.live_addresses, first.live_addresses) << what;
}

// The same lists, and the same screen and bytes in every file.
void ExpectSameRun(const KeyStreamResult& again, const KeyStreamResult& first, const std::string& what) {
  ExpectSameLists(again, first, what);
  EXPECT_EQ(again.screen, first.screen) << what;
  EXPECT_TRUE(again.files == first.files) << what << ": the files differ";
}

// The fuzz target runs the program on memory files, restarted from the
// moment the list is chosen: the same keys must leave the same screen and
// files there as a whole run on the host.
TEST(KeyStreamTest, MemoryFilesEndAsHostFilesDo) {
  const std::string add_then_exit = "AABROWN{Enter}" + Enters(14) + "Y{F1}{F1}{F10}Yx";
  std::vector<std::string> scripts = {add_then_exit, "", "{F10}Y", "UA"};
  for (uint32_t seed = 1; seed <= 12; ++seed) scripts.push_back(RandomKeyScript(seed, 300));
  for (const std::string& keys : scripts) {
    const KeyStreamResult memory = RunKeyStream(keys, ZANT_SCREENS_FILE, 6, host::FileSpace::kMemory);
    EXPECT_EQ(memory.problem, "") << keys;
    ExpectSameRun(memory, RunKeyStream(keys, ZANT_SCREENS_FILE), keys);
  }
}

// The fuzz target plays every input on one runner: a run must end as a
// fresh program's run does, whatever the runs before it changed.
TEST(KeyStreamTest, ARunnerStartsEveryRunAfresh) {
  KeyStreamRunner runner(ZANT_SCREENS_FILE, 6, host::FileSpace::kMemory);
  const std::string add_then_exit = "AABROWN{Enter}" + Enters(14) + "Y{F1}{F1}{F10}Yx";
  std::vector<std::string> scripts = {add_then_exit, "", add_then_exit};
  for (uint32_t seed = 1; seed <= 8; ++seed) scripts.push_back(RandomKeyScript(seed, 300));
  for (const std::string& keys : scripts) {
    ExpectSameRun(runner.Run(keys), RunKeyStream(keys, ZANT_SCREENS_FILE, 6, host::FileSpace::kMemory), keys);
  }
}

// Starting with the indexes an exit leaves: the program trusts them, and
// what the keys do ends as it does from the list alone.
TEST(KeyStreamTest, TrustedStartingIndexesEndAsBuiltOnes) {
  KeyStreamRunner trusted(ZANT_SCREENS_FILE, 6, host::FileSpace::kMemory, StartIndexes::kTrusted);
  KeyStreamRunner built(ZANT_SCREENS_FILE, 6, host::FileSpace::kMemory);
  for (uint32_t seed = 20; seed <= 27; ++seed) {
    const std::string keys = RandomKeyScript(seed, 300);
    const KeyStreamResult result = trusted.Run(keys);
    EXPECT_EQ(result.problem, "") << "seed " << seed;
    ExpectSameLists(result, built.Run(keys), "seed " + std::to_string(seed));
  }
}

TEST(KeyStreamTest, ShortRandomStreams) { RunSeeds(1, 40, 150); }

TEST(KeyStreamTest, LongerRandomStreams) { RunSeeds(1000, 6, 1500); }

}  // namespace
}  // namespace zant::robustness

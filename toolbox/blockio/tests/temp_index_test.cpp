// The duplicate index answers and walks as a set of blank-padded 80-byte
// keys ordered as unsigned bytes, whether its keys are held in memory, move
// into the engine's index part way, or live there from the first.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "toolbox/blockio/held_keys.h"
#include "toolbox/blockio/temp_index.h"
#include "toolbox/test_support/toolbox_fixture.h"

namespace zant::toolbox {
namespace {

using testing::ToolboxTest;

std::string Padded(std::string key) {
  key.resize(kDuplicateKeyLength, ' ');
  return key;
}

std::string operator""_k(const char* text, size_t size) { return std::string(text, size); }

// Keys that tie or part only on padding, zero bytes, control codes, high
// CP437 bytes, length cuts and the eight-byte groups of the sort.
std::vector<std::string> Keys() {
  std::vector<std::string> keys = {
      "SMITH"_k, "SMITH "_k, "SMITH\0"_k, "SMITH\x01"_k, "SMITH\x1f"_k, "SMITH!"_k, "SMITH\xff"_k,
      "\x90LISE"_k, ""_k, " "_k, "\0"_k, std::string(80, '\0'), " \x01ODD"_k, " \0\0"_k, "MARTINEZ"_k,
      "MARTINEZ\0"_k, "MARTINEZMARK"_k, "MARTINEZMARK "_k, "MARTINE\0"_k, "MARTINEZ "_k,
      std::string(80, 'X'), std::string(80, 'X') + "TAIL", std::string(79, 'X') + "Y", std::string(79, 'X'),
      std::string(79, 'X') + '\0', std::string(16, 'Q') + '\0', std::string(16, 'Q') + "\x7f",
      std::string(16, 'Q'), "SMITH"_k,
  };
  // Many near keys of a few letters: runs of ties at every depth.
  std::mt19937 random(7);
  const std::string letters = " \0\x01" "AB\x7f\xff"_k;
  for (int i = 0; i < 3000; ++i) {
    const size_t length = random() % 86;
    std::string key = i % 3 == 0 ? std::string("MARTINEZMARK9651 CHESTNUT") : std::string();
    for (size_t j = key.size(); j < length; ++j) key += letters[random() % (i % 2 == 0 ? 3 : letters.size())];
    keys.push_back(key);
  }
  return keys;
}

struct Model {
  std::map<std::string, uint32_t> first;  // padded key -> its first record
  // 0 new, 2 duplicate, as the index answers
  int Insert(const std::string& key, uint32_t record) {
    return first.emplace(Padded(key.substr(0, kDuplicateKeyLength)), record).second ? 0 : 2;
  }
  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> order;
    for (const auto& [key, record] : first) order.push_back(record);
    return order;
  }
};

TEST_F(ToolboxTest, TempIndexAnswersAndWalksAsTheModelHeldMovedOrInTheEngine) {
  const std::vector<std::string> keys = Keys();
  Model model;
  std::vector<int> answers;
  for (size_t i = 0; i < keys.size(); ++i) answers.push_back(model.Insert(keys[i], static_cast<uint32_t>(i + 1)));
  ASSERT_GT(std::count(answers.begin(), answers.end(), 2), 100);

  std::set<size_t> moves;  // where the keys went into the engine
  for (const size_t budget : {size_t{0}, size_t{1} << 10, size_t{6} << 10, size_t{24} << 10, size_t{64} << 10,
                              size_t{16} << 20}) {
    for (const size_t expected_keys : {size_t{0}, keys.size()}) {
      SCOPED_TRACE(budget);
      SCOPED_TRACE(expected_keys);
      TempIndex index(dos, "CLUB.LST");
      ASSERT_EQ(index.Open(budget, expected_keys), 0);
      size_t moved_at = keys.size();
      for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(index.Insert(keys[i], static_cast<uint32_t>(i + 1)), answers[i]) << i;
        if (index.moved_to_engine() && moved_at == keys.size()) moved_at = i;
      }
      moves.insert(moved_at);
      std::vector<uint32_t> order;
      ASSERT_EQ(index.TakeOrder(order), 0);
      EXPECT_EQ(order, model.Order());
      if (budget == 0) {
        EXPECT_EQ(moved_at, 0u);
      }
      if (budget == size_t{16} << 20) {
        EXPECT_FALSE(index.moved_to_engine());
      }
    }
  }
  // Besides never and at once, the move came at several points in between.
  EXPECT_GE(moves.size(), 6u);
  EXPECT_FALSE(Exists("CLUB.$NX"));
}

TEST_F(ToolboxTest, TempIndexWalkStopsAtTheVisitorsAnswerHeldOrInTheEngine) {
  for (const size_t budget : {size_t{0}, size_t{1} << 20}) {
    TempIndex index(dos, "CLUB.LST");
    ASSERT_EQ(index.Open(budget), 0);
    for (const char* name : {"C", "A", "B"}) ASSERT_EQ(index.Insert(Padded(name), static_cast<uint32_t>(*name)), 0);
    std::vector<uint32_t> seen;
    EXPECT_EQ(index.Walk([&](uint32_t n) {
      seen.push_back(n);
      return seen.size() == 2 ? 9 : 0;
    }),
              9);
    EXPECT_EQ(seen, (std::vector<uint32_t>{'A', 'B'}));
  }
}

TEST(HeldKeys, AFullSetStillKnowsItsKeysAndChangesNothing) {
  HeldKeys held(2048);
  uint32_t record = 0;
  while (held.Add("NAME" + std::to_string(record), record + 1) == HeldKeys::Added::kNew) ++record;
  const size_t count = held.size();
  ASSERT_EQ(count, record);
  ASSERT_GT(count, 5u);
  EXPECT_EQ(held.Add("NAME0   ", 99), HeldKeys::Added::kDuplicate);
  EXPECT_EQ(held.Add("ANOTHER", 99), HeldKeys::Added::kFull);
  EXPECT_EQ(held.size(), count);
  std::vector<std::string> keys;
  EXPECT_EQ(held.DrainInOrder([&](std::string_view key, uint32_t n) {
    EXPECT_EQ(Padded("NAME" + std::to_string(n - 1)), key);
    keys.emplace_back(key);
    return 0;
  }),
            0);
  EXPECT_EQ(keys.size(), count);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(held.size(), 0u);
}

}  // namespace
}  // namespace zant::toolbox

/*
 * Checks SortFixedRecords through Sorted, which writes strings into a SlotStore from slot 1, sorts
 * them on the given columns and reads them back. The checks cover signed-byte order, key columns,
 * equal keys, tiny inputs, random records and sorted or reversed runs.
 */
#include "files/picker/sort_fixed_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zant::files {
namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& records, int first, int last) {
  // An empty input still needs a record length for the store, so 1 is taken.
  const size_t length = records.empty() ? 1 : records.front().size();
  kit::SlotStore store(length);
  for (size_t i = 0; i < records.size(); ++i) store.CopyToFar(i + 1, records[i]);
  SortFixedRecords(store, length, first, last, records.size());
  std::vector<std::string> out(records.size());
  for (size_t i = 0; i < records.size(); ++i) store.CopyFromFar(i + 1, out[i]);
  return out;
}

struct SortCase {
  const char* what;
  std::vector<std::string> input;
  int first, last;
  std::vector<std::string> expected;
};

class SortTable : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTable, OrdersByTheKeyColumnsAsSignedBytes) {
  const SortCase& c = GetParam();
  EXPECT_EQ(Sorted(c.input, c.first, c.last), c.expected) << c.what;
}

// Traced for the equal-key case: lo is 1 and hi and mid are 2, no median swap happens since the
// keys match, both scans stop at once, and i < j swaps the two records.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTable,
    ::testing::Values(
        SortCase{"plain letters", {"C", "A", "B"}, 1, 1, {"A", "B", "C"}},
        // 0x80 and 0xE9 are negative as signed bytes: they come before "A".
        SortCase{"high codes first", {"A", "\xE9", "\x80", "z"}, 1, 1, {"\x80", "\xE9", "A", "z"}},
        SortCase{"0xFF is -1, after 0x80", {"\xFF", "\x80", "\x7F"}, 1, 1, {"\x80", "\xFF", "\x7F"}},
        SortCase{"only the key columns count", {"xB1", "yA2", "zC0"}, 2, 2, {"yA2", "xB1", "zC0"}},
        SortCase{"first differing byte decides", {"AB\x90", "AB\x10", "AA\x7F"}, 1, 3, {"AA\x7F", "AB\x90", "AB\x10"}},
        SortCase{"two equal keys swap places", {"K1", "K2"}, 1, 1, {"K2", "K1"}},
        SortCase{"one record", {"Q"}, 1, 1, {"Q"}},
        SortCase{"nothing", {}, 1, 1, {}}));

// Seed 7 gives the same records on every run; each count is checked for non-decreasing keys on
// columns 1..2, and, by sorting copies of input and output, for holding the same records.
TEST(SortFixedRecords, ManyRandomRecordsComeOutInSignedKeyOrderWithNothingLost) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const size_t count : {2u, 3u, 10u, 353u, 2000u}) {
    std::vector<std::string> records;
    for (size_t i = 0; i < count; ++i) {
      std::string r(6, ' ');
      // Few distinct keys, so runs of equal keys are common.
      r[0] = static_cast<char>(byte(random) % 4 == 0 ? 0x90 : 'A' + byte(random) % 3);
      r[1] = static_cast<char>(byte(random));
      for (size_t k = 2; k < r.size(); ++k) r[k] = static_cast<char>(byte(random));
      records.push_back(r);
    }
    const std::vector<std::string> sorted = Sorted(records, 1, 2);
    for (size_t i = 1; i < sorted.size(); ++i) {
      EXPECT_LE(CompareSignedBytes(sorted[i - 1].data(), sorted[i].data(), 2), 0) << "count " << count << " at " << i;
    }
    std::vector<std::string> a = records, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "count " << count;
  }
}

// The five-digit keys are all different, so the ascending list is the only right answer for both
// inputs.
TEST(SortFixedRecords, AlreadySortedAndReversedInputs) {
  std::vector<std::string> up, down;
  for (int i = 0; i < 500; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%05d", i);
    up.emplace_back(text);
    down.insert(down.begin(), text);
  }
  EXPECT_EQ(Sorted(up, 1, 5), up);
  EXPECT_EQ(Sorted(down, 1, 5), up);
}

}  // namespace
}  // namespace zant::files

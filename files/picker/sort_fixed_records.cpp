/*
 * Sorts records 1..count of a slot store in place by quicksort, on a slice of key columns compared
 * as signed bytes. Records works on the store through copies: each comparison or swap reads the
 * records it needs into two scratch strings, and a swap writes them back. SortFixedRecords keeps
 * its own stack of ranges instead of recursing. Each pass picks a median-of-three pivot and
 * partitions the range with two cursors that move toward each other.
 */
#include "files/picker/sort_fixed_records.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zant::files {

// Each byte is read as signed char, so 0x80..0xFF count as -128..-1 and sort before 0x00..0x7F;
// for example, 0xE9 is -23, which is below 'A' at 65. The first byte that differs decides, and a
// length of 0 gives 0.
int CompareSignedBytes(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const auto x = static_cast<signed char>(a[i]);
    const auto y = static_cast<signed char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

namespace {

// Records of the block by number (from 1), read and written through the
// store's copies, with the key columns as an offset and a length.
class Records {
 public:
  Records(kit::SlotStore& block, size_t length, size_t key_offset, size_t key_length)
      : block_(block), key_offset_(key_offset), key_length_(key_length), a_(length, ' '), b_(length, ' ') {}

  // The two records go into separate buffers because both are needed at once.
  int Compare(size_t x, size_t y) {
    block_.CopyFromFar(x, a_);
    block_.CopyFromFar(y, b_);
    return CompareSignedBytes(a_.data() + key_offset_, b_.data() + key_offset_, key_length_);
  }
  int CompareWithKey(size_t x, const std::string& key) {
    block_.CopyFromFar(x, a_);
    return CompareSignedBytes(a_.data() + key_offset_, key.data(), key_length_);
  }
  std::string Key(size_t x) {
    block_.CopyFromFar(x, a_);
    return a_.substr(key_offset_, key_length_);
  }
  // Both records are read before either is written, so the second write still carries the first
  // record's old contents.
  void Swap(size_t x, size_t y) {
    block_.CopyFromFar(x, a_);
    block_.CopyFromFar(y, b_);
    block_.CopyToFar(x, b_);
    block_.CopyToFar(y, a_);
  }

 private:
  kit::SlotStore& block_;
  size_t key_offset_;
  size_t key_length_;
  std::string a_, b_;
};

struct Range {
  size_t first = 1;
  size_t count = 0;
};

}  // namespace

void SortFixedRecords(kit::SlotStore& block, size_t record_length, int first_key_col, int last_key_col,
                      size_t count) {
  // On any of these inputs the records are left as they are.
  if (count < 2 || record_length == 0 || first_key_col < 1 || last_key_col < first_key_col) return;
  const auto key_offset = static_cast<size_t>(first_key_col - 1);
  if (key_offset >= record_length) return;
  // The key is clipped at the record's end: a record of 10 with columns 8..20 gives offset 7 and
  // length min(13, 3) = 3.
  const size_t key_length = std::min(static_cast<size_t>(last_key_col - first_key_col + 1), record_length - key_offset);
  Records records(block, record_length, key_offset, key_length);

  // The smaller part is always sorted first, so the stack stays shallow.
  std::vector<Range> stack{{1, count}};
  while (!stack.empty()) {
    const Range range = stack.back();
    if (range.count < 2) {
      stack.pop_back();
      continue;
    }
    const size_t lo = range.first;
    const size_t hi = range.first + range.count - 1;
    // For a range from 1 of count 5, mid is 3; for count 2, mid is 2, the same record as hi.
    const size_t mid = range.first + range.count / 2;
    // After these three swaps the keys at lo, mid and hi are in order, so mid holds the median,
    // and lo and hi stop the first downward and upward scans inside the range.
    if (records.Compare(mid, hi) > 0) records.Swap(mid, hi);
    if (records.Compare(lo, hi) > 0) records.Swap(lo, hi);
    if (records.Compare(lo, mid) > 0) records.Swap(lo, mid);
    // The key is copied, so swaps that move the median record do not change the pivot.
    const std::string pivot = records.Key(mid);

    // Signed cursors: j may step to lo - 1, which is 0 for the first record.
    auto i = static_cast<long long>(lo);
    auto j = static_cast<long long>(hi);
    do {
      while (records.CompareWithKey(static_cast<size_t>(i), pivot) < 0) ++i;
      while (records.CompareWithKey(static_cast<size_t>(j), pivot) > 0) --j;
      if (i < j) {
        records.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
        ++i;
        --j;
      } else if (i == j) {
        ++i;
        --j;
      }
    } while (i <= j);

    // j can end at lo - 1, which gives an empty left part; likewise i past hi gives an empty right
    // part.
    const Range left{lo, j >= static_cast<long long>(lo) ? static_cast<size_t>(j) - lo + 1 : 0};
    const Range right{static_cast<size_t>(i), i <= static_cast<long long>(hi) ? hi - static_cast<size_t>(i) + 1 : 0};
    const bool left_larger = left.count >= right.count;
    // The larger part takes the finished range's place and the smaller goes on top, so each range
    // pushed is at most half the one it came from.
    stack.back() = left_larger ? left : right;
    stack.push_back(left_larger ? right : left);
  }
}

}  // namespace zant::files

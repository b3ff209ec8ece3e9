// Thousands of random operations against std::map, with the structure
// checked from the file on disk after every batch and the index reopened
// between batches (so everything must have been written through).
#include <map>
#include <random>

#include "index/btree/tests/index_fixture.h"

namespace zant::index::testing {
namespace {

// Parameters of one run: key length and order passed to Open, and the range random key numbers are
// drawn from.
struct Shape {
  int key_len;
  int order;
  uint32_t key_space;  // small spaces give many duplicates and deletes that hit
};

class PropertyTest : public IndexTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // Keys of eight or more bytes are a decimal number padded with spaces to key_len; shorter
  // lengths take the first four bytes of Num of a second draw, so each call consumes two draws
  // from rng.
  std::string RandomKey(std::mt19937& rng) {
    const Shape s = GetParam();
    std::string key = std::to_string(rng() % s.key_space);
    key.resize(static_cast<size_t>(s.key_len), ' ');
    if (s.key_len < 8) key = Num(static_cast<uint32_t>(rng() % s.key_space)).substr(0, 4);
    return key;
  }
};

// Each of the 30 batches runs 200 operations: kinds 0-4 insert, 5-7 delete, 8 finds then steps
// forward, 9 finds then steps back.
TEST_P(PropertyTest, AgreesWithStdMap) {
  const Shape shape = GetParam();
  Open(shape.key_len, shape.order);
  std::mt19937 rng(20240601u + static_cast<unsigned>(shape.order));
  std::map<std::string, uint32_t> model;
  for (int batch = 0; batch < 30; ++batch) {
    for (int op = 0; op < 200; ++op) {
      const std::string key = RandomKey(rng);
      const unsigned what = rng() % 10;
      uint32_t data = rng();
      int status = -9;
      const auto it = model.find(key);
      if (what < 5) {
        // On a duplicate, InsertKey returns status 2 and overwrites data with the stored word, so
        // the offered word is kept here for the model.
        const uint32_t given = data;
        InsertKey(key, area_, data, status);
        if (it == model.end()) {
          ASSERT_EQ(status, 0);
          model[key] = given;
        } else {
          ASSERT_EQ(status, 2);
          ASSERT_EQ(data, it->second);
        }
      } else if (what < 8) {
        DeleteKey(key, area_, data, status);
        ASSERT_EQ(status, it == model.end() ? 1 : 0);
        if (it != model.end()) {
          ASSERT_EQ(data, it->second);
          model.erase(it);
        }
      } else {
        FindKey(key, area_, data, status);
        ASSERT_EQ(status, it == model.end() ? 1 : 0);
        // After a find, a step lands on the nearest key strictly beyond the search key, whether it
        // was present or not; upper_bound gives the next one and lower_bound sits one past the
        // previous one.
        auto next = model.upper_bound(key);
        auto prev = model.lower_bound(key);
        std::string got;
        const bool forward = what == 8;
        for (int step = 0; step < 5; ++step) {
          if (forward) {
            NextKey(got, area_, data, status);
            if (next == model.end()) {
              ASSERT_EQ(status, 1);
              break;
            }
            ASSERT_EQ(status, 0);
            ASSERT_EQ(got, next->first);
            ASSERT_EQ(data, next->second);
            ++next;
          } else {
            PreviousKey(got, area_, data, status);
            if (prev == model.begin()) {
              ASSERT_EQ(status, 1);
              break;
            }
            // prev starts one past the wanted entry, so it moves back before comparing.
            --prev;
            ASSERT_EQ(status, 0);
            ASSERT_EQ(got, prev->first);
            ASSERT_EQ(data, prev->second);
          }
        }
      }
    }
    // The entries come out of the file in key order, so they are walked in step with the map.
    const IndexCheck check = Check(true);
    ASSERT_TRUE(check.ok) << "batch " << batch << ": " << check.problem;
    ASSERT_EQ(check.entries.size(), model.size());
    auto m = model.begin();
    for (const auto& [key, data] : check.entries) {
      ASSERT_EQ(key, m->first);
      ASSERT_EQ(data, m->second) << "batch " << batch;
      ++m;
    }
    // The next batch starts from the reopened file.
    Reopen();
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PropertyTest,
                         ::testing::Values(Shape{4, 2, 400}, Shape{4, 20, 3000}, Shape{34, 3, 1500},
                                           Shape{34, 20, 100000}));

}  // namespace
}  // namespace zant::index::testing

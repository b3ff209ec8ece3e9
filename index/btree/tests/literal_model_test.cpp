// The engine against a naive rendering of the same algorithms: after every
// operation the two must answer the same status, key and data word and
// leave the same file, byte for byte (leftover slot bytes included).
#include <random>

#include "index/btree/tests/index_fixture.h"
#include "index/btree/tests/literal_model.h"

namespace zant::index::testing {
namespace {

struct Shape {
  int key_len;
  int order;
  int max_depth;
  uint32_t key_space;
  int operations;
  size_t cache_bytes = NodeStore::kDefaultCacheBytes;  // small: nodes leave the cache
  bool deferred = false;  // bulk-load mode, compared each time it ends
};

class LiteralModelTest : public IndexTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // Keys of one to key_len bytes: short ones are padded by both sides.
  static std::string RandomKey(std::mt19937& rng, const Shape& s) {
    const uint32_t n = static_cast<uint32_t>(rng() % s.key_space);
    std::string key = Num(n).substr(4 - static_cast<size_t>(std::min(s.key_len, 4)));
    if (rng() % 8 == 0) key.resize(key.size() - 1);
    if (static_cast<int>(key.size()) < s.key_len && rng() % 2 == 0) key.push_back(' ');
    return key;
  }
};

TEST_P(LiteralModelTest, SameAnswersAndSameFileBytes) {
  const Shape s = GetParam();
  SetIndexCacheBytes(area_, s.cache_bytes);
  Open(s.key_len, s.order, s.max_depth);
  if (s.deferred) BeginDeferredWrites(area_);
  LiteralModel model(s.key_len, s.order, s.max_depth);
  std::mt19937 rng(7u + static_cast<unsigned>(s.order * 100 + s.max_depth));
  ASSERT_EQ(FileBytes(), model.file());
  for (int op = 0; op < s.operations; ++op) {
    SCOPED_TRACE(op);
    std::string key = RandomKey(rng, s);
    std::string model_key = key;
    const uint32_t given = rng();
    uint32_t data = given;
    uint32_t model_data = given;
    int status = -9;
    int expected = -9;
    // Inserts outnumber deletes at first so the tree grows deep, then the
    // other way round so it shrinks back through every merge.
    const bool growing = op < s.operations / 2;
    const unsigned what = rng() % 20;
    if (what < (growing ? 9u : 4u)) {
      InsertKey(key, area_, data, status);
      expected = model.Insert(key, model_data);
    } else if (what < 13) {
      DeleteKey(key, area_, data, status);
      expected = model.Delete(key, model_data);
    } else if (what < 15) {
      FindKey(key, area_, data, status);
      expected = model.Find(key, model_data);
    } else if (what < 16) {
      const int len = static_cast<int>(rng() % 4);
      FindPrefix(len, key, area_, data, status);
      expected = model.Prefix(len, model_key, model_data);
    } else if (what < 18) {
      NextKey(key, area_, data, status);
      expected = model.Next(model_key, model_data);
    } else if (what < 19) {
      PreviousKey(key, area_, data, status);
      expected = model.Previous(model_key, model_data);
    } else {
      NextPrefixKey(key, area_, data, status);
      expected = model.NextPrefix(model_key, model_data);
    }
    ASSERT_EQ(status, expected) << "operation kind " << what;
    ASSERT_EQ(data, model_data) << "operation kind " << what;
    ASSERT_EQ(key, model_key) << "operation kind " << what;
    if (s.deferred && op % 50 != 49) continue;
    if (s.deferred) {
      EndDeferredWrites(area_, status);
      ASSERT_EQ(status, 0);
    }
    ASSERT_EQ(FileBytes(), model.file()) << "operation kind " << what;
    if (s.deferred) BeginDeferredWrites(area_);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LiteralModelTest,
                         ::testing::Values(Shape{4, 2, 6, 120, 3000}, Shape{3, 3, 6, 400, 3000},
                                           Shape{4, 2, 4, 200, 1500}, Shape{2, 1, 8, 40, 1500},
                                           Shape{4, 2, 6, 300, 3000, 0, false}, Shape{4, 2, 6, 300, 3000, 0, true},
                                           Shape{3, 3, 6, 400, 3000, NodeStore::kDefaultCacheBytes, true}));

}  // namespace
}  // namespace zant::index::testing

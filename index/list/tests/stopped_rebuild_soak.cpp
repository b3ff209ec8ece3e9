// The rebuild stopped or failing at each change of a list long enough for
// several read blocks and a tree of many nodes, with renumbering spread
// over it; with and without its header.
#include "index/list/tests/stopped_rebuild.h"

namespace zant::index::testing {
namespace {

Case LongList(const char* name, bool with_header) {
  Case c{name, with_header, {}};
  for (int32_t i = 1; i <= 2100; ++i) {
    if (i % 11 == 0) {
      c.records.push_back(data::MakeErasedRecord(i));
    } else {
      // Every 97th record takes an ID an earlier one holds.
      const int32_t id = i % 97 == 0 ? i / 2 : i;
      c.records.push_back(Person(id, "Name" + std::to_string(i % 173), "F" + std::to_string(i % 7)));
    }
  }
  return c;
}

TEST_F(StoppedRebuildTest, ALongRebuildStoppedOrFailingAnywhereIsRecoveredByTheNextStart) {
  StopEverywhere(LongList("long list", true));
  StopEverywhere(LongList("long list, no header", false));
}

}  // namespace
}  // namespace zant::index::testing

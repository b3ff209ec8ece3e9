// The rebuild at opening stopped or failing at each change, on small lists
// of every shape the rebuild treats apart.
#include "index/list/tests/stopped_rebuild.h"

namespace zant::index::testing {
namespace {

// A plain list, one whose IDs collide (renumbering), lists whose first slot
// holds an address (moved to the end to make room for the header), and one
// started afresh.
const Case kCases[] = {
    {"plain", true, {Person(1, "Adams"), data::MakeErasedRecord(2), Person(3, "Baker"), Person(4, "Clark")}},
    {"taken IDs", true, {Person(1, "Adams"), Person(2, "Baker"), Person(1, "Clark"), Person(2, "Davis")}},
    {"no header", false, {Person(4, "Adams"), Person(5, "Baker"), Person(6, "Clark")}},
    {"one address, no header", false, {Person(4, "Adams")}},
    {"header only", true, {}},
};

TEST_F(StoppedRebuildTest, ARebuildStoppedOrFailingAnywhereIsRecoveredByTheNextStart) {
  for (const Case& c : kCases) StopEverywhere(c);
}

}  // namespace
}  // namespace zant::index::testing

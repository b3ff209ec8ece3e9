// Saving and erasing in the record screens with the power cut at every
// write point: what the user was told is saved survives.
#include <iostream>

#include "records/tests/stopped_save_fixture.h"

namespace zant::records {
namespace {

class PowerCutSaveTest : public testing::StoppedSaveTest {
 protected:
  PowerCutSaveTest() : StoppedSaveTest(host::FileSpace::kMemory) {}
  void Report(const char* what, const host::testing::PowerCutCounts& counts) {
    EXPECT_GT(counts.write_points, 0) << what;
    std::cout << what << ": " << counts.write_points << " write points, " << counts.cuts << " power cuts, "
              << counts.flushes << " flushes, " << counts.replaces << " renames\n";
  }
};

TEST_F(PowerCutSaveTest, AnAppend) {
  Report("append", CutPowerAtEveryChange(false, [this] { SaveNew("Zed"); }));
}

TEST_F(PowerCutSaveTest, ASaveIntoAnErasedSlot) {
  Report("into an erased slot", CutPowerAtEveryChange(true, [this] { SaveNew("Zed"); }));
}

TEST_F(PowerCutSaveTest, AnErasure) {
  Report("erasure", CutPowerAtEveryChange(false, [this] { Erase(2); }));
}

}  // namespace
}  // namespace zant::records

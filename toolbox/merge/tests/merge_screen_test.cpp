// The merge as the user runs it from the toolbox menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/list_lock.h"
#include "toolbox/merge/tests/toolbox_lists.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

using testing::Person;

class MergeScreenTest : public testing::ToolboxListTest {
 protected:
  void SetUp() override {
    ToolboxListTest::SetUp();
    WriteList("A.LST", {Person("JONES", "MARY", "1 OAK ST", 1001), Person("SMITH", "JOHN", "5 ELM", 1002)});
    WriteList("B.LST", {Person("smith", "john", "5 elm", 7), Person("BROWN", "BOB", "3 ASH", 8)});
  }
  bool HasTone(int hertz) const {
    for (const auto& tone : t.pc.tones) {
      if (tone.hertz == hertz) return true;
    }
    return false;
  }
};

TEST_F(MergeScreenTest, WholeRunShowsTotalsAndWritesTheOutput) {
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "x" "x" "x");
  MergeLists(state);
  EXPECT_NE(t.Row(20).find(" DONE: OUT.LST - Total Records: 4 "), std::string::npos) << t.Dump();
  EXPECT_TRUE(HasTone(810));  // the chime
  EXPECT_TRUE(HasTone(100));  // the duplicate's beep
  const auto out = ReadList("OUT.LST");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].IdNumber, 1001);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(out[1].LastName)), "BROWN");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(out[3].LastName)), "SMITH");  // A's copy kept
  EXPECT_FALSE(Exists("OUT.$RN"));
  EXPECT_FALSE(Exists("OUT.$NX"));
}

// A merge meets duplicates by the thousand: each is counted on the
// message, which stays; the beep sounds once a second at most and the job
// never waits for the clock.
TEST_F(MergeScreenTest, DuplicatesAreCountedWithoutWaitingAndTheBeepIsRationed) {
  std::vector<data::AddressRecord> copies;
  for (int i = 0; i < 12; ++i) copies.push_back(Person("Smith", "John", "5 Elm", 100 + i));
  WriteList("B.LST", copies);
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "x" "x" "x");
  const int64_t start = t.time.MonotonicMs();
  MergeLists(state);
  EXPECT_NE(t.Row(20).find(" DONE: OUT.LST - Total Records: 3 "), std::string::npos) << t.Dump();
  EXPECT_NE(t.Row(23).find(" DUPLICATE or BAD RECORD: - Eliminated 12 "), std::string::npos) << t.Dump();
  int beeps = 0;
  for (const auto& tone : t.pc.tones) beeps += tone.hertz == 100 ? 1 : 0;
  EXPECT_EQ(beeps, 1);
  EXPECT_LT(t.time.MonotonicMs() - start, 1000) << "the job waited";
  const auto out = ReadList("OUT.LST");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(out[2].LastName)), "SMITH");  // A's copy kept
}

TEST_F(MergeScreenTest, F10AtTheRoughTotalStopsBeforeAnyOutput) {
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "x" "{F10}");
  MergeLists(state);
  EXPECT_EQ(state.KeyCode(), kit::kKeyF10);
  EXPECT_FALSE(Exists("OUT.LST"));
  EXPECT_FALSE(Exists("OUT.$RN"));
}

TEST_F(MergeScreenTest, RefusedNamesAreAskedAgain) {
  // A missing first input, the first input again as second, then the first
  // input as output and an empty output: each is asked again.
  t.keys.Script("c" "zz{Enter}" "y" "a{Enter}" "a{Enter}" "y" "b{Enter}" "a{Enter}" "{Enter}" "out{Enter}" "x" "{F1}");
  MergeLists(state);
  EXPECT_EQ(state.KeyCode(), kit::kKeyF1);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_FALSE(Exists("OUT.LST"));
}

TEST_F(MergeScreenTest, AnOutputThatIsAnInputUnderAnotherNameIsAskedAgain) {
  std::filesystem::create_hard_link(dir.File("B.LST"), dir.File("B2.LST"));
  const auto second = ReadBytes("B.LST");
  t.keys.Script("c" "a{Enter}" "b{Enter}" "b2{Enter}" "out{Enter}" "x" "x" "x");
  MergeLists(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("B.LST"), second);
  EXPECT_EQ(ReadList("OUT.LST").size(), 4u);
}

TEST_F(MergeScreenTest, ListsAnotherProgramHoldsAreRefusedAndLeftAlone) {
  WriteList("OUT.LST", {});
  const auto output = ReadBytes("OUT.LST");
  const auto first = ReadBytes("A.LST");
  host::Dos zant;
  data::ListLock held_first(zant), held_output(zant);
  ASSERT_EQ(held_first.Lock("A.LST"), 0);
  ASSERT_EQ(held_output.Lock("OUT.LST"), 0);
  t.keys.Script("c" "a{Enter}" "y" "{F1}");  // refused, asked again, left
  MergeLists(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  held_first.Release();
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "y" "y");  // overwrite: yes; in use
  MergeLists(state);
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadBytes("OUT.LST"), output);
  EXPECT_EQ(ReadBytes("A.LST"), first);
  EXPECT_FALSE(Exists("OUT.$RN"));
}

TEST_F(MergeScreenTest, ExistingOutputAnsweredNoEndsTheJob) {
  WriteList("OUT.LST", {});
  const auto before = ReadBytes("OUT.LST");
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "n");
  MergeLists(state);
  EXPECT_EQ(ReadBytes("OUT.LST"), before);
}

TEST_F(MergeScreenTest, QuitAtTheExplanationTouchesNothing) {
  t.keys.Script("q");
  MergeLists(state);
  EXPECT_FALSE(Exists("OUT.$RN"));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

TEST_F(MergeScreenTest, AFailedWriteSaysSoAndLeavesNoOutput) {
  t.keys.Script("c" "a{Enter}" "b{Enter}" "out{Enter}" "x" "x" "y");
  dos.InjectFault(host::Fault{host::FaultOp::kCreate, 2, host::FaultKind::kIoError, false});  // a file of the job
  MergeLists(state);
  EXPECT_TRUE(HasTone(100));
  EXPECT_FALSE(HasTone(810));  // no "DONE" chime
  EXPECT_FALSE(Exists("OUT.LST"));
  EXPECT_FALSE(Exists("OUT.$RN"));
  EXPECT_EQ(t.keys.remaining(), 0u);
}

}  // namespace
}  // namespace zant::toolbox

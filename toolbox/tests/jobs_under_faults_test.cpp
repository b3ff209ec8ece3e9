// Every toolbox job killed at each of its file-changing calls, and hit by a
// single I/O error and a single full disk at each of them. Whatever
// happens, the lists it reads are as they were, the list it writes holds
// its old contents or the new ones (judged against a model of the job),
// zant can open that list with sound indexes, its backup survives, and
// success is only claimed for a list that was really replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "host/memory/scripted_keys.h"
#include "host/testing/every_change.h"
#include "kit/testing/test_console.h"
#include "tests/robustness/list_check.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/extract/extract_job.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/merge/merge_job.h"
#include "toolbox/merge/tests/toolbox_lists.h"
#include "toolbox/recalc/recalc_job.h"
#include "toolbox/test_support/watching_keys.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox {
namespace {

using testing::Bytes;
using host::testing::Cut;
using host::testing::CutPoint;
using testing::Image;
using testing::Person;

#ifdef ZANT_FAULT_LOOP_RECORDS
constexpr int kGeneratedRecords = ZANT_FAULT_LOOP_RECORDS;
#else
constexpr int kGeneratedRecords = 0;
#endif

// What a job reads, what it writes, and what the written list holds after
// the whole job.
struct JobFiles {
  std::vector<std::string> sources;
  std::string target;
  Bytes new_target;  // empty: a copy of the first source
  bool indexed = true;  // zant opens the target with its indexes
};

Bytes WithHeader(const data::RecordBytes& header, const std::vector<data::AddressRecord>& records) {
  Bytes bytes(header.begin(), header.end());
  const Bytes rest = Image(records);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

class JobsUnderFaultsTest : public testing::ToolboxListTest {
 protected:
  void SetUp() override {
    ToolboxListTest::SetUp();
    drive_ = dir.path() / "drive_a";
    setenv("ZANT_DRIVE_A", drive_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZANT_DRIVE_A");
    ToolboxListTest::TearDown();
  }

  // The lists of every run: ADDRESS.LST (erased slot, a duplicate, one
  // record of another state), OTHER.LST, and OUT.LST, an older list the
  // merge and extraction write over. Each written list has indexes as zant
  // left them and a backup.
  void Prepare() {
    // The current directory stays; what is in it goes.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    std::filesystem::create_directories(drive_);
    WriteList("ADDRESS.LST", address_);
    WriteList("OTHER.LST", other_);
    WriteList("OUT.LST", {Person("OLDMAN", "OLD", "1 OLD RD", 1001)});
    WriteList("ADDRESS.BAK", backup_);
    WriteList("ADDRESS.OLD", older_);  // from an earlier file maintenance
    WriteList("OUT.BAK", {Person("OLDEST", "OLD", "2 OLD RD", 1001)});
    WriteList("drive_a/ADDRESS.LST", insurance_);
    for (const std::string list : {"ADDRESS.LST", "OUT.LST"}) {
      ASSERT_EQ(robustness::CheckListFiles(dos, list), "");
      // Indexes written by an earlier run of zant, in step with the list.
      const std::string base = list.substr(0, list.size() - 4);
      for (const std::string ext : {".LST", ".NAM", ".NUM"}) {
        int month = 3;
        dos.SetFileDateTime(base + ext, month, 4, 1995, 10, 20, 30);
        ASSERT_EQ(month, 3);
      }
    }
    before_.clear();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) {
        const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
        before_[name] = ReadBytes(name);
      }
    }
  }

  void Check(const JobFiles& job, const CutPoint& point, bool reported_ok) {
    SCOPED_TRACE(point.where);
    for (const std::string& source : job.sources) EXPECT_EQ(ReadBytes(source), before_[source]) << source;
    ASSERT_TRUE(Exists(job.target)) << "the written list is gone";
    const Bytes now = ReadBytes(job.target);
    const bool replaced = now == (job.new_target.empty() ? before_[job.sources.front()] : job.new_target);
    EXPECT_TRUE(replaced || now == before_[job.target]) << "the written list is neither old nor new";
    if (reported_ok) {
      EXPECT_TRUE(replaced) << "success was claimed for a list that was not replaced";
    }
    if (point.cut == Cut::kRerun || point.cut == Cut::kNone) {
      EXPECT_TRUE(replaced) << "the whole job left the old list";
    }
    if (point.cut == Cut::kIoError || point.cut == Cut::kDiskFull) {
      EXPECT_EQ(reported_ok, replaced) << "a failure was not said, or a done job was called failed";
    }
    const std::string backup = job.target.substr(0, job.target.size() - 4) + ".BAK";
    if (before_.contains(backup)) {
      EXPECT_EQ(ReadBytes(backup), before_[backup]) << "the backup changed";
    }
    if (job.indexed) {
      EXPECT_EQ(robustness::CheckListFiles(dos, job.target), "");
    }
  }

  // Runs the job under every fault and reports the counts.
  void RunJob(const std::string& name, const JobFiles& files, const std::function<bool()>& run,
              const std::function<void(const CutPoint&, bool)>& also = {},
              const std::function<void()>& before_rerun = {}) {
    bool ok = false;
    host::testing::WorkUnderFaults job;
    job.prepare = [this] {
      Prepare();
      std::ofstream(dir.path() / "FAULT.PRB") << "p";
    };
    job.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos.InjectFault(*fault);
      ok = run();
    };
    job.probe = "FAULT.PRB";
    job.rerun_after_kill = true;
    job.before_rerun = before_rerun;
    job.check = [&](const CutPoint& point) {
      if (point.cut == Cut::kRerun || point.cut == Cut::kNone) {
        EXPECT_TRUE(ok) << point.where << ": the job failed";
      }
      Check(files, point, ok);
      if (also) also(point, ok);
    };
    const host::testing::FaultCounts counts = host::testing::RunAtEveryChange(dos, job);
    EXPECT_GT(counts.kill_points, 0);
    std::cout << name << ": " << counts.kill_points << " kill points, " << counts.faults << " single faults\n";
  }

  // A toolbox job run from its menu letter on a fresh memory PC; true when
  // the screen ended with `success`. A run that says neither that nor one
  // of `failures` has failed in silence. The keys after the prompts answer
  // "Y" to whatever the job says at its end.
  bool RunScreen(void (*job)(ToolboxState&), const std::string& keys, std::string_view success,
                 const std::vector<std::string_view>& failures) {
    kit::TestConsole console;
    testing::WatchingKeys watching(console.keys, console);
    console.pc.keys = &watching;
    ToolboxState screen_state{console.con, dos};
    console.keys.Script(keys);
    try {
      job(screen_state);
    } catch (const host::ScriptExhausted&) {
      ADD_FAILURE() << "the job asked for more keys\n" << console.Dump();
      return false;
    }
    bool said_failure = false, said_success = false;
    for (const std::string& screen : watching.seen) {
      said_success |= screen.find(success) != std::string::npos;
      for (const auto failure : failures) said_failure |= screen.find(failure) != std::string::npos;
    }
    EXPECT_TRUE(said_success || said_failure) << "the job ended without a word\n" << console.Dump();
    return said_success && !said_failure;
  }

  JobFiles MergedList() const;
  JobFiles ExtractedList() const;
  JobFiles CleanedList() const;
  JobFiles ResetList(const ResetValues& values) const;
  void OldListKept(const CutPoint& point, bool reported_ok);

  std::filesystem::path drive_;
  data::AddressRecord jones_ = Person("JONES", "MARY", "1 OAK ST", 1001);
  data::AddressRecord smith_ = Person("smith", "John", "5 Elm", 1003);
  data::AddressRecord smith_ga_;
  data::AddressRecord pizza_ = Person("#1 PIZZA", "", "2 MAIN", 1004);
  data::AddressRecord jones_again_ = Person("Jones", "mary", "1 oak st", 1005);
  data::AddressRecord brown_ = Person("BROWN", "BOB", "3 ASH", 2003);
  std::vector<data::AddressRecord> address_;
  std::vector<data::AddressRecord> other_ = {Person("  SMITH", "john", "5 elm", 2001), brown_};
  std::vector<data::AddressRecord> backup_ = {Person("BACKUP", "BEN", "7 YEW", 1001)};
  std::vector<data::AddressRecord> insurance_ = {Person("INSURED", "IDA", "8 FIR", 1001)};
  std::vector<data::AddressRecord> older_ = {Person("OLDER", "OLGA", "9 ELM", 1001)};
  std::map<std::string, Bytes> before_;
  RecordBlock block;

 public:
  JobsUnderFaultsTest() {
    smith_ga_ = smith_;
    data::SetText(smith_ga_.State, "GA");
    // The long form adds enough records to cross the jobs' block boundaries.
    for (int i = 0; i < kGeneratedRecords; ++i) {
      const std::string number = std::to_string(1000 + i).substr(1);
      generated_.push_back(Person("GEN" + number, "GUS", number + " GEN ST", 3000 + i));
    }
    address_ = {jones_, data::MakeErasedRecord(1002), smith_ga_, pizza_, jones_again_};
    address_.insert(address_.end(), generated_.begin(), generated_.end());
  }

  // Sorted between BROWN and JONES, all in Florida.
  std::vector<data::AddressRecord> generated_;
};

// ADDRESS.LST and OTHER.LST merged into OUT.LST: the survivors in key
// order with new IDs.
JobFiles JobsUnderFaultsTest::MergedList() const {
  std::vector<data::AddressRecord> survivors = {pizza_, brown_};
  survivors.insert(survivors.end(), generated_.begin(), generated_.end());
  survivors.insert(survivors.end(), {jones_, smith_ga_});
  for (size_t i = 0; i < survivors.size(); ++i) survivors[i].IdNumber = kFirstNewId + static_cast<int32_t>(i);
  return {{"ADDRESS.LST", "OTHER.LST"}, "OUT.LST", WithHeader(ToolboxHeader(), survivors)};
}

// The Florida records of ADDRESS.LST into OUT.LST, in file order.
JobFiles JobsUnderFaultsTest::ExtractedList() const {
  std::vector<data::AddressRecord> florida = {jones_, pizza_, jones_again_};
  florida.insert(florida.end(), generated_.begin(), generated_.end());
  return {{"ADDRESS.LST"}, "OUT.LST", WithHeader(ToolboxHeader(), florida)};
}

// ADDRESS.LST without its erased slot and its second Jones, in key order.
JobFiles JobsUnderFaultsTest::CleanedList() const {
  std::vector<data::AddressRecord> cleaned = {pizza_};
  cleaned.insert(cleaned.end(), generated_.begin(), generated_.end());
  cleaned.insert(cleaned.end(), {jones_, smith_ga_});
  return {{}, "ADDRESS.LST", WithHeader(ToolboxHeader(), cleaned)};
}

// Every slot of ADDRESS.LST, header and erased one included, reset.
JobFiles JobsUnderFaultsTest::ResetList(const ResetValues& values) const {
  std::vector<data::AddressRecord> slots = {data::MakeHeaderRecord(1999, 19930101)};
  slots.insert(slots.end(), address_.begin(), address_.end());
  for (data::AddressRecord& r : slots) {
    r.EntryDate = values.EntryDate;
    r.LastMailDate = values.LastMailDate;
    r.LabelCount = values.LabelCount;
  }
  return {{}, "ADDRESS.LST", Image(slots)};
}

// NAME.OLD holds the list as it was once the list is cleaned; until then
// the older NAME.OLD stays (or, in the last step, the list as it is).
void JobsUnderFaultsTest::OldListKept(const CutPoint& point, bool) {
  const Bytes old_now = ReadBytes("ADDRESS.OLD");
  if (point.cut == Cut::kRerun) return;  // a second run keeps the first run's result
  if (ReadBytes("ADDRESS.LST") == CleanedList().new_target) {
    EXPECT_EQ(old_now, before_["ADDRESS.LST"]) << "the list as it was is not beside the cleaned one";
  } else {
    EXPECT_TRUE(old_now == before_["ADDRESS.OLD"] || old_now == before_["ADDRESS.LST"]) << "the older .OLD is lost";
  }
}

TEST_F(JobsUnderFaultsTest, Merge) {
  RunJob("merge", MergedList(),
         [&] { return MergeFiles(dos, block, "ADDRESS.LST", "OTHER.LST", "OUT.LST").ok(); });
}

TEST_F(JobsUnderFaultsTest, MergeScreens) {
  RunJob("merge screens", MergedList(), [&] {
    return RunScreen(MergeLists, "c" "address{Enter}" "other{Enter}" "out{Enter}" "y" "yyyy",
                     " DONE: OUT.LST", {"MERGE STOPPED", data::kListInUseText});
  });
}

TEST_F(JobsUnderFaultsTest, Extract) {
  ScreeningRange range;
  ASSERT_EQ(MakeRange(6, "FL", "FL", range), RangeStatus::kOk);
  RunJob("extract", ExtractedList(), [&] {
    return ExtractToFile(dos, block, "ADDRESS.LST", "OUT.LST", range).failure == ExtractFailure::kNone;
  });
}

TEST_F(JobsUnderFaultsTest, ExtractScreens) {
  // No message closes a done extraction.
  RunJob("extract screens", ExtractedList(), [&] {
    return RunScreen(ExtractRecords, "c" "address{Enter}" "out{Enter}" "y" "6{Enter}" "fl{Enter}" "fl{Enter}" "y", "",
                     {"NO OUTPUT", data::kListInUseText});
  });
}

TEST_F(JobsUnderFaultsTest, FileMaintenance) {
  RunJob(
      "file maintenance", CleanedList(),
      [&] { return CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome == CleanOutcome::kDone; },
      [&](const CutPoint& point, bool ok) { OldListKept(point, ok); },
      [&] { dos.DeleteFile("ADDRESS.OLD"); });  // as the screen does once the user agrees
}

TEST_F(JobsUnderFaultsTest, FileMaintenanceScreens) {
  RunJob(
      "file maintenance screens", CleanedList(),
      [&] {
        return RunScreen(FileMaintenance, "c" "address{Enter}" "y" "x", " FILE MAINTENANCE COMPLETE ",
                         {"UNCHANGED", "NOTHING CHANGED", data::kListInUseText});
      },
      [&](const CutPoint& point, bool ok) { OldListKept(point, ok); });
}

TEST_F(JobsUnderFaultsTest, Reset) {
  const ResetValues values{19970203, 19980304, 7};
  RunJob("reset", ResetList(values),
         [&] { return RecalcFile(dos, "ADDRESS.LST", values).failure == RecalcFailure::kNone; });
}

TEST_F(JobsUnderFaultsTest, ResetScreens) {
  // No message closes a done reset.
  RunJob("reset screens", ResetList(ResetValues{19970203, 19980304, 7}), [&] {
    return RunScreen(RecalculateRecords, "c" "address{Enter}" "02/03/97{Enter}" "03/04/98{Enter}" "7{Enter}" "y", "",
                     {"RESET STOPPED", data::kListInUseText});
  });
}

TEST_F(JobsUnderFaultsTest, RestoreFromBackup) {
  const data::AddressRecord header = data::MakeHeaderRecord(1999, 19930101);
  std::vector<data::AddressRecord> restored = {header};
  restored.insert(restored.end(), backup_.begin(), backup_.end());
  const JobFiles files{{"ADDRESS.BAK"}, "ADDRESS.LST", Image(restored)};
  RunJob("backups A (restore the backup)", files, [&] {
    return RunScreen(Backups, "address{Enter}" "A" "Y" "x", "Successful Backup",
                     {"UNABLE TO COPY FILE", data::kListInUseText});
  });
}

TEST_F(JobsUnderFaultsTest, InsuranceCopyToDrive) {
  const JobFiles files{{"ADDRESS.LST"}, "drive_a/ADDRESS.LST", {}, false};
  RunJob("backups B (insurance copy)", files, [&] {
    return RunScreen(Backups, "address{Enter}" "B" "Y" "x", "COMPLETED SUCCESSFUL BACKUP",
                     {"COPY FAILURE", "ERROR: DRIVE", data::kListInUseText});
  });
}

TEST_F(JobsUnderFaultsTest, RestoreFromInsuranceCopy) {
  std::vector<data::AddressRecord> restored = {data::MakeHeaderRecord(1999, 19930101)};
  restored.insert(restored.end(), insurance_.begin(), insurance_.end());
  const JobFiles files{{"drive_a/ADDRESS.LST"}, "ADDRESS.LST", Image(restored)};
  RunJob("backups C (restore the insurance copy)", files, [&] {
    return RunScreen(Backups, "address{Enter}" "C" "Y" "Y" "x", "BACKUP COMPLETE - NO ERRORS DETECTED",
                     {"COPY FAILURE", "ERROR: DRIVE", data::kListInUseText});
  });
}

}  // namespace
}  // namespace zant::toolbox

namespace zant::toolbox {
namespace {

// A list another program holds is neither read nor written by any job
// without screens, and the job says it was refused.
TEST_F(JobsUnderFaultsTest, EveryJobRefusesAListAnotherProgramHolds) {
  ScreeningRange range;
  ASSERT_EQ(MakeRange(6, "FL", "FL", range), RangeStatus::kOk);
  const auto merge = [&](std::string_view second) {
    return MergeFiles(dos, block, "ADDRESS.LST", second, "OUT.LST").failure == MergeFailure::kInUse;
  };
  const auto extract = [&] {
    return ExtractToFile(dos, block, "ADDRESS.LST", "OUT.LST", range).failure == ExtractFailure::kInUse;
  };
  const auto reset = [&] { return RecalcFile(dos, "ADDRESS.LST", ResetValues{}).failure == RecalcFailure::kInUse; };
  const struct {
    std::string held;
    std::function<bool()> refused;
  } cases[] = {
      {"ADDRESS.LST", [&] { return merge("OTHER.LST"); }},
      {"OTHER.LST", [&] { return merge("OTHER.LST"); }},
      {"OUT.LST", [&] { return merge("OTHER.LST"); }},
      {"OTHER.LST", [&] { return merge("OTHER.BAK"); }},  // a backup is read under its list's lock
      {"ADDRESS.LST", extract},
      {"OUT.LST", extract},
      {"ADDRESS.LST", reset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    Prepare();
    WriteList("OTHER.BAK", other_);
    const Bytes backup = ReadBytes("OTHER.BAK");
    host::Dos zant;
    data::ListLock other_program(zant);
    ASSERT_EQ(other_program.Lock(c.held), 0);
    EXPECT_TRUE(c.refused());
    for (const auto& [name, bytes] : before_) EXPECT_EQ(ReadBytes(name), bytes) << name;
    EXPECT_EQ(ReadBytes("OTHER.BAK"), backup);
  }
}

// A list merged with its own backup: both are read under the list's one lock.
TEST_F(JobsUnderFaultsTest, AListMergesWithItsOwnBackup) {
  Prepare();
  ASSERT_TRUE(MergeFiles(dos, block, "ADDRESS.LST", "ADDRESS.BAK", "OUT.LST").ok());
  const auto merged = ReadList("OUT.LST");
  ASSERT_EQ(merged.size(), 5 + generated_.size());  // header, #1 PIZZA, BACKUP, the generated, JONES, smith
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(merged[1].LastName)), "#1 PIZZA");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(merged[2].LastName)), "BACKUP");
  EXPECT_EQ(robustness::CheckListFiles(dos, "OUT.LST"), "");
}

}  // namespace
}  // namespace zant::toolbox

// The toolbox jobs in the memory file space, stopped at each write point
// and then cut off from power, and cut after the whole job too: the lists
// they read are as they were, the list they write holds its old contents
// or the new ones (the new ones once the job said it was done), its backup
// stays, and zant opens it with sound indexes.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "host/testing/power_cut.h"
#include "tests/robustness/list_check.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/extract/extract_job.h"
#include "toolbox/maintenance/maintenance_job.h"
#include "toolbox/merge/merge_job.h"
#include "toolbox/merge/tests/toolbox_lists.h"
#include "toolbox/recalc/recalc_job.h"

namespace zant::toolbox {
namespace {

using host::testing::CutPoint;
using testing::Bytes;
using testing::Image;
using testing::Person;

// Runs the merge, extraction, file maintenance and reset jobs on an in-memory file space through
// RunAtEveryChangeWithPowerCuts, which calls the fixture's prepare, run and check hooks for each
// point it picks. JobFiles names the lists a job reads, the list it writes and the bytes that list
// must hold after a full run; an empty new_target means the target should equal the first source.
// Prepare lays down the lists, stamps their indexes and commits every file and the folder, so the
// starting disk survives any cut. The check in RunJob compares the sources, target, backup and
// indexes against the snapshot in before_.
struct JobFiles {
  std::vector<std::string> sources;
  std::string target;
  Bytes new_target;
};

// The expected image of a rewritten list: the given header record followed by the records, for
// jobs that write a fresh header instead of keeping the source's.
Bytes WithHeader(const data::RecordBytes& header, const std::vector<data::AddressRecord>& records) {
  Bytes bytes(header.begin(), header.end());
  const Bytes rest = Image(records);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

class PowerCutJobsTest : public ::testing::Test {
 protected:
  // A file that cannot be opened reads as empty bytes, and a zero-length file skips ReadBlock
  // altogether.
  Bytes Read(const std::string& name) {
    host::Handle handle = -1;
    if (dos.OpenFile(name, 0, 0, handle) != 0) return {};
    Bytes bytes(static_cast<size_t>(dos.FileLength(handle)));
    uint32_t done = 0;
    int status = 0;
    if (!bytes.empty()) dos.ReadBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    dos.CloseFile(handle);
    return bytes;
  }
  // Every list gets the same MakeHeaderRecord(1999, 19930101) header, which is why the Reset
  // expectation can rebuild that header byte for byte.
  void WriteList(const std::string& name, const std::vector<data::AddressRecord>& records) {
    std::vector<data::AddressRecord> all{data::MakeHeaderRecord(1999, 19930101)};
    all.insert(all.end(), records.begin(), records.end());
    const Bytes bytes = Image(all);
    host::Handle handle = -1;
    ASSERT_EQ(dos.CreateFile(name, 0, handle), 0);
    uint32_t done = 0;
    int status = 0;
    dos.WriteBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    dos.CloseFile(handle);
  }
  // Hidden files are included, so Prepare both wipes and snapshots everything on the memory disk.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (int status = dos.FindFirst("*.*", host::kAttrHidden); status == 0; status = dos.FindNext()) {
      names.insert(dos.FoundFullName());
    }
    return names;
  }
  // The lists of every run, as an earlier session left them: every byte,
  // stamp and name on the disk.
  void Prepare() {
    // Prepare runs again before each point, so whatever the previous run left behind is deleted
    // first.
    for (const std::string& name : Names()) dos.DeleteFile(name);
    WriteList("ADDRESS.LST", address_);
    WriteList("OTHER.LST", other_);
    WriteList("OUT.LST", {Person("OLDMAN", "OLD", "1 OLD RD", 1001)});
    WriteList("ADDRESS.BAK", {Person("BACKUP", "BEN", "7 YEW", 1001)});
    WriteList("ADDRESS.OLD", {Person("OLDER", "OLGA", "9 ELM", 1001)});
    WriteList("OUT.BAK", {Person("OLDEST", "OLD", "2 OLD RD", 1001)});
    // An empty string from CheckListFiles means the list and its indexes passed; the shared date
    // stamp on the .LST, .NAM and .NUM files makes them look written together.
    for (const std::string list : {"ADDRESS.LST", "OUT.LST"}) {
      ASSERT_EQ(robustness::CheckListFiles(dos, list), "");
      const std::string base = list.substr(0, list.size() - 4);
      for (const std::string ext : {".LST", ".NAM", ".NUM"}) {
        int month = 3;
        dos.SetFileDateTime(base + ext, month, 4, 1995, 10, 20, 30);
      }
    }
    // The probe file is made before the snapshot, so it is recorded in before_ and committed like
    // the lists.
    host::Handle probe = -1;
    dos.CreateFile("FAULT.PRB", 0, probe);
    dos.CloseFile(probe);
    before_.clear();
    // Each file is committed and then the folder, so a later power cut cannot take back any part
    // of the starting state.
    for (const std::string& name : Names()) {
      before_[name] = Read(name);
      host::Handle handle = -1;
      ASSERT_EQ(dos.OpenFile(name, 0, 0, handle), 0);
      ASSERT_EQ(dos.CommitFile(handle), 0);
      dos.CloseFile(handle);
    }
    ASSERT_EQ(dos.CommitFolder("ADDRESS.LST"), 0);
  }

  // ok is captured by reference: each run sets it and the check for that same point reads it.
  void RunJob(const std::string& name, const JobFiles& files, const std::function<bool()>& run) {
    bool ok = false;
    host::testing::WorkUnderFaults job;
    job.prepare = [this] { Prepare(); };
    job.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos.InjectFault(*fault);
      ok = run();
    };
    job.probe = "FAULT.PRB";
    job.check = [&](const CutPoint& point) {
      SCOPED_TRACE(point.where);
      for (const std::string& source : files.sources) EXPECT_EQ(Read(source), before_[source]) << source;
      const Bytes now = Read(files.target);
      const bool replaced = now == (files.new_target.empty() ? before_[files.sources.front()] : files.new_target);
      EXPECT_TRUE(replaced || now == before_[files.target]) << "the written list is neither old nor new";
      // Once the job has returned success the new list must already be durable, because the cut
      // may not revert it.
      if (ok) {
        EXPECT_TRUE(replaced) << "the job said it was done, and the cut took the new list back";
      }
      // At the point with nth 0, failing is not allowed, unlike the points where a failure is
      // acceptable as long as the old list stays.
      if (point.nth == 0) {
        EXPECT_TRUE(ok) << "the whole job failed";
      }
      // The backup name swaps the four-character extension, so OUT.LST is checked against OUT.BAK;
      // a target with no backup in before_ skips this.
      const std::string backup = files.target.substr(0, files.target.size() - 4) + ".BAK";
      if (before_.contains(backup)) {
        EXPECT_EQ(Read(backup), before_[backup]) << "the backup changed";
      }
      EXPECT_EQ(robustness::CheckListFiles(dos, files.target), "");
    };
    const host::testing::PowerCutCounts counts = host::testing::RunAtEveryChangeWithPowerCuts(dos, job);
    // Requiring at least one write point keeps a job that never wrote from passing with no cuts
    // tried.
    EXPECT_GT(counts.write_points, 0);
    std::cout << name << ": " << counts.write_points << " write points, " << counts.cuts << " power cuts, "
              << counts.flushes << " flushes, " << counts.replaces << " renames\n";
  }

  host::Dos dos{host::FileSpace::kMemory};
  RecordBlock block;
  data::AddressRecord jones_ = Person("JONES", "MARY", "1 OAK ST", 1001);
  // smith_ga_ is the one record of address_ outside Florida, so extraction leaves it out.
  data::AddressRecord smith_ga_ = [] {
    data::AddressRecord r = Person("smith", "John", "5 Elm", 1003);
    data::SetText(r.State, "GA");
    return r;
  }();
  data::AddressRecord pizza_ = Person("#1 PIZZA", "", "2 MAIN", 1004);
  data::AddressRecord jones_again_ = Person("Jones", "mary", "1 oak st", 1005);
  data::AddressRecord brown_ = Person("BROWN", "BOB", "3 ASH", 2003);
  // The erased slot and jones_again_, a case-different copy of jones_, are what file maintenance
  // drops.
  std::vector<data::AddressRecord> address_ = {jones_, data::MakeErasedRecord(1002), smith_ga_, pizza_, jones_again_};
  // "  SMITH" differs from smith_ga_ only in spacing and case, so the merge keeps just smith_ga_;
  // brown_ is the one new record.
  std::vector<data::AddressRecord> other_ = {Person("  SMITH", "john", "5 elm", 2001), brown_};
  std::map<std::string, Bytes> before_;
};

TEST_F(PowerCutJobsTest, Merge) {
  // Key order puts "#1 PIZZA" first; IDs run kFirstNewId, +1, +2, +3 for pizza_, brown_, jones_,
  // smith_ga_.
  std::vector<data::AddressRecord> survivors = {pizza_, brown_, jones_, smith_ga_};
  for (size_t i = 0; i < survivors.size(); ++i) survivors[i].IdNumber = kFirstNewId + static_cast<int32_t>(i);
  RunJob("merge", {{"ADDRESS.LST", "OTHER.LST"}, "OUT.LST", WithHeader(ToolboxHeader(), survivors)},
         [&] { return MergeFiles(dos, block, "ADDRESS.LST", "OTHER.LST", "OUT.LST").ok(); });
}

TEST_F(PowerCutJobsTest, Extract) {
  ScreeningRange range;
  ASSERT_EQ(MakeRange(6, "FL", "FL", range), RangeStatus::kOk);
  // Extraction keeps file order and keeps both Joneses, since it does not remove duplicates.
  RunJob("extract", {{"ADDRESS.LST"}, "OUT.LST", WithHeader(ToolboxHeader(), {jones_, pizza_, jones_again_})},
         [&] { return ExtractToFile(dos, block, "ADDRESS.LST", "OUT.LST", range).failure == ExtractFailure::kNone; });
}

TEST_F(PowerCutJobsTest, FileMaintenance) {
  // No sources: the job rewrites ADDRESS.LST in place, so only the target and its backup are
  // compared.
  RunJob("file maintenance", {{}, "ADDRESS.LST", WithHeader(ToolboxHeader(), {pizza_, jones_, smith_ga_})},
         [&] { return CleanAddressFile(dos, block, "ADDRESS.LST", {}).outcome == CleanOutcome::kDone; });
}

TEST_F(PowerCutJobsTest, Reset) {
  const ResetValues values{19970203, 19980304, 7};
  // The expected image starts from the original header and keeps every slot, erased one included,
  // with only three fields overwritten, so no ToolboxHeader is used here.
  std::vector<data::AddressRecord> slots = {data::MakeHeaderRecord(1999, 19930101)};
  slots.insert(slots.end(), address_.begin(), address_.end());
  for (data::AddressRecord& r : slots) {
    r.EntryDate = values.EntryDate;
    r.LastMailDate = values.LastMailDate;
    r.LabelCount = values.LabelCount;
  }
  RunJob("reset", {{}, "ADDRESS.LST", Image(slots)},
         [&] { return RecalcFile(dos, "ADDRESS.LST", values).failure == RecalcFailure::kNone; });
}

}  // namespace
}  // namespace zant::toolbox

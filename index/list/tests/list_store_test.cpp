// The list store against a model of what the user did: after every change
// the file holds exactly the model's addresses, each index holds exactly
// their keys, and a rebuild finds the same addresses.
#include "index/list/list_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/dates.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/integrity.h"
#include "index/list/list_keys.h"

namespace zant::index {
namespace {

using data::AddressRecord;

AddressRecord Person(int32_t id, const std::string& last, const std::string& city) {
  AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = 19950321;
  r.LastMailDate = data::kNoDateNumber;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, "Ann");
  data::SetText(r.City, city);
  return r;
}

class ListStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }

  std::string Base() const { return dir.File("MAIL"); }

  void Open() {
    Close();
    host::Handle handle = data::kNoHandle;
    if (dos.OpenFile(Base() + ".LST", 2, 2, handle) != 0) {
      ASSERT_EQ(dos.CreateFile(Base() + ".LST", 0, handle), 0);
    }
    list.ListHandle = handle;
    const OpenResult opened = OpenListIndexes(list, indexes, Base(), RebuildScreen{});
    ASSERT_TRUE(opened.outcome == OpenOutcome::kOpened || opened.outcome == OpenOutcome::kRebuilt);
    data::ReadRecord(list, 1);
    highest_id = list.Record.LastMailDate;
  }
  void Close() {
    int status = 0;
    CloseListIndexes(indexes, status);
    if (list.ListHandle != data::kNoHandle) dos.CloseFile(list.ListHandle);
    list.ListHandle = data::kNoHandle;
  }
  void Rebuild() {
    Close();
    dos.DeleteFile(Base() + ".NAM");
    dos.DeleteFile(Base() + ".NUM");
    Open();
  }

  AddressRecord Stored(int32_t n) {
    data::ReadRecord(list, n);
    return list.Record;
  }
  std::map<std::string, uint32_t> Keys(const char* ext, int key_len) {
    const IndexCheck check = CheckIndexFile(dos, Base() + ext, key_len, 20, true);
    EXPECT_TRUE(check.ok) << ext << ": " << check.problem;
    return {check.entries.begin(), check.entries.end()};
  }

  // The file's addresses are the model's, the header holds the highest ID,
  // and the indexes hold exactly the keys of the slots (an erased slot by
  // the key its erasure or a rebuild gave it).
  void ExpectModel(const std::string& where) {
    std::map<int32_t, AddressRecord> live;
    std::map<std::string, uint32_t> names, numbers;
    const std::map<std::string, uint32_t> name_keys = Keys(".NAM", kNameKeyLength);
    for (int32_t n = 1; n <= data::RecordCount(list); ++n) {
      const AddressRecord r = Stored(n);
      const auto word = static_cast<uint32_t>(n);
      if (data::IsErasedRecord(r)) {
        const std::string key = name_keys.count(ErasedSlotKey(n)) ? ErasedSlotKey(n) : NameKey(r, n);
        names[key] = word;
        if (key == NameKey(r, n)) numbers[NumberKey(r.IdNumber)] = word;
        continue;
      }
      names[NameKey(r, n)] = word;
      numbers[NumberKey(r.IdNumber)] = word;
      if (data::IsLiveRecord(r)) live[r.IdNumber] = r;
    }
    EXPECT_EQ(live, model) << where;
    EXPECT_EQ(name_keys, names) << where;
    EXPECT_EQ(Keys(".NUM", kNumberKeyLength), numbers) << where;
    EXPECT_EQ(Stored(1).LastMailDate, highest_id) << where;
  }

  host::testing::ScratchDirectory dir;
  host::Dos dos;
  data::AddressList list{dos};
  ListIndexes indexes;
  int32_t highest_id = 0;
  std::map<int32_t, AddressRecord> model;
};

// Adds, rewrites and erasures in a row, slots reused after an erasure and
// after a rebuild (whose erased-slot keys differ from an erasure's).
TEST_F(ListStoreTest, EveryChangeKeepsFileAndIndexesWithTheModel) {
  enum class Op { kAdd, kRewrite, kErase, kRebuild };
  struct Step {
    Op op;
    std::string last;  // kAdd: the name; kRewrite: the new city
    int32_t id;        // kRewrite, kErase: the record's ID
    int32_t slot;      // the slot the change lands in (0: not checked)
  };
  const Step steps[] = {
      {Op::kAdd, "Adams", 0, 2},    {Op::kAdd, "Baker", 0, 3},   {Op::kAdd, "Clark", 0, 4},
      {Op::kAdd, "Davis", 0, 5},    {Op::kErase, "", 2, 3},      {Op::kErase, "", 4, 5},
      {Op::kRewrite, "Rome", 3, 4}, {Op::kAdd, "Evans", 0, 3},   {Op::kRebuild, "", 0, 0},
      {Op::kAdd, "Foster", 0, 5},   {Op::kAdd, "Grant", 0, 6},   {Op::kErase, "", 6, 5},
      {Op::kRebuild, "", 0, 0},     {Op::kRewrite, "Oslo", 1, 2}, {Op::kAdd, "Hayes", 0, 5},
  };
  std::map<int32_t, int32_t> slot_of;
  int step_number = 0;
  for (const Step& step : steps) {
    const std::string where = "step " + std::to_string(++step_number);
    ListStore store(list, indexes, Base());
    StoreResult result;
    switch (step.op) {
      case Op::kAdd: {
        const AddressRecord r = Person(highest_id + 1, step.last, "Paris");
        result = store.Add(r, highest_id);
        model[r.IdNumber] = r;
        slot_of[r.IdNumber] = result.slot;
        break;
      }
      case Op::kRewrite: {
        // Only the address part changes: the name and dates stay stored.
        AddressRecord edited = Person(step.id, "Other", step.last);
        edited.LabelCount = 9;
        result = store.Rewrite(slot_of[step.id], edited);
        data::SetText(model[step.id].City, step.last);
        break;
      }
      case Op::kErase:
        result = store.Erase(slot_of[step.id]);
        model.erase(step.id);
        break;
      case Op::kRebuild:
        Rebuild();
        ExpectModel(where);
        continue;
    }
    EXPECT_EQ(result.outcome, StoreOutcome::kDone) << where;
    EXPECT_FALSE(result.unconfirmed) << where;
    if (step.slot != 0) {
      EXPECT_EQ(result.slot, step.slot) << where;
    }
    EXPECT_EQ(list.Record, AddressRecord{}) << where;
    ExpectModel(where);
  }
  EXPECT_EQ(highest_id, 8);
  Rebuild();
  ExpectModel("rebuilt at the end");
}

// A new record and its header reach the disk under one commit.
TEST_F(ListStoreTest, AnAddCommitsTheListOnce) {
  for (int nth : {1, 2}) {
    ListStore store(list, indexes, Base());
    dos.InjectFault({host::FaultOp::kCommit, nth, host::FaultKind::kIoError, false});
    const AddressRecord r = Person(highest_id + 1, "Adams" + std::to_string(nth), "Rome");
    const StoreResult result = store.Add(r, highest_id);
    model[r.IdNumber] = r;
    EXPECT_EQ(result.outcome, StoreOutcome::kDone) << nth;
    EXPECT_EQ(result.unconfirmed, nth == 1) << nth;
    // The second commit is still to come.
    list.Record = Stored(1);
    EXPECT_EQ(data::WriteRecord(list, 1), nth == 1 ? 0 : data::kStatusNotCommitted) << nth;
    dos.ClearFaults();
    ExpectModel(std::to_string(nth));
  }
}

// Refusals change nothing: a full list, a full disk, a record that is no
// address.
TEST_F(ListStoreTest, ARefusedChangeLeavesEverythingAsItWas) {
  ListStore store(list, indexes, Base());
  for (const char* last : {"Adams", "Baker"}) {
    const AddressRecord r = Person(highest_id + 1, last, "Rome");
    ASSERT_EQ(store.Add(r, highest_id).outcome, StoreOutcome::kDone);
    model[r.IdNumber] = r;
  }
  ASSERT_EQ(store.Erase(3).outcome, StoreOutcome::kDone);
  model.erase(2);

  struct Case {
    const char* what;
    StoreOutcome outcome;
  };
  for (const Case c : {Case{"full list", StoreOutcome::kListFull}, Case{"full disk", StoreOutcome::kNotWritten},
                       Case{"erase the header", StoreOutcome::kNotWritten},
                       Case{"erase an erased slot", StoreOutcome::kNotWritten}}) {
    const std::string what = c.what;
    StoreResult result;
    int32_t highest = what == "full list" ? kHighestIndexedId : highest_id;
    if (what == "full disk") {
      dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
      result = store.Add(Person(highest + 1, "Cole", "Rome"), highest);
      dos.ClearFaults();
    } else if (what == "full list") {
      result = store.Add(Person(highest + 1, "Cole", "Rome"), highest);
      EXPECT_EQ(highest, kHighestIndexedId);
    } else {
      result = store.Erase(what == "erase the header" ? 1 : 3);
    }
    EXPECT_EQ(result.outcome, c.outcome) << what;
    ExpectModel(what);
  }
}

// A counted label moves the mailing date and the count, and nothing else;
// the count stops at its top, and a record that cannot be read stays.
TEST_F(ListStoreTest, ACountedLabelChangesOnlyTheDateAndTheCount) {
  ListStore store(list, indexes, Base());
  AddressRecord r = Person(highest_id + 1, "Adams", "Rome");
  ASSERT_EQ(store.Add(r, highest_id).outcome, StoreOutcome::kDone);
  struct Case {
    int16_t before, after;
  };
  for (const Case c : {Case{0, 1}, Case{41, 42}, Case{32766, 32767}, Case{32767, 32767}}) {
    r.LabelCount = c.before;
    list.Record = r;
    ASSERT_EQ(data::WriteRecord(list, 2), 0);
    EXPECT_EQ(store.CountLabel(2, 20261214), 0) << c.before;
    AddressRecord counted = r;
    counted.LastMailDate = 20261214;
    counted.LabelCount = c.after;
    model[r.IdNumber] = counted;
    ExpectModel(std::to_string(c.before));
  }
  const std::string bytes_before = [&] {
    std::ifstream in(Base() + ".LST", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  dos.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError, false});
  EXPECT_NE(store.CountLabel(2, 20270101), 0);
  dos.ClearFaults();
  std::ifstream in(Base() + ".LST", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes_before);
}

}  // namespace
}  // namespace zant::index

namespace zant::index {
namespace {

// Many labels at once: each record's count goes up once for every label
// printed for it, records near and far apart, the last one cut short (not
// counted); a failed write counts none of its records and changes nothing.
TEST_F(ListStoreTest, LabelsCountedTogetherEachReachTheirRecord) {
  ListStore store(list, indexes, Base());
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(store.Add(Person(highest_id + 1, "P" + std::to_string(i), "Rome"), highest_id).outcome,
              StoreOutcome::kDone);
  std::map<int32_t, int> labels;  // record number -> labels printed
  std::vector<int32_t> printed;
  for (const int32_t n : {2, 3, 3, 5, 40, 41, 300, 301, 302, 600, 601, 601, 601}) {
    printed.push_back(n);
    ++labels[n];
  }
  std::vector<data::RecordBytes> before;
  for (int32_t n = 1; n <= 601; ++n) {
    data::ReadRecord(list, n);
    before.push_back(data::EncodeRecord(list.Record));
  }
  // The last record loses its last bytes: it can no longer be read whole.
  ASSERT_EQ(dos.TruncateFile(list.ListHandle, 601 * data::kRecordLength - 100), 0);
  printed.push_back(0);
  printed.push_back(602);

  const ListStore::LabelTally tally = store.CountLabels(printed, 20261214);
  EXPECT_EQ(tally.counted, 10);
  EXPECT_EQ(tally.uncounted, 5);
  for (int32_t n = 1; n <= 600; ++n) {
    data::ReadRecord(list, n);
    AddressRecord expected = data::DecodeRecord(before[static_cast<size_t>(n - 1)]);
    if (labels.contains(n)) {
      expected.LastMailDate = 20261214;
      expected.LabelCount = static_cast<int16_t>(expected.LabelCount + labels[n]);
    }
    EXPECT_EQ(data::EncodeRecord(list.Record), data::EncodeRecord(expected)) << n;
  }
  EXPECT_EQ(dos.FileLength(list.ListHandle), 601 * data::kRecordLength - 100);

  // The second span's write fails: its record keeps the first count.
  dos.InjectFault({host::FaultOp::kWrite, 2, host::FaultKind::kIoError, false});
  const ListStore::LabelTally failed = store.CountLabels({2, 300, 600}, 20270101);
  dos.ClearFaults();
  EXPECT_EQ(failed.counted, 2);
  EXPECT_EQ(failed.uncounted, 1);
  data::ReadRecord(list, 300);
  EXPECT_EQ(list.Record.LastMailDate, 20261214);
  data::ReadRecord(list, 600);
  EXPECT_EQ(list.Record.LastMailDate, 20270101);
}

}  // namespace
}  // namespace zant::index

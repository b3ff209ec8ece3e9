// A save or an erasure stopped at any call that changes a file, in the
// host file space (killed) or in memory (killed, then the power cut).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "host/testing/every_change.h"
#include "host/testing/looking_keys.h"
#include "host/testing/power_cut.h"
#include "records/edit_delete.h"
#include "records/save_record.h"
#include "records/tests/records_fixture.h"
#include "state/in_use_stamp.h"

namespace zant::records::testing {

// A save or an erasure stopped at any call that changes a file.
class StoppedSaveTest : public RecordsTest {
 protected:
  using RecordsTest::RecordsTest;

  // A fresh list with three addresses, marked in use as an opened list is.
  void StartList(bool erase_second) {
    CloseList();
    for (const char* ext : {".LST", ".NAM", ".NUM"}) dos.DeleteFile(Base() + ext);
    OpenList();
    app.BaseName = Base();
    state::MarkListInUse(app);
    for (const char* name : {"Adams", "Baker", "Clark"}) AddPerson(name, "Ann");
    if (erase_second) Erase(3);
    if (!in_memory()) return;
    // As a list left by an earlier session: every byte and name on the disk.
    for (const char* ext : {".LST", ".NAM", ".NUM"}) {
      host::Handle handle = -1;
      ASSERT_EQ(dos.OpenFile(Base() + ext, 0, 0, handle), 0);
      ASSERT_EQ(dos.CommitFile(handle), 0);
      dos.CloseFile(handle);
    }
    ASSERT_EQ(dos.CommitFolder(Base() + ".LST"), 0);
  }
  bool in_memory() const { return Base() == "MAIL"; }
  // Runs `act` watching for an alert about the disk or the file error
  // screen: without them, the user was told the change is done.
  void Told(const std::function<bool()>& act) {
    const size_t errors_before = file_errors.size();
    bool alert_seen = false;
    host::testing::LookingKeys snoop(t.keys, [&] {
      alert_seen |= t.Row(data::kNoDiskSpaceRow).find("DISK") != std::string::npos;
    });
    t.pc.keys = &snoop;
    const bool done = act();
    t.pc.keys = &t.keys;
    told_done = done && !alert_seen && file_errors.size() == errors_before;
  }
  void Erase(int32_t n) {
    app.CurrentTask = std::string(state::kTaskBrowse);
    data::RecordToTexts(app.list, n);
    app.list.RecordNumber = n;
    t.keys.Script("Y{Enter}{Enter}");  // the last for an alert, if one comes
    Told([this] {
      DeleteRecords(app);
      return true;
    });
    Drain();
  }
  void SaveNew(const std::string& last) {
    app.CurrentTask = std::string(state::kTaskNewRecord);
    index::ClearFieldTexts(app.list);
    app.list.FieldText[1] = std::to_string(app.HighestId + 1);
    app.list.FieldText[4] = last;
    app.list.FieldText[5] = "Bo";
    t.keys.Script("{Enter}");  // for an alert, if one comes
    Told([this] { return SaveRecord(app) == SaveOutcome::kSaved; });
    Drain();
  }
  void Drain() {
    while (t.keys.remaining() > 0) t.keys.ReadKey(-1);
  }
  // The addresses in the file by ID, as their record images.
  std::map<int32_t, data::RecordBytes> Addresses() {
    std::map<int32_t, data::RecordBytes> live;
    for (int32_t n = 2; n <= data::RecordCount(app.list); ++n) {
      const data::AddressRecord r = Stored(n);
      if (!data::IsLiveRecord(r)) continue;
      EXPECT_TRUE(live.emplace(r.IdNumber, data::EncodeRecord(r)).second) << "ID " << r.IdNumber << " twice";
    }
    return live;
  }
  // Every key points at the record it stands for, and every record has its
  // keys.
  void ExpectIndexesAgreeWithTheFile(const std::string& where) {
    const auto names = NameKeys();
    const auto numbers = NumberKeys();
    size_t name_keys = 0, number_keys = 0;
    for (int32_t n = 1; n <= data::RecordCount(app.list); ++n) {
      const data::AddressRecord r = Stored(n);
      const auto word = static_cast<uint32_t>(n);
      if (data::IsErasedRecord(r)) {
        const bool by_erase = names.count(ErasedSlotKey(n)) && names.at(ErasedSlotKey(n)) == word;
        const bool by_rebuild = names.count(index::NameKey(r, n)) && names.at(index::NameKey(r, n)) == word;
        EXPECT_TRUE(by_erase || by_rebuild) << where << ": erased slot " << n;
        ++name_keys;
        if (numbers.count(index::NumberKey(r.IdNumber))) ++number_keys;
        continue;
      }
      EXPECT_EQ(names.count(index::NameKey(r, n)) ? names.at(index::NameKey(r, n)) : 0u, word) << where << ": " << n;
      const std::string number = index::NumberKey(r.IdNumber);
      EXPECT_EQ(numbers.count(number) ? numbers.at(number) : 0u, word) << where << ": " << n;
      ++name_keys;
      ++number_keys;
    }
    EXPECT_EQ(names.size(), name_keys) << where;
    EXPECT_EQ(numbers.size(), number_keys) << where;
  }

  // Runs `change` stopped at its 1st, 2nd ... call that changes a file,
  // each time on a fresh list; then opens the list as the next run would
  // and checks it. `before` is the file's addresses before the change,
  // `after` what the whole change makes of them.
  void StopAtEveryChange(bool erase_second, const std::function<void()>& change) {
    StartList(erase_second);
    const auto before = Addresses();
    change();
    const auto after = Addresses();
    ASSERT_NE(before, after);
    host::testing::WorkUnderFaults work;
    work.prepare = [&] { StartList(erase_second); };
    work.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos.InjectFault(*fault);
      change();
    };
    work.probe = Base() + ".LST";
    work.single_faults = false;
    work.most_changes = 200;
    work.check = [&](const host::testing::CutPoint& point) {
      const std::string& where = point.where;
      file_errors.clear();
      CloseList();  // the next run
      OpenList();
      const auto now = Addresses();
      EXPECT_TRUE(now == before || now == after) << where;
      ExpectIndexesAgreeWithTheFile(where);
      int32_t highest = 0;
      for (const auto& [id, bytes] : now) highest = std::max(highest, id);
      EXPECT_GE(app.HighestId, highest) << where;
      // And the list goes on: the next record is saved under an ID of its
      // own, with every earlier address kept.
      SaveNew("Young");
      EXPECT_TRUE(file_errors.empty()) << where;
      auto grown = Addresses();
      ASSERT_EQ(grown.size(), now.size() + 1) << where;
      for (const auto& [id, bytes] : now) EXPECT_EQ(grown[id], bytes) << where << ": ID " << id;
      ExpectIndexesAgreeWithTheFile(where + ", then a new record");
    };
    host::testing::RunAtEveryChange(dos, work);
  }

  // The same in the memory file space, with the power cut at each stop and
  // after the whole change: a change the user was told is done is there;
  // else the file is as before or as after; the indexes agree with it and
  // the list goes on. Returns the write points and cuts.
  host::testing::PowerCutCounts CutPowerAtEveryChange(bool erase_second, const std::function<void()>& change) {
    StartList(erase_second);
    const auto before = Addresses();
    change();
    const auto after = Addresses();
    EXPECT_NE(before, after);
    host::testing::WorkUnderFaults work;
    work.prepare = [&] { StartList(erase_second); };
    work.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos.InjectFault(*fault);
      told_done = false;
      change();
      run_told_done = told_done;
    };
    work.probe = Base() + ".LST";
    work.most_changes = 200;
    work.check = [&](const host::testing::CutPoint& point) {
      const std::string& where = point.where;
      file_errors.clear();
      CloseList();  // the program started again
      OpenList();
      const auto now = Addresses();
      if (run_told_done) {
        EXPECT_TRUE(now == after) << where << ": told done";
      }
      EXPECT_TRUE(now == before || now == after) << where;
      ExpectIndexesAgreeWithTheFile(where);
      int32_t highest = 0;
      for (const auto& [id, bytes] : now) highest = std::max(highest, id);
      EXPECT_GE(app.HighestId, highest) << where;
      SaveNew("Young");
      EXPECT_TRUE(file_errors.empty()) << where;
      auto grown = Addresses();
      EXPECT_EQ(grown.size(), now.size() + 1) << where;
      for (const auto& [id, bytes] : now) EXPECT_EQ(grown[id], bytes) << where << ": ID " << id;
      ExpectIndexesAgreeWithTheFile(where + ", then a new record");
    };
    const host::testing::PowerCutCounts counts = host::testing::RunAtEveryChangeWithPowerCuts(dos, work);
    EXPECT_TRUE(run_told_done) << "a whole change is told done";
    return counts;
  }

  bool told_done = false;      // by the last change
  bool run_told_done = false;  // by the work's change, for the checks after it
};

}  // namespace zant::records::testing

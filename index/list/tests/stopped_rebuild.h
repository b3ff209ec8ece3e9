// The rebuild at opening stopped at any call that changes a file, or met
// by one I/O error or a full disk there: the next opening must end with the
// list and indexes an uninterrupted rebuild gives, and a failure must never
// be reported as a rebuild. Shared by the short test and the long soak.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/list_names.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/integrity.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"

namespace zant::index::testing {

using data::AddressRecord;

inline AddressRecord Person(int32_t id, const std::string& last, const std::string& first = "Ann") {
  AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = 19950321;
  r.LastMailDate = data::kNoDateNumber;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  return r;
}

struct Case {
  const char* name;
  bool with_header;
  std::vector<AddressRecord> records;
};

class StoppedRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override { host::testing::WriteFileBytes(probe, "p"); }
  void TearDown() override { Close(); }

  std::string Base() const { return dir.File("MAIL"); }
  std::string File(std::string_view ext) const { return data::ListFamilyFile(Base(), ext); }

  // The list as it was left by other means: stamped long ago, no indexes.
  void WriteList(const Case& c) {
    Close();
    for (std::string_view ext : {data::kNameIndexExtension, data::kNumberIndexExtension,
                                 data::kNameIndexSuccessorExtension, data::kNumberIndexSuccessorExtension})
      dos.DeleteFile(File(ext));
    std::string bytes;
    const auto put = [&](const AddressRecord& r) {
      const data::RecordBytes image = data::EncodeRecord(r);
      bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
    };
    if (c.with_header) put(data::MakeHeaderRecord(1, data::kNoDateNumber));
    for (const AddressRecord& r : c.records) put(r);
    host::testing::WriteFileBytes(File(data::kListExtension), bytes);
    Stamp(File(data::kListExtension), kOldYear);
  }

  OpenResult Open() {
    Close();
    EXPECT_EQ(dos.OpenFile(File(data::kListExtension), 2, 2, list.ListHandle), 0);
    list.FileDrive = "C";
    return OpenListIndexes(list, indexes, Base(), {});
  }
  void Close() {
    int status = 0;
    CloseListIndexes(indexes, status);
    if (list.ListHandle != data::kNoHandle) dos.CloseFile(list.ListHandle);
    list.ListHandle = data::kNoHandle;
  }

  void Stamp(const std::string& name, int year) {
    int month = 6;
    dos.SetFileDateTime(name, month, 15, year, 10, 20, 30);
  }
  // The worst moment for a stop: every file the run wrote carries the
  // same stamp, as files written within one two-second step of the clock
  // do. Files it did not touch keep theirs.
  void StampWrittenFilesAlike() {
    for (std::string_view ext : {data::kListExtension, data::kNameIndexExtension, data::kNumberIndexExtension}) {
      int month = 0, day = 0, year = 0;
      dos.FileDate(File(ext), month, day, year);
      if (month != -1 && year != kOldYear) Stamp(File(ext), kRunYear);
    }
  }

  // What must hold of the list once it is open: the address file and the
  // keys exactly as the uninterrupted rebuild left them.
  struct Outcome {
    std::string list;
    std::vector<std::pair<std::string, uint32_t>> names, numbers;
  };
  Outcome Now(const std::string& where) {
    Outcome now;
    now.list = host::testing::ReadFileBytes(File(data::kListExtension));
    EXPECT_EQ(now.list.size() % data::kRecordLength, 0u) << where;
    for (auto [ext, key_len, entries] : {std::tuple{data::kNameIndexExtension, kNameKeyLength, &now.names},
                                         std::tuple{data::kNumberIndexExtension, kNumberKeyLength, &now.numbers}}) {
      const IndexCheck check = CheckIndexFile(dos, File(ext), key_len, 20, true);
      EXPECT_TRUE(check.ok) << where << " " << ext << ": " << check.problem;
      *entries = check.entries;
    }
    return now;
  }
  // Slot by slot: ID, last name, and whether the bytes are the expected ones.
  static std::string Describe(const std::string& list, const std::string& expected) {
    std::string text;
    for (size_t at = 0; at + data::kRecordLength <= list.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(list.data() + at);
      const AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
      const bool same = expected.compare(at, data::kRecordLength, list, at, data::kRecordLength) == 0;
      text += std::to_string(r.IdNumber) + ":" + data::TrimTrailingSpaces(data::FieldBytes(r.LastName)) + ":" +
              std::to_string(r.LastMailDate) + (same ? " " : "(differs) ");
    }
    return text;
  }
  void ExpectSame(const Outcome& now, const Outcome& expected, const std::string& where) {
    EXPECT_TRUE(now.list == expected.list)
        << where << "\n now:      " << Describe(now.list, expected.list)
        << "\n expected: " << Describe(expected.list, expected.list);
    EXPECT_EQ(now.names.size(), expected.names.size()) << where;
    EXPECT_TRUE(now.names == expected.names) << where << ": name keys differ";
    EXPECT_TRUE(now.numbers == expected.numbers) << where << ": number keys differ";
  }

  // The next start: opens the list with nothing failing.
  void ExpectNextStartRecovers(const Outcome& expected, const std::string& where) {
    const OpenResult next = Open();
    EXPECT_TRUE(next.outcome == OpenOutcome::kOpened || next.outcome == OpenOutcome::kRebuilt)
        << where << ": " << static_cast<int>(next.outcome);
    ExpectSame(Now(where), expected, where);
  }

  // True when a fault injected for the run is still waiting or still
  // failing calls: the run met it.
  bool FaultStillArmed() {
    int month = 1;
    dos.SetFileDateTime(probe, month, 1, 1990, 0, 0, 0);
    return month == -1;
  }

  static constexpr int kOldYear = 2004;
  static constexpr int kRunYear = 2026;

  host::testing::ScratchDirectory dir;
  host::Dos dos;
  data::AddressList list{dos};
  ListIndexes indexes;
  std::string probe = dir.File("PROBE");

 public:
  // Stops the rebuild of `c` at each change in turn, then fails each change
  // once with an I/O error and once with a full disk.
  void StopEverywhere(const Case& c) {
    WriteList(c);
    ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt) << c.name;
    Close();
    const Outcome expected = Now(c.name);
    // Every address of the case is kept, under its own ID or a new one.
    for (const AddressRecord& r : c.records) {
      if (!data::IsLiveRecord(r)) continue;
      const data::RecordBytes image = data::EncodeRecord(r);
      bool kept = false;
      for (size_t at = 0; at + data::kRecordLength <= expected.list.size(); at += data::kRecordLength)
        kept |= std::equal(image.begin() + 4, image.end(),
                           reinterpret_cast<const uint8_t*>(expected.list.data()) + at + 4);
      EXPECT_TRUE(kept) << c.name << ": " << data::TrimTrailingSpaces(data::FieldBytes(r.LastName)) << " lost";
    }

    int changes = 0;  // calls that change a file in one whole rebuild
    for (bool stopped = true; stopped; ++changes) {
      const std::string where = std::string(c.name) + ", stopped at change " + std::to_string(changes + 1);
      WriteList(c);
      dos.InjectFault({host::FaultOp::kAnyChange, changes + 1, host::FaultKind::kIoError, true});
      Open();
      Close();
      stopped = FaultStillArmed();
      dos.ClearFaults();
      StampWrittenFilesAlike();
      ExpectNextStartRecovers(expected, where);
      ASSERT_LT(changes, 200 + 8 * static_cast<int>(c.records.size())) << where << ": the rebuild never went through";
    }
    EXPECT_GT(changes, 3) << c.name;

    for (host::FaultKind kind : {host::FaultKind::kIoError, host::FaultKind::kDiskFull}) {
      for (int nth = 1; nth <= changes; ++nth) {
        const char* what = kind == host::FaultKind::kIoError ? ", I/O error" : ", disk full";
        const std::string where = std::string(c.name) + what + " at change " + std::to_string(nth);
        WriteList(c);
        dos.InjectFault({host::FaultOp::kAnyChange, nth, kind, false});
        const OpenResult result = Open();
        const bool met = !FaultStillArmed();
        dos.ClearFaults();
        if (result.outcome == OpenOutcome::kOpened || result.outcome == OpenOutcome::kRebuilt) {
          // Told it worked: then it did.
          ExpectSame(Now(where), expected, where + " (reported as done)");
        } else if (result.outcome == OpenOutcome::kFatal) {
          EXPECT_TRUE(met) << where << ": failed without meeting the fault";
        }
        Close();
        ExpectNextStartRecovers(expected, where);
      }
    }
  }
};

}  // namespace zant::index::testing

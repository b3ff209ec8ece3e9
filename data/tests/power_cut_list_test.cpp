// A list's files after a power cut: what the list's owner said was done
// is on the disk, names included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "data/list_lock.h"
#include "host/dos.h"
#include "host/testing/power_cut.h"

namespace zant::data {
namespace {

// Returns the whole file, or the text "(missing)" when the read fails, so a lost file fails the
// comparison against real bytes instead of comparing as empty.
std::string Bytes(host::Dos& dos, const std::string& name) {
  std::string bytes;
  return dos.ReadWholeFile(name, bytes) == 0 ? bytes : "(missing)";
}

// A list of a header and `addresses` records, every byte and name flushed.
void WriteList(host::Dos& dos, const std::string& name, int addresses) {
  // Record 1 is the header holding the address count, and the addresses follow from record 2.
  // CommitFolder makes the file's name durable as well, so the three lists written this way are a
  // fixed starting point for every cut.
  AddressList list(dos);
  ASSERT_EQ(dos.CreateFile(name, 0, list.ListHandle), 0);
  list.Record = MakeHeaderRecord(addresses, kNoDateNumber);
  WriteRecord(list, 1);
  for (int i = 1; i <= addresses; ++i) {
    list.Record = AddressRecord{};
    list.Record.IdNumber = i;
    SetText(list.Record.LastName, "SMITH" + std::to_string(i));
    WriteRecord(list, i + 1);
  }
  dos.CloseFile(list.ListHandle);
  ASSERT_EQ(dos.CommitFolder(name), 0);
}

// work runs on the live file space; file names the one file checked after each cut; expected gives
// its bytes, worked out again after every cut.
struct Done {
  const char* what;
  std::function<void(host::Dos&)> work;  // ends with what the user is told is done
  std::string file;                      // then holds
  std::function<std::string(host::Dos&)> expected;
};

// For each case the three lists are written and the work is done, then the result is kept as a
// snapshot. Each of the kCutsPerPoint seeds then restores that snapshot, cuts the power and
// compares the named file.
TEST(PowerCutListTest, WhatTheOwnerSaidIsDoneSurvivesEveryCut) {
  const std::vector<Done> cases = {
      {"a new list with its first record saved",
       [](host::Dos& dos) {
         ListLock lock(dos);
         ASSERT_EQ(lock.Create("NEW.LST"), 0);
         AddressList list(dos);
         ASSERT_EQ(dos.OpenFile("NEW.LST", 2, 0, list.ListHandle), 0);
         list.Record = MakeHeaderRecord(1, kNoDateNumber);
         // The header is written with Commit::kLater; the expected image still contains it, so the
         // committed write of record 2 must carry the header to the disk too.
         ASSERT_EQ(WriteRecord(list, 1, Commit::kLater), 0);
         SetText(list.Record.LastName, "JONES");
         list.Record.IdNumber = 1;
         ASSERT_EQ(WriteRecord(list, 2), 0);  // saved and confirmed
         dos.CloseFile(list.ListHandle);
       },
       "NEW.LST",
       [](host::Dos&) {
         // The model lives in its own memory space that never sees a cut, so its bytes are the
         // whole file the user was told about, under the name "X".
         host::Dos model(host::FileSpace::kMemory);
         AddressList list(model);
         model.CreateFile("X", 0, list.ListHandle);
         list.Record = MakeHeaderRecord(1, kNoDateNumber);
         WriteRecord(list, 1);
         SetText(list.Record.LastName, "JONES");
         list.Record.IdNumber = 1;
         WriteRecord(list, 2);
         return Bytes(model, "X");
       }},
      {"a list replaced by a copy",
       [](host::Dos& dos) {
         ListLock lock(dos);
         // The list is locked before it is replaced; the expected bytes are read from SRC.LST
         // after the cut, which WriteList had already committed.
         ASSERT_EQ(lock.Lock("OLD.LST"), 0);
         ASSERT_EQ(ReplaceListByCopy(lock, "SRC.LST"), 0);
       },
       "OLD.LST", [](host::Dos& dos) { return Bytes(dos, "SRC.LST"); }},
      {"a backup copied over the old one", [](host::Dos& dos) { ASSERT_EQ(CopyOver(dos, "SRC.LST", "OLD.BAK"), 0); },
       "OLD.BAK", [](host::Dos& dos) { return Bytes(dos, "SRC.LST"); }},
  };
  for (const Done& c : cases) {
    host::Dos dos(host::FileSpace::kMemory);
    WriteList(dos, "OLD.LST", 2);
    WriteList(dos, "OLD.BAK", 1);
    WriteList(dos, "SRC.LST", 3);
    c.work(dos);
    host::Dos stopped(host::FileSpace::kMemory);
    // stopped keeps the files exactly as the work left them.
    stopped.CopyMemoryFilesFrom(dos);
    for (int i = 0; i < host::testing::kCutsPerPoint; ++i) {
      const uint64_t seed = host::testing::PowerCutSeed(0, i);
      // Restoring before every cut makes each seed cut the same state, not what an earlier cut
      // left behind.
      dos.CopyMemoryFilesFrom(stopped);
      dos.CutPower(seed);
      // The seed is printed with a failure so the failing cut can be named.
      EXPECT_EQ(Bytes(dos, c.file), c.expected(dos)) << c.what << ", power cut seed " << seed;
    }
  }
}

}  // namespace
}  // namespace zant::data

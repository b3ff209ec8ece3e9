// The memory file space cut off from power: what was flushed stays, what
// was not is kept as some prefix of the changes since, never anything else.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/dos.h"

namespace zant::host {
namespace {

// Seeds tried for each stopped state; every expected outcome has to appear among this many cuts.
constexpr int kSeeds = 300;

// Every file after the cut as "NAME=bytes", in name order, ';' between.
std::string Files(Dos& dos) {
  // A set drops repeated names and sorts them, so equal sets of files always give the same
  // listing.
  std::set<std::string> names;
  for (int status = dos.FindFirst("*.*", 0); status == kDosOk; status = dos.FindNext()) {
    names.insert(dos.FoundFullName());
  }
  std::string listing;
  for (const std::string& name : names) {
    Handle handle = -1;
    EXPECT_EQ(dos.OpenFile(name, 0, 0, handle), kDosOk) << name;
    // Sized by FileLength so one ReadBlock reads the whole file; an empty file skips the read and
    // lists as "NAME=".
    std::string bytes(static_cast<size_t>(dos.FileLength(handle)), '\0');
    uint32_t done = 0;
    int status = 0;
    if (!bytes.empty()) dos.ReadBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    dos.CloseFile(handle);
    // ';' goes only between entries, so a space with no files lists as "", as the delete case
    // expects.
    if (!listing.empty()) listing += ';';
    listing += name + "=" + bytes;
  }
  return listing;
}

// Every listing some cut of `stopped` leaves.
std::set<std::string> Outcomes(const Dos& stopped) {
  // Each seed cuts a fresh copy, so `stopped` itself is never cut; a memory space must accept
  // every cut.
  std::set<std::string> seen;
  for (uint64_t seed = 0; seed < kSeeds; ++seed) {
    Dos cut(FileSpace::kMemory);
    cut.CopyMemoryFilesFrom(stopped);
    EXPECT_TRUE(cut.CutPower(seed));
    seen.insert(Files(cut));
  }
  return seen;
}

// Returns the handle still open; with commit its bytes are flushed, but its folder entry is not.
Handle Make(Dos& dos, const std::string& name, const std::string& bytes, bool commit) {
  Handle handle = -1;
  EXPECT_EQ(dos.CreateFile(name, 0, handle), kDosOk);
  uint32_t done = 0;
  int status = 0;
  if (!bytes.empty()) dos.WriteBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  if (commit) {
    EXPECT_EQ(dos.CommitFile(handle), kDosOk);
  }
  return handle;
}

// A file written, flushed and named for good.
void Flushed(Dos& dos, const std::string& name, const std::string& bytes) {
  // CommitFolder after closing makes the name last as well, so no cut can lose the file.
  dos.CloseFile(Make(dos, name, bytes, true));
  EXPECT_EQ(dos.CommitFolder(name), kDosOk);
}

void WriteAt(Dos& dos, Handle handle, int64_t offset, const std::string& bytes) {
  uint32_t done = 0;
  int status = 0;
  dos.WriteBlockAt(handle, offset, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  // ASSERT here ends only this helper, not the test that called it.
  ASSERT_EQ(status, 0);
}

Handle OpenRw(Dos& dos, const std::string& name) {
  Handle handle = -1;
  EXPECT_EQ(dos.OpenFile(name, 2, 2, handle), kDosOk);
  return handle;
}

// A scenario run on a space that holds A = "old", flushed with its folder; the set of listings
// seen after cuts must equal outcomes.
struct CutCase {
  const char* what;
  std::function<void(Dos&)> work;
  std::set<std::string> outcomes;  // exactly these, each seen
};

TEST(PowerCutTest, KeepsTheFlushedStateAndAPrefixOfTheRest) {
  // a is two 512-byte sectors and b three, so a torn write can stop at 512, 1024 or 1536 bytes.
  const std::string a(1024, 'a'), b(1536, 'b');
  const std::vector<CutCase> cases = {
      {"a flushed file", [](Dos& dos) { Flushed(dos, "A", "old"); }, {"A=old"}},
      {"a write not flushed", [](Dos& dos) { WriteAt(dos, OpenRw(dos, "A"), 3, "new"); }, {"A=old", "A=oldnew"}},
      {"writes in order, never a later one alone",
       [](Dos& dos) {
         // Two unflushed writes on one handle: a cut keeps none, the first, or both, never the
         // second alone.
         const Handle h = OpenRw(dos, "A");
         WriteAt(dos, h, 3, "1");
         WriteAt(dos, h, 4, "2");
       },
       {"A=old", "A=old1", "A=old12"}},
      {"a write torn at sectors",
       [&](Dos& dos) {
         // T is flushed with its folder, then overwritten by b unflushed. Outcomes are a, b's
         // first sector over a, b's first 1024 bytes, or all of b.
         dos.CloseFile(Make(dos, "T", a, true));
         dos.CommitFolder("T");
         WriteAt(dos, OpenRw(dos, "T"), 0, b);
       },
       {"A=old;T=" + a, "A=old;T=" + b.substr(0, 512) + a.substr(512), "A=old;T=" + b.substr(0, 1024), "A=old;T=" + b}},
      {"a cut not flushed",
       [](Dos& dos) { ASSERT_EQ(dos.TruncateFile(OpenRw(dos, "A"), 1), kDosOk); },
       {"A=old", "A=o"}},
      {"a flushed cut",
       [](Dos& dos) {
         const Handle h = OpenRw(dos, "A");
         ASSERT_EQ(dos.TruncateFile(h, 1), kDosOk);
         ASSERT_EQ(dos.CommitFile(h), kDosOk);
       },
       {"A=o"}},
      {"a new file flushed but not its folder",
       [](Dos& dos) {
         Handle h = -1;
         // N is flushed but its folder is not, so N may be gone after a cut.
         ASSERT_EQ(dos.CreateNewFile("N", 0, h), kDosOk);
         WriteAt(dos, h, 0, "x");
         ASSERT_EQ(dos.CommitFile(h), kDosOk);
       },
       {"A=old", "A=old;N=x"}},
      {"a new file and its folder flushed",
       [](Dos& dos) {
         dos.CloseFile(Make(dos, "N", "x", true));
         ASSERT_EQ(dos.CommitFolder("N"), kDosOk);
       },
       {"A=old;N=x"}},
      {"creates in order",
       [](Dos& dos) {
         // Neither create has its folder flushed; a cut keeps neither, M, or both, never N alone.
         dos.CloseFile(Make(dos, "M", "", true));
         dos.CloseFile(Make(dos, "N", "", true));
       },
       {"A=old", "A=old;M=", "A=old;M=;N="}},
      {"a rename not flushed", [](Dos& dos) { ASSERT_EQ(dos.RenameFile("A", "B"), kDosOk); }, {"A=old", "B=old"}},
      {"a delete not flushed", [](Dos& dos) { ASSERT_EQ(dos.DeleteFile("A"), kDosOk); }, {"", "A=old"}},
      {"a link not flushed", [](Dos& dos) { ASSERT_EQ(dos.LinkFile("A", "L"), kDosOk); }, {"A=old", "A=old;L=old"}},
      {"a replacement not flushed before its rename",
       [](Dos& dos) {
         // N's bytes are not flushed before it replaces A; no cut shows A=old, only an empty A or
         // A=new.
         dos.CloseFile(Make(dos, "N", "new", false));
         ASSERT_EQ(dos.ReplaceFile("N", "A"), kDosOk);
       },
       {"A=", "A=new"}},
      {"a replacement flushed before its rename",
       [](Dos& dos) {
         // With N flushed first, every cut shows A=new.
         dos.CloseFile(Make(dos, "N", "new", true));
         ASSERT_EQ(dos.ReplaceFile("N", "A"), kDosOk);
       },
       {"A=new"}},
      {"a copy not flushed",
       [](Dos& dos) { ASSERT_EQ(dos.CopyFile("A", "C"), kDosOk); },
       {"A=old", "A=old;C=", "A=old;C=old"}},
  };
  // Each case starts from its own space with A flushed, so no case sees another's changes.
  for (const CutCase& c : cases) {
    Dos dos(FileSpace::kMemory);
    Flushed(dos, "A", "old");
    c.work(dos);
    // Fails if an expected outcome never turns up, or any other listing does.
    EXPECT_EQ(Outcomes(dos), c.outcomes) << c.what;
  }
}

TEST(PowerCutTest, HandlesAndLocksAreGoneAndTheSameSeedCutsAlike) {
  Dos dos(FileSpace::kMemory);
  Flushed(dos, "A", std::string(4096, 'a'));
  const Handle h = OpenRw(dos, "A");
  ASSERT_EQ(dos.LockFile(h), kDosOk);
  // 3000 bytes written over the flushed 4096 while A is locked, none of them flushed.
  WriteAt(dos, h, 100, std::string(3000, 'b'));
  Dos first(FileSpace::kMemory), second(FileSpace::kMemory);
  // The same pair is copied into and cut by each seed, and equal seeds must list alike.
  for (uint64_t seed = 0; seed < 50; ++seed) {
    first.CopyMemoryFilesFrom(dos);
    second.CopyMemoryFilesFrom(dos);
    first.CutPower(seed);
    second.CutPower(seed);
    EXPECT_EQ(Files(first), Files(second)) << seed;
  }
  char byte = 0;
  uint32_t done = 0;
  int status = 0;
  // h, opened in dos, must be unknown in the cut space.
  first.ReadBlock(h, &byte, 1, done, status);
  EXPECT_EQ(status, kDosBadHandle);
  const Handle again = OpenRw(first, "A");
  // No lock outlives a cut, so A can be locked again on a new handle.
  EXPECT_EQ(first.LockFile(again), kDosOk);
  // A second cut without new changes changes nothing.
  const std::string before = Files(first);
  first.CutPower(7);
  EXPECT_EQ(Files(first), before);

  // A default Dos uses the host file space, where CutPower returns false.
  Dos host_space;
  EXPECT_FALSE(host_space.CutPower(1));
}

// Stamps are metadata: as a journalling file system writes them, with the
// next flush of any file.
TEST(PowerCutTest, AStampLastsFromTheNextFlushOfAnyFile) {
  Dos dos(FileSpace::kMemory);
  Flushed(dos, "A", "old");
  Flushed(dos, "B", "other");
  // Cuts 50 copies of dos and gathers the year A shows after each.
  const auto years_after_cuts = [&] {
    std::set<int> years;
    for (uint64_t seed = 0; seed < 50; ++seed) {
      Dos cut(FileSpace::kMemory);
      cut.CopyMemoryFilesFrom(dos);
      cut.CutPower(seed);
      int month = 0, day = 0, year = 0;
      cut.FileDate("A", month, day, year);
      years.insert(year);
    }
    return years;
  };
  int month = 6;
  dos.SetFileDateTime("A", month, 1, 1980, 0, 0, 0);
  // The new stamp is not yet written, so no cut may keep 1980.
  EXPECT_EQ(years_after_cuts().count(1980), 0u);
  const Handle other = OpenRw(dos, "B");
  // Flushing B, a different file, must make A's stamp last in every cut.
  ASSERT_EQ(dos.CommitFile(other), kDosOk);
  EXPECT_EQ(years_after_cuts(), std::set<int>{1980});
}

TEST(PowerCutTest, AFolderFlushFailsLikeAnyCommit) {
  Dos dos(FileSpace::kMemory);
  dos.CloseFile(Make(dos, "A", "x", true));
  // The next commit fails once with an I/O error, without repeat, so only the first CommitFolder
  // fails.
  dos.InjectFault({FaultOp::kCommit, 1, FaultKind::kIoError, false});
  EXPECT_NE(dos.CommitFolder("A"), kDosOk);
  EXPECT_EQ(dos.CommitFolder("A"), kDosOk);
  // A name on drive D: is refused with kDosBadDrive.
  EXPECT_EQ(dos.CommitFolder("D:A"), kDosBadDrive);
}

}  // namespace
}  // namespace zant::host

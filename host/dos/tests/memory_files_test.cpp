// The memory files against the host files: one table of service calls runs
// on both, and every status, count, length, listing and byte read must be
// the same.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/dos/tests/dos_test.h"

namespace zant::host {
namespace {

// What one run of the table saw, line by line; handles are kept by the
// table's own names so that their numbers never enter the log.
struct Run {
  // The Dos under test; the same table runs once on host files and once on memory files.
  Dos& dos;
  // Maps the table's slot names to the handles they hold; operator[] adds a slot that has not been
  // used yet with a value-initialized handle.
  std::map<std::string, Handle> handles;
  std::vector<std::string> log;

  // Each log line is the step's text and its result, so the two runs compare as plain strings.
  void Say(const std::string& step, int64_t value) { log.push_back(step + " -> " + std::to_string(value)); }
  void Say(const std::string& step, const std::string& text) { log.push_back(step + " -> " + text); }
};

using Step = std::function<void(Run&)>;

Step Create(std::string slot, std::string name) {
  // Assigning -1 to the slot yields a reference to it, which CreateFile fills with the new handle
  // or, on failure, with its status.
  return [=](Run& r) { r.Say("create " + name, r.dos.CreateFile(name, 0, r.handles[slot] = -1)); };
}
Step CreateNew(std::string slot, std::string name) {
  return [=](Run& r) { r.Say("create new " + name, r.dos.CreateNewFile(name, 0, r.handles[slot] = -1)); };
}
Step Open(std::string slot, std::string name, int access) {
  return [=](Run& r) {
    // OpenFile leaves the handle alone on failure, so the slot is reset first; otherwise later
    // steps on the slot would still use the handle from before.
    r.handles[slot] = -1;
    r.Say("open " + name + " " + std::to_string(access), r.dos.OpenFile(name, access, 0, r.handles[slot]));
  };
}
Step Close(std::string slot) {
  return [=](Run& r) {
    r.dos.CloseFile(r.handles[slot]);
    // Marking the slot -1 makes later steps on it exercise the bad-handle answers, and keeps
    // RunTable's final loop from closing the handle a second time.
    r.handles[slot] = -1;
  };
}
Step Write(std::string slot, std::string bytes) {
  return [=](Run& r) {
    // Starting at 77, done and status show in the log when a call writes neither of them, as with
    // a count of zero.
    uint32_t done = 77;
    int status = 77;
    r.dos.WriteBlock(r.handles[slot], bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    r.Say("write " + slot + " " + bytes, std::to_string(done) + " " + std::to_string(status));
  };
}
Step Read(std::string slot, uint32_t count) {
  return [=](Run& r) {
    // The buffer starts as dots and only the first done bytes are logged, so bytes past a short
    // read cannot make the runs differ.
    std::string bytes(count, '.');
    uint32_t done = 77;
    int status = 77;
    r.dos.ReadBlock(r.handles[slot], bytes.data(), count, done, status);
    r.Say("read " + slot + " " + std::to_string(count),
          std::to_string(done) + " " + std::to_string(status) + " " + bytes.substr(0, done));
  };
}
Step ReadAt(std::string slot, int64_t offset, uint32_t count) {
  return [=](Run& r) {
    std::string bytes(count, '.');
    uint32_t done = 77;
    int status = 77;
    r.dos.ReadBlockAt(r.handles[slot], offset, bytes.data(), count, done, status);
    r.Say("read at " + slot + " " + std::to_string(offset) + " " + std::to_string(count),
          std::to_string(done) + " " + std::to_string(status) + " " + bytes.substr(0, done));
  };
}
Step WriteAt(std::string slot, int64_t offset, std::string bytes) {
  return [=](Run& r) {
    uint32_t done = 77;
    int status = 77;
    r.dos.WriteBlockAt(r.handles[slot], offset, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    r.Say("write at " + slot + " " + std::to_string(offset) + " " + bytes,
          std::to_string(done) + " " + std::to_string(status));
  };
}
Step Seek(std::string slot, int32_t position) {
  return [=](Run& r) { r.Say("seek " + slot + " " + std::to_string(position), r.dos.SeekTo(r.handles[slot], position)); };
}
Step SeekRecord(std::string slot, int32_t length, int32_t number) {
  return [=](Run& r) { r.Say("seek record " + slot, r.dos.SeekToRecord(r.handles[slot], length, number)); };
}
Step SeekEnd(std::string slot) {
  return [=](Run& r) { r.Say("seek end " + slot, r.dos.SeekToEnd(r.handles[slot])); };
}
Step Length(std::string slot) {
  return [=](Run& r) { r.Say("length " + slot, r.dos.FileLength(r.handles[slot])); };
}
Step Truncate(std::string slot, int32_t length) {
  return [=](Run& r) {
    r.Say("truncate " + slot + " " + std::to_string(length), r.dos.TruncateFile(r.handles[slot], length));
  };
}
Step Commit(std::string slot) {
  return [=](Run& r) { r.Say("commit " + slot, r.dos.CommitFile(r.handles[slot])); };
}
Step Lock(std::string slot) {
  return [=](Run& r) { r.Say("lock " + slot, r.dos.LockFile(r.handles[slot])); };
}
Step Rename(std::string from, std::string to) {
  return [=](Run& r) { r.Say("rename " + from + " " + to, r.dos.RenameFile(from, to)); };
}
Step Replace(std::string from, std::string to) {
  return [=](Run& r) { r.Say("replace " + from + " " + to, r.dos.ReplaceFile(from, to)); };
}
Step Link(std::string from, std::string to) {
  return [=](Run& r) { r.Say("link " + from + " " + to, r.dos.LinkFile(from, to)); };
}
Step Copy(std::string from, std::string to) {
  return [=](Run& r) { r.Say("copy " + from + " " + to, r.dos.CopyFile(from, to)); };
}
Step Delete(std::string name) {
  return [=](Run& r) { r.Say("delete " + name, r.dos.DeleteFile(name)); };
}
Step Exists(std::string name) {
  return [=](Run& r) { r.Say("exists " + name, r.dos.FileExists(name)); };
}
Step Same(std::string a, std::string b) {
  return [=](Run& r) { r.Say("same " + a + " " + b, r.dos.SameFile(a, b)); };
}
Step Identity(std::string name) {
  return [=](Run& r) {
    FileId id;
    // Only the status is logged, never the FileId itself.
    r.Say("identity " + name, r.dos.FileIdentity(name, id));
  };
}
Step SameHandle(std::string slot, std::string name) {
  return [=](Run& r) {
    FileId by_handle, by_name;
    const int a = r.dos.HandleIdentity(r.handles[slot], by_handle);
    const int b = r.dos.FileIdentity(name, by_name);
    // Logs both statuses and whether the identities matched; std::to_string of the bool gives 1 or
    // 0.
    r.Say("handle " + slot + " is " + name, std::to_string(a) + " " + std::to_string(b) + " " +
                                                std::to_string(a == 0 && b == 0 && by_handle == by_name));
  };
}
// The listing: names, sizes and attributes in the order handed out.
Step List(std::string pattern) {
  return [=](Run& r) {
    std::string seen;
    // The first status is logged even when nothing is found, and the loop stops at the first
    // status other than kDosOk, such as kDosNoMoreFiles.
    int status = r.dos.FindFirst(pattern, 0);
    const int first = status;
    while (status == kDosOk) {
      seen += r.dos.FoundFullName() + ":" + std::to_string(r.dos.FoundSize()) + ":" +
              std::to_string(r.dos.FoundAttribute()) + " ";
      status = r.dos.FindNext();
    }
    r.Say("list " + pattern, std::to_string(first) + " " + seen);
  };
}
Step Stamp(std::string name, int month, int day, int year, int hour, int minute, int second) {
  return [=](Run& r) {
    int m = month;
    // m is passed by reference and SetFileDateTime may overwrite it, as with -1 for a refused
    // name, so it is logged along with the date and time read back.
    r.dos.SetFileDateTime(name, m, day, year, hour, minute, second);
    int rm = 0, rd = 0, ry = 0, rh = 0, rmin = 0, rs = 0;
    r.dos.FileDate(name, rm, rd, ry);
    r.dos.FileTime(name, rh, rmin, rs);
    r.Say("stamp " + name, std::to_string(m) + " " + std::to_string(rm) + "/" + std::to_string(rd) + "/" +
                               std::to_string(ry) + " " + std::to_string(rh) + ":" + std::to_string(rmin) + ":" +
                               std::to_string(rs));
  };
}
Step Inject(FaultOp op, int nth, FaultKind kind, bool repeat) {
  // InjectFault is not logged; its effect shows only in the answers of the steps that follow.
  return [=](Run& r) { r.dos.InjectFault(host::Fault{op, nth, kind, repeat}); };
}
Step Clear() {
  return [](Run& r) { r.dos.ClearFaults(); };
}
Step Free(std::string path) {
  // Only whether the free space is positive is logged, because the host's free space is not a
  // fixed amount.
  return [=](Run& r) { r.Say("free " + path + " is some", r.dos.DiskFreeBytes(path) > 0); };
}

const std::vector<Step>& Table() {
  // Built once on the first call; the steps keep all state in Run, so both runs share the same
  // table.
  static const std::vector<Step> table = {
      // Writing, seeking past the end, reading back short.
      Create("a", "DATA.BIN"), Write("a", "hello"), Seek("a", 4), Write("a", "XY"), Length("a"), SeekEnd("a"),
      Seek("a", 9), Write("a", "Z"), Length("a"), Commit("a"), Seek("a", 1), Read("a", 20), Read("a", 4),
      Seek("a", 0), SeekRecord("a", 3, 2), Read("a", 3), SeekRecord("a", 3, 0),
      // Reading at an offset leaves the position where it was.
      Seek("a", 3), ReadAt("a", 1, 3), Read("a", 2), ReadAt("a", 7, 9), ReadAt("a", 40, 2), ReadAt("a", 0, 0),
      // So does writing at an offset, past the end too (zeros between).
      Seek("a", 3), WriteAt("a", 1, "pq"), Read("a", 2), WriteAt("a", 14, "far"), Length("a"), WriteAt("a", 0, ""),
      Seek("a", 1), Read("a", 20), Close("a"),
      // Names: any case, a trailing dot, drive C, a missing directory or drive.
      Open("b", "data.bin", 0), Read("b", 3), Write("b", "no"), Truncate("b", 1), Close("b"),
      Open("b", "C:DATA.BIN.", 1), Read("b", 3), Truncate("b", -1), Truncate("b", 2), Truncate("b", 6), Close("b"),
      Open("b", "DATA.BIN", 2), Read("b", 10), Close("b"), Open("b", "", 0), Open("b", "MISSING", 0),
      Open("b", "NODIR\\DATA.BIN", 0), Open("b", "Q:DATA.BIN", 0), Open("b", "DATA.BIN", 3),
      Create("c", ""), Create("c", "NODIR\\X"),
      // Creating keeps an existing file's spelling and cuts it.
      Create("c", "mixed.Txt"), Write("c", "1234567"), Close("c"), Create("c", "MIXED.TXT"), Length("c"),
      Write("c", "ab"), Close("c"), CreateNew("c", "Mixed.txt"), CreateNew("c", "NEW.TXT"), Write("c", "new"),
      Close("c"),
      // Handles that are no handles.
      Read("none", 4), ReadAt("none", 0, 4), Write("none", "x"), WriteAt("none", 0, "x"), Length("none"),
      Seek("none", 1), Commit("none"), Truncate("none", 1),
      Lock("none"), Close("none"),
      // Whole files.
      Exists("DATA.BIN"), Exists("MISSING"), Exists(""), List("*.*"), List("*.TXT"), List("NODIR\\*.*"),
      List("C:*.BIN"), Rename("DATA.BIN", "NEW.TXT"), Rename("MISSING", "OTHER"), Rename("mixed.txt", "Renamed.Txt"),
      Rename("", "X"), Replace("MISSING", "NEW.TXT"), Replace("Renamed.Txt", "new.txt"), List("*.*"),
      Open("d", "NEW.TXT", 0), Read("d", 9), Close("d"), Link("NEW.TXT", "TWIN"), Link("NEW.TXT", "DATA.BIN"),
      Link("MISSING", "X"), Same("twin", "NEW.TXT"), Same("TWIN", "DATA.BIN"), Identity("MISSING"), Identity(""),
      Copy("DATA.BIN", "COPY.BIN"), Copy("DATA.BIN", "data.bin"), Copy("MISSING", "X"), Copy("TWIN", "NEW.TXT"),
      Open("d", "COPY.BIN", 0), SameHandle("d", "COPY.BIN"), SameHandle("d", "DATA.BIN"), Read("d", 20), Close("d"),
      Delete("TWIN"), Delete("TWIN"), Delete(""), Delete("NODIR\\X"), List("*.*"), Free(""), Free("C:"), Free("Q:"),
      // A lock holds against a second handle on the file.
      Open("e", "DATA.BIN", 2), Open("f", "data.bin", 0), Lock("e"), Lock("e"), Lock("f"), Close("e"), Lock("f"),
      Close("f"),
      // Stamps.
      Stamp("DATA.BIN", 3, 7, 1993, 8, 9, 10), Stamp("MISSING", 3, 7, 1993, 8, 9, 10), Stamp("DATA.BIN", 13, 1, 1993, 0, 0, 0),
      // Faults count and fail the same calls.
      Inject(FaultOp::kWrite, 2, FaultKind::kDiskFull, false), Open("g", "DATA.BIN", 2), Write("g", "1"), Write("g", "2"),
      Write("g", "3"), Free(""), Inject(FaultOp::kAnyChange, 3, FaultKind::kIoError, true), Write("g", "4"),
      Commit("g"), Seek("g", 1), Read("g", 4), Truncate("g", 1), Rename("DATA.BIN", "X"), Delete("DATA.BIN"),
      Create("h", "FAULT"), Copy("COPY.BIN", "X"), Clear(), Inject(FaultOp::kRead, 1, FaultKind::kIoError, false),
      Read("g", 2), Read("g", 2), Inject(FaultOp::kRead, 1, FaultKind::kIoError, false), ReadAt("g", 0, 2),
      ReadAt("g", 0, 2), Inject(FaultOp::kOpen, 1, FaultKind::kIoError, false), Open("h", "DATA.BIN", 0),
      Exists("DATA.BIN"), Inject(FaultOp::kSetStamp, 1, FaultKind::kIoError, false),
      Stamp("DATA.BIN", 1, 2, 2003, 4, 5, 6), Inject(FaultOp::kCreate, 1, FaultKind::kIoError, false),
      Copy("COPY.BIN", "X"), Inject(FaultOp::kWrite, 1, FaultKind::kIoError, false), Copy("COPY.BIN", "X"),
      Inject(FaultOp::kWrite, 1, FaultKind::kDiskFull, false), WriteAt("g", 0, "5"),
      Inject(FaultOp::kAnyChange, 1, FaultKind::kIoError, false), WriteAt("g", 0, "6"), ReadAt("g", 0, 2),
      List("*.*"), Close("g"),
  };
  return table;
}

std::vector<std::string> RunTable(Dos& dos) {
  // The "none" slot is seeded with -1, so the bad-handle steps pass -1 rather than a
  // value-initialized handle.
  Run run{dos, {{"none", -1}}, {}};
  for (const Step& step : Table()) step(run);
  // Closes every slot, including those already at -1, so no handle from the table stays open.
  for (auto& [slot, handle] : run.handles) dos.CloseFile(handle);
  return run.log;
}

using MemoryFilesTest = testing::DosTest;

TEST_F(MemoryFilesTest, AnswerAsTheHostFilesDo) {
  const std::vector<std::string> host = RunTable(dos_);
  Dos memory(FileSpace::kMemory);
  const std::vector<std::string> kept = RunTable(memory);
  // Sizes are asserted first so the loop cannot index past the shorter log; each mismatch reports
  // its line index.
  ASSERT_EQ(host.size(), kept.size());
  for (size_t i = 0; i < host.size(); ++i) EXPECT_EQ(kept[i], host[i]) << "line " << i;
}

TEST_F(MemoryFilesTest, LeaveNothingOnTheHost) {
  Dos memory(FileSpace::kMemory);
  RunTable(memory);
  // The fixture's directory dir_ must stay empty, because every name the table made lives only
  // inside the memory object.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// Two memory objects share nothing: a file made in one is not seen by the other.
TEST(MemoryFiles, EachObjectHasItsOwnFiles) {
  Dos first(FileSpace::kMemory), second(FileSpace::kMemory);
  Handle h = -1;
  ASSERT_EQ(first.CreateFile("ONLY.HERE", 0, h), kDosOk);
  first.CloseFile(h);
  EXPECT_EQ(first.FileExists("ONLY.HERE"), -1);
  EXPECT_EQ(second.FileExists("ONLY.HERE"), 0);
}

TEST(MemoryFiles, AFullDriveTakesWhatFits) {
  Dos memory(FileSpace::kMemory);
  Handle h = -1;
  ASSERT_EQ(memory.CreateFile("BIG", 0, h), kDosOk);
  const int32_t free = memory.DiskFreeBytes("");
  ASSERT_GT(free, 0);
  // SeekTo is one-based, so seeking to free lands at zero-based position free - 1, which is what
  // it returns.
  EXPECT_EQ(memory.SeekTo(h, free), free - 1);
  uint32_t done = 0;
  int status = 0;
  // Only one byte fits. With free = N and the position at N - 1, the first byte takes the file to
  // length N and uses the last free byte. So done is 1, status is -1 and no space is left.
  memory.WriteBlock(h, "abc", 3, done, status);
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(memory.DiskFreeBytes(""), 0);
  EXPECT_EQ(memory.FileLength(h), free);
  memory.CloseFile(h);
}

}  // namespace
}  // namespace zant::host

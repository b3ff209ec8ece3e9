// DOS file services over POSIX, with the DOS contract: status 0 for success,
// else a DOS error code (21 for a device that is not ready); a few services
// answer -1/0 as noted. No service prints, prompts or throws.
//
// Names are DOS-like: '\' and '/' both separate; an existing path component
// is matched case-insensitively; a new file is created with the name as
// given. "C:" is the host file system; any other drive letter exists only
// when ZANT_DRIVE_<letter> names a directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zant::host {

using Handle = int;

enum DosStatus : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosBadHandle = 6,
  kDosInvalidAccess = 12,
  kDosBadDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosNotReady = 21,
  kDosGeneralFailure = 31,  // a host failure with no closer DOS code
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosSharingViolation = 32,
  kDosLockViolation = 33,
  kDosFileExists = 80,
};

// A status in the system's own words ("No space left on device"), for
// messages that name a file; -1 (a short write) is a full disk.
std::string DosStatusText(int status);

// Injected failures, so tests can prove nothing is lost when the disk fails.
// kAnyChange counts every call that can change a file (create, write,
// commit, delete, rename, link, set stamp, truncate): failing them all from
// the nth on stands for the program being killed there.
enum class FaultOp { kOpen, kCreate, kRead, kWrite, kCommit, kDelete, kRename, kSetStamp, kLink, kTruncate, kAnyChange };
enum class FaultKind {
  kDiskFull,  // a write transfers nothing (status -1), free space reads 0
  kIoError,   // the call fails with a device error
};
struct Fault {
  FaultOp op = FaultOp::kWrite;
  int nth = 1;  // the nth call of that kind from now (1 = the next one)
  FaultKind kind = FaultKind::kIoError;
  bool repeat = false;  // keep failing after the nth call
};

// What makes a file the same file under any name, link or letter case.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// Directory entry attributes as DOS reports them.
enum : uint8_t { kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrDirectory = 16, kAttrArchive = 32 };

// What a name leads to, links followed: a dangling link is kMissing; a FIFO
// or a character device is a kStream.
enum class PathKind { kMissing, kFile, kFolder, kStream, kOther };

// Where a Dos keeps its files: on the host, or only in memory (one flat
// directory standing for drive C, gone with the object), for runs that must
// be fast and leave nothing behind.
enum class FileSpace { kHost, kMemory };

class Dos {
 public:
  Dos();
  explicit Dos(FileSpace space);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- whole files ---
  // 0; the status of a failed open of the source; -1 for later failures.
  // A copy onto itself is refused with -1 and leaves the file intact.
  int CopyFile(std::string_view source, std::string_view target);
  int DeleteFile(std::string_view name);
  int RenameFile(std::string_view old_name, std::string_view new_name);
  // Puts `replacement` in the place of `target` in one step, so that the
  // target's name never goes missing; the target need not exist. Both on
  // one drive. 0 or the code; on failure both are as they were. The folder
  // is flushed after the rename, so that a power cut cannot take it back
  // once the caller has gone on.
  int ReplaceFile(std::string_view replacement, std::string_view target);
  // A second name for an existing file on the same drive; never replaces
  // (80 when new_name exists). 0 or the code.
  int LinkFile(std::string_view existing, std::string_view new_name);
  // The file a name leads to, links followed: 0, or the code (2 when it
  // does not exist).
  int FileIdentity(std::string_view name, FileId& id);
  // True when both names lead to one existing file (a link, a second name,
  // another spelling of the path).
  bool SameFile(std::string_view a, std::string_view b);
  // What `name` leads to (see PathKind); a name whose folder is missing is
  // kMissing.
  PathKind KindOfPath(std::string_view name);
  // The name the links of `name` end at: `name` itself when it is no link;
  // a dangling link gives the name it points to.
  std::string FollowLinks(std::string_view name);
  // Flushes the folder that holds `name`, so that a create or a rename in
  // it survives a power cut. 0 or the code. Counted as a commit for
  // injected faults.
  int CommitFolder(std::string_view name);
  // The whole of a file into `bytes`: 0, or the status of the open or the
  // read (bytes then empty).
  int ReadWholeFile(std::string_view name, std::string& bytes);
  // -1 when the file can be opened for reading, 0 otherwise (directories: 0).
  int FileExists(std::string_view name);
  // Free bytes of the path's drive ("" = current), clamped to INT32_MAX;
  // -1 for a drive that does not exist.
  int32_t DiskFreeBytes(std::string_view path);

  // --- handles ---
  // access 0 read, 1 write, 2 both; sharing 0-7. Handle unchanged on failure.
  // Only regular files open: a directory, FIFO or device gives 5 at once.
  int OpenFile(std::string_view name, int access, int sharing, Handle& handle);
  // Creates or truncates. On failure the status is also written into handle.
  int CreateFile(std::string_view name, int attributes, Handle& handle);
  // DOS 5Bh: creates a file that must not exist yet, open for reading and
  // writing; 80 when the name is taken (even by a dangling link). Handle
  // unchanged on failure.
  int CreateNewFile(std::string_view name, int attributes, Handle& handle);
  // An existing FIFO or character device opened for writing, as a shell's
  // redirection opens it (a FIFO waits for its reader). 0 or the code; a
  // regular file or a folder gives 5. Not in a memory file space.
  int OpenStream(std::string_view name, Handle& handle);
  void CloseFile(Handle handle);
  // count 0: nothing happens and neither output is written. Else done :=
  // bytes moved; status 0 when all moved, -1 when fewer, else the code
  // (done := 0).
  void ReadBlock(Handle handle, void* buffer, uint32_t count, uint32_t& done, int& status);
  void WriteBlock(Handle handle, const void* buffer, uint32_t count, uint32_t& done, int& status);
  // ReadBlock from the 0-based byte offset, in one call, leaving the file
  // position where it was (random record reads need no seek).
  void ReadBlockAt(Handle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done, int& status);
  // WriteBlock at the 0-based byte offset, the same way.
  void WriteBlockAt(Handle handle, int64_t offset, const void* buffer, uint32_t count, uint32_t& done, int& status);
  int CommitFile(Handle handle);
  // Cuts the file to length bytes (or extends it with zeros): 0 or the code.
  int TruncateFile(Handle handle, int32_t length);
  // 1-based position in, 0-based new position out.
  int32_t SeekTo(Handle handle, int32_t position);
  int32_t SeekToEnd(Handle handle);
  int32_t SeekToRecord(Handle handle, int32_t record_length, int32_t record_number);
  // Length in bytes, position unchanged; 0 when a step fails.
  int32_t FileLength(Handle handle);
  // Advisory whole-file lock for a working list: 0, or 33 when another
  // process holds it.
  int LockFile(Handle handle);
  // The file an open handle is on: 0 or the code.
  int HandleIdentity(Handle handle, FileId& id);

  // --- directory search (pattern with DOS wildcards * and ?) ---
  int FindFirst(std::string_view pattern, int attributes);
  int FindNext();
  uint8_t FoundAttribute() const;
  // Copies the entry name (at most 12 characters) into the front of text
  // when text is at least 12 long; length := characters copied.
  void FoundName(std::string& text, int& length) const;
  // The whole host name of the entry. Host names longer than 12 characters
  // are found too; FoundName gives only their first 12.
  std::string FoundFullName() const;
  uint32_t FoundSize() const;
  void FoundTime(int& hour, int& minute, int& second) const;
  void FoundDate(int& month, int& day, int& year) const;

  // --- system ---
  void DosVersion(int& major, int& minor) const;
  void SetReportedVersion(int major, int minor);  // tests give an old DOS
  // First character of a non-empty text := the current drive letter.
  void CurrentDriveLetter(std::string& text) const;

  // --- date and time stamps (DOS granularity: 2 seconds) ---
  void FileDate(std::string_view name, int& month, int& day, int& year);
  void FileTime(std::string_view name, int& hour, int& minute, int& second);
  void SetFileDateTime(std::string_view name, int& month, int day, int year, int hour, int minute, int second);

  // --- host mapping ---
  // The host path a DOS name stands for, or nothing when its drive or
  // directory does not exist. The last component need not exist.
  std::optional<std::string> HostPath(std::string_view name) const;

  // --- memory file space ---
  // Both in memory: this one's files and open handles become a copy of
  // `other`'s (runs restarted from one point); a directory search under
  // way is dropped, injected faults stay. False for a host file space.
  bool CopyMemoryFilesFrom(const Dos& other);
  // What a power cut and a restart leave: every change since the last
  // flush of its file (CommitFile) or of the folder (CommitFolder,
  // ReplaceFile) kept or lost, a prefix of them in order, the last write
  // perhaps torn at a 512-byte sector; no handle or lock is left. The seed
  // picks, so that a cut replays. False for a host file space.
  bool CutPower(uint64_t seed);

  // --- fault injection ---
  void InjectFault(const Fault& fault);
  void ClearFaults();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zant::host

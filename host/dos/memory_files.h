// The DOS file services kept in memory: one flat directory standing for the
// current directory of drive C, so that a run touches no host file at all
// (fuzzing runs millions of them). Statuses, bytes and the points where
// injected faults are counted are those of the host services; the
// differences are only what a host has and memory has not: no other
// drives, no subdirectories, no other processes (locks hold against other
// handles of this object), and a drive of kMemoryDriveBytes.
//
// Durability is kept as a disk keeps it, so that tests can cut the power:
// each file holds its bytes as last flushed (CommitFile) and the writes and
// truncations since, in order; the directory holds its names as last
// flushed (CommitFolder, and ReplaceFile, which flushes after its rename)
// and the creates, renames, replaces, deletes and links since. CutPower
// keeps, per file, the flushed bytes and a prefix of the later changes, the
// last write possibly torn at a 512-byte sector; and a prefix of the
// directory's changes. Its choices follow the seed, so a cut replays.
// Stamps are metadata, which a journalling file system writes with any
// flush: every file keeps the stamp it had at the last flush of any file
// or of the folder (its own writes cannot bring a later one).
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "host/dos/dos_faults.h"

namespace zant::host {
struct FoundEntry;
}

namespace zant::host::dos_detail {

inline constexpr int64_t kMemoryDriveBytes = 64 << 20;

class MemoryFiles {
 public:
  explicit MemoryFiles(FaultList& faults) : faults_(faults) {}

  // Becomes a copy of `other`: every file, second names still shared, and
  // every open handle with its number, position and lock. Nothing is
  // shared with `other` afterwards.
  void CopyFrom(const MemoryFiles& other);

  // What a power cut and a restart leave (see above): handles and locks are
  // gone, unflushed changes kept or lost as the seed picks.
  void CutPower(uint64_t seed);
  // Flushes the directory's names: 0, or the code.
  int CommitFolder(std::string_view name);

  int CopyFile(std::string_view source, std::string_view target);
  int DeleteFile(std::string_view name);
  int RenameFile(std::string_view old_name, std::string_view new_name);
  int ReplaceFile(std::string_view replacement, std::string_view target);
  int LinkFile(std::string_view existing, std::string_view new_name);
  int FileIdentity(std::string_view name, FileId& id);
  int32_t DiskFreeBytes(std::string_view path);

  int OpenFile(std::string_view name, int access, Handle& handle);
  int CreateFile(std::string_view name, int attributes, Handle& handle);
  int CreateNewFile(std::string_view name, int attributes, Handle& handle);
  void CloseFile(Handle handle);
  void ReadBlock(Handle handle, void* buffer, uint32_t count, uint32_t& done, int& status);
  void WriteBlock(Handle handle, const void* buffer, uint32_t count, uint32_t& done, int& status);
  void ReadBlockAt(Handle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done, int& status);
  void WriteBlockAt(Handle handle, int64_t offset, const void* buffer, uint32_t count, uint32_t& done, int& status);
  int CommitFile(Handle handle);
  int TruncateFile(Handle handle, int32_t length);
  int32_t Seek(Handle handle, int64_t position);  // 0-based; -1 when refused
  int32_t SeekToEnd(Handle handle);
  int32_t FileLength(Handle handle);
  int LockFile(Handle handle);
  int HandleIdentity(Handle handle, FileId& id);
  // The modification time of an open file.
  std::optional<time_t> HandleTime(Handle handle);

  // Every file matching the pattern's name part, in no particular order.
  int Matches(std::string_view pattern, int attributes, std::vector<FoundEntry>& found);
  int SetFileTime(std::string_view name, time_t when);
  std::optional<std::string> HostPath(std::string_view name) const;

 private:
  // A change to a file's bytes not flushed yet.
  struct FileChange {
    enum Kind { kWrite, kResize } kind = kWrite;
    int64_t offset = 0;  // a write's; a resize's new length
    std::string bytes;   // a write's
  };
  struct Node {
    std::string bytes;
    time_t modified = 0;
    bool read_only = false;
    uint64_t id = 0;
    std::string flushed_bytes;
    time_t flushed_modified = 0;
    std::vector<FileChange> unflushed;
  };
  struct Entry {
    std::string name;  // as it was created
    std::shared_ptr<Node> node;
  };
  // A change to the directory not flushed yet: `to` made to hold `node`
  // (create), or given `from`'s file (rename, replace: `from` goes; link:
  // it stays), or removed (delete, with `from` empty).
  struct FolderChange {
    enum Kind { kCreate, kMove, kLink, kDelete } kind = kCreate;
    std::string from;
    std::string to;
    std::string name;  // the entry's spelling afterwards
    std::shared_ptr<Node> node;
  };
  struct Open {
    std::shared_ptr<Node> node;
    int64_t position = 0;
    bool can_read = false;
    bool can_write = false;
    bool locked = false;
  };
  // A name in the one directory: status 0 and its key (letters folded) and
  // leaf as given, or 3/15 for a directory or drive that memory has not.
  struct Name {
    int status = 0;
    std::string key;
    std::string leaf;
  };

  static Name Resolve(std::string_view name);
  // Both names of a rename, replace or link: 0, or the first failure's
  // status (an empty name is a path not found).
  static int ResolveBoth(std::string_view first, std::string_view second, Name& from, Name& to);
  Entry* Find(const Name& name);
  Open* OpenOf(Handle handle);
  // A new file, or an existing one cut to nothing: no fault counted here.
  int CreateOrTruncate(const Name& path, int attributes, Handle& handle);
  Handle AddHandle(std::shared_ptr<Node> node, bool can_read, bool can_write);
  std::shared_ptr<Node> MakeNode(bool read_only);
  int64_t BytesUsed() const;
  // Each change goes through one of these, so that the model sees it.
  void Write(Node& node, int64_t offset, const void* bytes, uint32_t count);
  void Resize(Node& node, int64_t length);
  // Every stamp as it is now, as a flush of anything leaves them.
  void FlushStamps();
  void AddEntry(const std::string& key, Entry entry);
  void MoveEntry(const std::string& from, const std::string& to, const std::string& name);
  void RemoveEntry(const std::string& key);
  void FlushFolder();

  FaultList& faults_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, Entry> flushed_entries_;
  std::vector<FolderChange> unflushed_folder_;
  std::vector<std::unique_ptr<Open>> handles_;  // handle kFirstHandle + i
  uint64_t next_id_ = 1;
};

}  // namespace zant::host::dos_detail

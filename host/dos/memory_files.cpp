/*
 * Keeps DOS files in memory as one flat directory and models what a power cut leaves behind. Names
 * map by upper-cased key to entries that point at shared nodes, so links and open handles see the
 * same bytes. Handles index a slot vector offset by kFirstHandle. Each node holds live bytes,
 * flushed bytes and a log of unflushed writes and resizes, and the directory likewise keeps
 * flushed entries and a log of unflushed creates, moves, links and deletes. Commits fold these
 * logs into the flushed state, and CutPower rebuilds everything from the flushed parts plus random
 * prefixes of the logs.
 */
#include "host/dos/memory_files.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"
#include "host/dos/dos_wildcard.h"
#include "host/dos/stamp_words.h"
#include "host/ascii_case.h"

namespace zant::host::dos_detail {

namespace {

// Far above any descriptor, so a memory handle given to the host fails.
constexpr Handle kFirstHandle = 1 << 20;
// The device in every FileId given here, so memory identities differ only by node id.
constexpr uint64_t kMemoryDevice = 0x4d454d;  // "MEM"
// The chunk size CopyFile moves per read and write.
constexpr size_t kCopyBlock = 2048;
// A write torn by a power cut ends at a sector's edge.
constexpr int64_t kSectorBytes = 512;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Folded(std::string_view text) { return AsciiUpperCase(text); }

}  // namespace

// Accepts only drive C or no drive and counts the non-"." parts. Two or more parts give path not
// found, and none names the directory itself, with an empty key. For "C:\.\readme.txt.", the one
// part is "readme.txt.", so the leaf is "readme.txt" and the key "README.TXT", which makes lookups
// ignore case while the spelling is kept.
MemoryFiles::Name MemoryFiles::Resolve(std::string_view name) {
  Name result;
  const int drive = DriveOfName(name);
  if (drive != 0) {
    if (drive != 3) {
      result.status = kDosBadDrive;
      return result;
    }
    name.remove_prefix(2);
  }
  // The one directory has no subdirectories: one part at most.
  std::string_view leaf;
  int parts = 0;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start && name.substr(start, i - start) != ".") {
        leaf = name.substr(start, i - start);
        ++parts;
      }
      start = i + 1;
    }
  }
  if (parts > 1) {
    result.status = kDosPathNotFound;
    return result;
  }
  if (parts == 0) return result;  // the directory itself
  // DOS reads "NAME." as "NAME": a trailing dot only says "no extension".
  while (leaf.size() > 1 && leaf.back() == '.') leaf.remove_suffix(1);
  // ".." is a part, so "..\X" fails above as two parts. Alone it names the one directory, as does
  // "..." after its dots are trimmed to ".".
  if (leaf == "." || leaf == "..") return result;
  result.leaf = std::string(leaf);
  result.key = Folded(leaf);
  return result;
}

MemoryFiles::Entry* MemoryFiles::Find(const Name& name) {
  const auto found = entries_.find(name.key);
  return found == entries_.end() ? nullptr : &found->second;
}

// A host descriptor below kFirstHandle gives a negative slot, and a closed slot holds null, so
// both come back as no handle.
MemoryFiles::Open* MemoryFiles::OpenOf(Handle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstHandle;
  if (slot < 0 || slot >= static_cast<int64_t>(handles_.size())) return nullptr;
  return handles_[static_cast<size_t>(slot)].get();
}

// Reuses the lowest empty slot: with slots [open, empty, open], the new handle is kFirstHandle +
// 1. A new slot is appended only when none is empty.
Handle MemoryFiles::AddHandle(std::shared_ptr<Node> node, bool can_read, bool can_write) {
  auto open = std::make_unique<Open>();
  open->node = std::move(node);
  open->can_read = can_read;
  open->can_write = can_write;
  // The lowest free number, as the host hands out descriptors.
  auto free = std::find(handles_.begin(), handles_.end(), nullptr);
  if (free == handles_.end()) free = handles_.insert(free, nullptr);
  *free = std::move(open);
  return kFirstHandle + static_cast<Handle>(free - handles_.begin());
}

// Ids come from a counter, so each node made here gets a distinct id for FileIdentity. The stamp
// starts out counted as flushed, while the flushed bytes start empty.
std::shared_ptr<MemoryFiles::Node> MemoryFiles::MakeNode(bool read_only) {
  auto node = std::make_shared<Node>();
  node->modified = time(nullptr);
  node->flushed_modified = node->modified;
  node->read_only = read_only;
  node->id = next_id_++;
  return node;
}

// Writing past the end fills the gap with zeros. The change is logged with its own copy of the
// bytes, so CutPower can replay it. Callers pass a non-negative offset.
void MemoryFiles::Write(Node& node, int64_t offset, const void* bytes, uint32_t count) {
  const auto end = static_cast<size_t>(offset + count);
  if (node.bytes.size() < end) node.bytes.resize(end, '\0');
  std::memcpy(node.bytes.data() + offset, bytes, count);
  node.modified = time(nullptr);
  node.unflushed.push_back({FileChange::kWrite, offset, std::string(static_cast<const char*>(bytes), count)});
}

// The new length travels in the log entry's offset field.
void MemoryFiles::Resize(Node& node, int64_t length) {
  node.bytes.resize(static_cast<size_t>(length), '\0');
  node.modified = time(nullptr);
  node.unflushed.push_back({FileChange::kResize, length, {}});
}

// Makes every reachable node's stamp durable: live names, open handles, and names flushed under an
// earlier spelling.
void MemoryFiles::FlushStamps() {
  for (const auto& [key, entry] : entries_) entry.node->flushed_modified = entry.node->modified;
  // A file deleted but still open, or flushed only under an old name.
  for (const auto& open : handles_) {
    if (open) open->node->flushed_modified = open->node->modified;
  }
  for (const auto& [key, entry] : flushed_entries_) entry.node->flushed_modified = entry.node->modified;
}

// The create is logged with its node, so a replay can bring the file back even if a later delete
// in the log is not kept.
void MemoryFiles::AddEntry(const std::string& key, Entry entry) {
  unflushed_folder_.push_back({FolderChange::kCreate, {}, key, entry.name, entry.node});
  entries_.emplace(key, std::move(entry));
}

// entries_.at requires the source to exist. insert_or_assign replaces any target, which
// ReplaceFile relies on.
void MemoryFiles::MoveEntry(const std::string& from, const std::string& to, const std::string& name) {
  unflushed_folder_.push_back({FolderChange::kMove, from, to, name, nullptr});
  Entry moved = std::move(entries_.at(from));
  entries_.erase(from);
  moved.name = name;
  entries_.insert_or_assign(to, std::move(moved));
}

// The node lives on through any open handle that still points at it.
void MemoryFiles::RemoveEntry(const std::string& key) {
  unflushed_folder_.push_back({FolderChange::kDelete, {}, key, {}, nullptr});
  entries_.erase(key);
}

// The snapshot copies entries, which share nodes with the live map; contents are not duplicated.
void MemoryFiles::FlushFolder() {
  flushed_entries_ = entries_;
  unflushed_folder_.clear();
  FlushStamps();
}

// There is one directory, so any name that resolves flushes all of it.
int MemoryFiles::CommitFolder(std::string_view name) {
  if (name.empty()) return kDosPathNotFound;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return path.status;
  if (auto fault = faults_.Take(FaultOp::kCommit)) return InjectedStatus(FaultOp::kCommit, *fault);
  FlushFolder();
  return kDosOk;
}

void MemoryFiles::CutPower(uint64_t seed) {
  // The same seed gives the same outcome. pick(n) is uniform over 0 to n inclusive, so anywhere
  // from none to all of a log may survive.
  std::mt19937_64 random(seed);
  const auto pick = [&random](size_t most) { return std::uniform_int_distribution<size_t>(0, most)(random); };
  // The directory: its flushed names and a prefix of the changes since.
  std::map<std::string, Entry> kept = flushed_entries_;
  // Folder changes are kept in order, up to a random count.
  const size_t folder_changes = pick(unflushed_folder_.size());
  for (size_t i = 0; i < folder_changes; ++i) {
    const FolderChange& change = unflushed_folder_[i];
    switch (change.kind) {
      case FolderChange::kCreate:
        kept.insert_or_assign(change.to, Entry{change.name, change.node});
        break;
      case FolderChange::kMove:
      // A link keeps its source and a move drops it. If the source is absent from what is kept,
      // the change has nothing to act on and is skipped.
      case FolderChange::kLink: {
        const auto source = kept.find(change.from);
        if (source == kept.end()) break;
        Entry moved{change.name, source->second.node};
        if (change.kind == FolderChange::kMove) kept.erase(source);
        kept.insert_or_assign(change.to, std::move(moved));
        break;
      }
      case FolderChange::kDelete:
        kept.erase(change.to);
        break;
    }
  }
  // Each file left: its flushed state and a prefix of its changes, the
  // next write perhaps reaching the disk up to some sector's edge.
  std::map<const Node*, std::shared_ptr<Node>> after;
  // The after map turns one old node into one survivor, so two names of a file still share its
  // rebuilt node.
  for (auto& [key, entry] : kept) {
    std::shared_ptr<Node>& survivor = after[entry.node.get()];
    if (!survivor) {
      const Node& node = *entry.node;
      survivor = std::make_shared<Node>();
      survivor->bytes = node.flushed_bytes;
      survivor->modified = node.flushed_modified;
      survivor->read_only = node.read_only;
      survivor->id = node.id;
      // Changes before index changes are kept whole. The one at changes may be torn, and all after
      // it are lost. When changes equals the log size, all are kept.
      const size_t changes = pick(node.unflushed.size());
      for (size_t i = 0; i <= changes && i < node.unflushed.size(); ++i) {
        const FileChange& change = node.unflushed[i];
        std::string_view written = change.bytes;
        if (i == changes) {
          // The first change not kept: a write may be torn, the rest is lost.
          if (change.kind != FileChange::kWrite) break;
          // For a 1000-byte write at offset 100: first_edge is 512, end is 1100, and edges is
          // (1099 - 512) / 512 = 1, so the edge is 512 or 1024 and 412 or 924 bytes survive. A
          // write ending within its first sector survives not at all, and on a 0 from pick(1) it
          // is lost whole.
          const int64_t first_edge = (change.offset / kSectorBytes + 1) * kSectorBytes;
          const int64_t end = change.offset + static_cast<int64_t>(written.size());
          if (first_edge >= end || pick(1) == 0) break;
          const int64_t edges = (end - 1 - first_edge) / kSectorBytes;
          const int64_t edge = first_edge + static_cast<int64_t>(pick(static_cast<size_t>(edges))) * kSectorBytes;
          written = written.substr(0, static_cast<size_t>(edge - change.offset));
        }
        switch (change.kind) {
          case FileChange::kWrite: {
            const auto end = static_cast<size_t>(change.offset) + written.size();
            if (survivor->bytes.size() < end) survivor->bytes.resize(end, '\0');
            std::memcpy(survivor->bytes.data() + change.offset, written.data(), written.size());
            break;
          }
          case FileChange::kResize:
            survivor->bytes.resize(static_cast<size_t>(change.offset), '\0');
            break;
        }
      }
      // The survivor starts out fully flushed, with an empty log.
      survivor->flushed_bytes = survivor->bytes;
      survivor->flushed_modified = survivor->modified;
    }
    entry.node = survivor;
  }
  // The rebuilt directory becomes the flushed baseline, and every handle is gone, as after a
  // restart.
  entries_ = std::move(kept);
  FlushFolder();
  handles_.clear();
}

// Deep copy: copy_of memoizes, so nodes shared by names, handles or log entries stay shared in the
// copy. Handles keep their slots, empty ones included, so handle numbers carry over.
void MemoryFiles::CopyFrom(const MemoryFiles& other) {
  std::map<const Node*, std::shared_ptr<Node>> copies;
  const auto copy_of = [&copies](const std::shared_ptr<Node>& node) {
    std::shared_ptr<Node>& copy = copies[node.get()];
    if (!copy) copy = std::make_shared<Node>(*node);
    return copy;
  };
  const auto copy_entries = [&copy_of](const std::map<std::string, Entry>& from, std::map<std::string, Entry>& to) {
    to.clear();
    for (const auto& [key, entry] : from) to.emplace(key, Entry{entry.name, copy_of(entry.node)});
  };
  copy_entries(other.entries_, entries_);
  copy_entries(other.flushed_entries_, flushed_entries_);
  unflushed_folder_ = other.unflushed_folder_;
  for (FolderChange& change : unflushed_folder_) {
    if (change.node) change.node = copy_of(change.node);
  }
  handles_.clear();
  for (const std::unique_ptr<Open>& open : other.handles_) {
    if (!open) {
      handles_.push_back(nullptr);
      continue;
    }
    handles_.push_back(std::make_unique<Open>(*open));
    handles_.back()->node = copy_of(open->node);
  }
  next_id_ = other.next_id_;
}

int64_t MemoryFiles::BytesUsed() const {
  int64_t used = 0;
  // A file under two names, or deleted but still open, counts each time:
  // the drive only needs to be finite.
  for (const auto& [key, entry] : entries_) used += static_cast<int64_t>(entry.node->bytes.size());
  return used;
}

// --- whole files ---

int MemoryFiles::CopyFile(std::string_view source, std::string_view target) {
  // Only opening the source reports a DOS status; any later failure gives -1. The input is closed
  // on every path.
  Handle input = -1;
  if (const int status = OpenFile(source, 0, input); status != kDosOk) return status;
  const std::shared_ptr<Node> from = OpenOf(input)->node;
  const int status = [&] {
    if (target.empty()) return -1;
    const Name to = Resolve(target);
    if (to.status != kDosOk || to.key.empty()) return -1;
    const Entry* existing = Find(to);
    // Copying a file onto one of its own names would truncate it before reading, so that is
    // refused.
    if (existing && existing->node == from) return -1;
    if (faults_.Take(FaultOp::kCreate)) return -1;
    Handle output = -1;
    if (CreateOrTruncate(to, 0, output) != kDosOk) return -1;
    // Block by block through the services, so faults count as on the host.
    int result = kDosOk;
    char block[kCopyBlock];
    for (;;) {
      uint32_t got = 0;
      int read_status = 0;
      ReadBlock(input, block, kCopyBlock, got, read_status);
      // A positive read status is an error; -1 only marks a short read at the end of the source.
      if (read_status > 0) {
        result = -1;
        break;
      }
      if (got == 0) break;
      uint32_t put = 0;
      int write_status = 0;
      WriteBlock(output, block, got, put, write_status);
      if (write_status != 0 || put != got) {
        result = -1;
        break;
      }
      // A short block means the source is used up, so no further read is made.
      if (got < kCopyBlock) break;
    }
    if (result == kDosOk && faults_.Take(FaultOp::kSetStamp)) result = -1;
    // The source's time is copied only when every block went through and no stamp fault was taken.
    if (result == kDosOk) OpenOf(output)->node->modified = from->modified;
    CloseFile(output);
    return result;
  }();
  CloseFile(input);
  return status;
}

int MemoryFiles::DeleteFile(std::string_view name) {
  if (name.empty()) return kDosPathNotFound;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return path.status;
  // The fault is taken before the key is checked, so even a delete of the directory or of a
  // missing name consumes it.
  if (auto fault = faults_.Take(FaultOp::kDelete)) return InjectedStatus(FaultOp::kDelete, *fault);
  if (path.key.empty()) return kDosAccessDenied;
  if (!Find(path)) return kDosFileNotFound;
  RemoveEntry(path.key);
  return kDosOk;
}

int MemoryFiles::ResolveBoth(std::string_view first, std::string_view second, Name& from, Name& to) {
  if (first.empty() || second.empty()) return kDosPathNotFound;
  from = Resolve(first);
  if (from.status != kDosOk) return from.status;
  to = Resolve(second);
  return to.status;
}

int MemoryFiles::RenameFile(std::string_view old_name, std::string_view new_name) {
  Name from, to;
  if (const int status = ResolveBoth(old_name, new_name, from, to); status != kDosOk) return status;
  if (from.key.empty()) return kDosAccessDenied;
  if (!Find(from)) return kDosFileNotFound;
  // The source is checked before a fault is taken, so a missing file leaves the fault in place.
  // Because keys ignore case, "a.txt" renamed to "A.TXT" finds the target taken and is refused.
  if (auto fault = faults_.Take(FaultOp::kRename)) return InjectedStatus(FaultOp::kRename, *fault);
  // DOS renames never replace an existing file.
  if (to.key.empty() || Find(to)) return kDosAccessDenied;
  MoveEntry(from.key, to.key, to.leaf);
  return kDosOk;
}

int MemoryFiles::ReplaceFile(std::string_view replacement, std::string_view target) {
  Name from, to;
  if (const int status = ResolveBoth(replacement, target, from, to); status != kDosOk) return status;
  if (from.key.empty()) return kDosAccessDenied;
  if (!Find(from)) return kDosFileNotFound;
  if (auto fault = faults_.Take(FaultOp::kRename)) return InjectedStatus(FaultOp::kRename, *fault);
  if (to.key.empty()) return kDosAccessDenied;
  // Replacing a file by itself, even under another case, succeeds with no change.
  if (from.key == to.key) return kDosOk;
  const Entry* old = Find(to);
  MoveEntry(from.key, to.key, old ? old->name : to.leaf);  // the target's spelling stays
  // As on the host: flushed after the rename.
  FlushFolder();
  return kDosOk;
}

int MemoryFiles::LinkFile(std::string_view existing, std::string_view new_name) {
  Name from, to;
  if (const int status = ResolveBoth(existing, new_name, from, to); status != kDosOk) return status;
  // Unlike rename, the fault here is taken before the names are checked.
  if (auto fault = faults_.Take(FaultOp::kLink)) return InjectedStatus(FaultOp::kLink, *fault);
  const Entry* source = Find(from);
  if (from.key.empty()) return kDosAccessDenied;
  if (!source) return kDosFileNotFound;
  if (to.key.empty() || Find(to)) return kDosFileExists;
  // The link is logged by source key, so CutPower replays it only if the source survives.
  unflushed_folder_.push_back({FolderChange::kLink, from.key, to.key, to.leaf, nullptr});
  entries_.emplace(to.key, Entry{to.leaf, source->node});
  return kDosOk;
}

int MemoryFiles::FileIdentity(std::string_view name, FileId& id) {
  if (name.empty()) return kDosPathNotFound;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return path.status;
  if (path.key.empty()) {
    // The directory itself gets node id 0.
    id = FileId{kMemoryDevice, 0};
    return kDosOk;
  }
  const Entry* entry = Find(path);
  if (!entry) return kDosFileNotFound;
  id = FileId{kMemoryDevice, entry->node->id};
  return kDosOk;
}

int32_t MemoryFiles::DiskFreeBytes(std::string_view path) {
  // Masking the first byte with 31 turns 'C' (0x43) and 'c' (0x63) alike into 3. An empty path is
  // the current drive.
  const int drive = path.empty() ? 0 : (static_cast<unsigned char>(path[0]) & 31);
  if (drive != 0 && drive != 3) return -1;
  if (faults_.DiskFullActive()) return 0;
  const int64_t free = std::max<int64_t>(kMemoryDriveBytes - BytesUsed(), 0);
  return static_cast<int32_t>(std::min<int64_t>(free, INT32_MAX));
}

// --- handles ---

int MemoryFiles::OpenFile(std::string_view name, int access, Handle& handle) {
  if (name.empty()) return kDosPathNotFound;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return path.status;
  // The low two bits of access select the mode: 0 reads, 1 writes, 2 does both, and 3 is refused.
  // Access 1 therefore gives a handle that cannot read.
  if ((access & 3) == 3) return kDosInvalidAccess;
  if (auto fault = faults_.Take(FaultOp::kOpen)) return InjectedStatus(FaultOp::kOpen, *fault);
  if (path.key.empty()) return kDosAccessDenied;
  const Entry* entry = Find(path);
  if (!entry) return kDosFileNotFound;
  const bool can_write = (access & 3) != 0;
  if (can_write && entry->node->read_only) return kDosAccessDenied;
  handle = AddHandle(entry->node, (access & 3) != 1, can_write);
  return kDosOk;
}

int MemoryFiles::CreateFile(std::string_view name, int attributes, Handle& handle) {
  const int status = [&] {
    if (name.empty()) return static_cast<int>(kDosPathNotFound);
    const Name path = Resolve(name);
    if (path.status != kDosOk) return path.status;
    if (auto fault = faults_.Take(FaultOp::kCreate)) return InjectedStatus(FaultOp::kCreate, *fault);
    return CreateOrTruncate(path, attributes, handle);
  }();
  // On failure, the handle holds the status as well.
  if (status != kDosOk) handle = status;
  return status;
}

int MemoryFiles::CreateNewFile(std::string_view name, int attributes, Handle& handle) {
  if (name.empty()) return kDosPathNotFound;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return path.status;
  if (auto fault = faults_.Take(FaultOp::kCreate)) return InjectedStatus(FaultOp::kCreate, *fault);
  // The directory itself, like an existing name, counts as already existing.
  if (path.key.empty() || Find(path)) return kDosFileExists;
  std::shared_ptr<Node> node = MakeNode(attributes & kAttrReadOnly);
  AddEntry(path.key, Entry{path.leaf, node});
  handle = AddHandle(std::move(node), true, true);
  return kDosOk;
}

int MemoryFiles::CreateOrTruncate(const Name& path, int attributes, Handle& handle) {
  if (path.key.empty()) return kDosAccessDenied;
  if (Entry* entry = Find(path)) {
    // An existing file keeps its attributes and is emptied through Resize, so the truncation is
    // logged. A new file may be read-only, yet this handle can still write it.
    if (entry->node->read_only) return kDosAccessDenied;
    Resize(*entry->node, 0);
    handle = AddHandle(entry->node, true, true);
    return kDosOk;
  }
  std::shared_ptr<Node> node = MakeNode(attributes & kAttrReadOnly);
  AddEntry(path.key, Entry{path.leaf, node});
  handle = AddHandle(std::move(node), true, true);
  return kDosOk;
}

void MemoryFiles::CloseFile(Handle handle) {
  // The slot is emptied for reuse; an unknown handle is ignored.
  if (OpenOf(handle) != nullptr) handles_[static_cast<size_t>(handle - kFirstHandle)].reset();
}

void MemoryFiles::ReadBlock(Handle handle, void* buffer, uint32_t count, uint32_t& done, int& status) {
  // A zero count returns at once, leaving done and status as they were. The position then moves by
  // what was read.
  if (count == 0) return;
  Open* open = OpenOf(handle);
  ReadBlockAt(handle, open != nullptr ? open->position : 0, buffer, count, done, status);
  // A failed read moved nothing (done is 0).
  if (open != nullptr) open->position += done;
}

void MemoryFiles::ReadBlockAt(Handle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done,
                              int& status) {
  if (count == 0) return;
  if (auto fault = faults_.Take(FaultOp::kRead)) {
    done = 0;
    status = InjectedStatus(FaultOp::kRead, *fault);
    return;
  }
  Open* open = OpenOf(handle);
  if (!open || !open->can_read || offset < 0) {
    done = 0;
    status = !open || !open->can_read ? kDosBadHandle : kDosInvalidAccess;
    return;
  }
  const std::string& bytes = open->node->bytes;
  const int64_t left = std::max<int64_t>(static_cast<int64_t>(bytes.size()) - offset, 0);
  const auto moved = static_cast<uint32_t>(std::min<int64_t>(left, count));
  if (moved > 0) std::memcpy(buffer, bytes.data() + offset, moved);
  done = moved;
  // Reading at or past the end moves nothing. A status of -1 marks a short read.
  status = moved == count ? 0 : -1;
}

void MemoryFiles::WriteBlock(Handle handle, const void* buffer, uint32_t count, uint32_t& done, int& status) {
  if (count == 0) return;
  Open* open = OpenOf(handle);
  WriteBlockAt(handle, open != nullptr ? open->position : 0, buffer, count, done, status);
  if (open != nullptr) open->position += done;
}

void MemoryFiles::WriteBlockAt(Handle handle, int64_t offset, const void* buffer, uint32_t count, uint32_t& done,
                               int& status) {
  if (count == 0) return;
  if (auto fault = faults_.Take(FaultOp::kWrite)) {
    done = 0;
    // An injected full disk looks like a write that moved nothing, with status -1.
    status = *fault == FaultKind::kDiskFull ? -1 : InjectedStatus(FaultOp::kWrite, *fault);
    return;
  }
  Open* open = OpenOf(handle);
  if (!open || !open->can_write || offset < 0) {
    done = 0;
    status = !open || !open->can_write ? kDosBadHandle : kDosInvalidAccess;
    return;
  }
  // A full drive takes what fits, as a host write moves fewer bytes.
  const int64_t room = static_cast<int64_t>(open->node->bytes.size()) + kMemoryDriveBytes - BytesUsed() - offset;
  // The file may end no later than the limit less the bytes of every other name. If
  // kMemoryDriveBytes were 1000 and other names held 300 bytes, a 500-byte write at offset 400
  // would move 300.
  const auto moved = static_cast<uint32_t>(std::clamp<int64_t>(room, 0, count));
  if (moved > 0) Write(*open->node, offset, buffer, moved);
  done = moved;
  status = moved == count ? 0 : -1;
}

int MemoryFiles::CommitFile(Handle handle) {
  if (auto fault = faults_.Take(FaultOp::kCommit)) return InjectedStatus(FaultOp::kCommit, *fault);
  Open* open = OpenOf(handle);
  if (!open) return kDosBadHandle;
  Node& node = *open->node;
  // Only this node's bytes become durable, while FlushStamps runs for every node. The folder is
  // not flushed, so a new file's name can still be lost in a cut.
  node.flushed_bytes = node.bytes;
  node.unflushed.clear();
  FlushStamps();
  return kDosOk;
}

int MemoryFiles::TruncateFile(Handle handle, int32_t length) {
  if (length < 0) return kDosInvalidAccess;
  if (auto fault = faults_.Take(FaultOp::kTruncate)) return InjectedStatus(FaultOp::kTruncate, *fault);
  Open* open = OpenOf(handle);
  if (!open) return kDosBadHandle;
  if (!open->can_write) return kDosGeneralFailure;  // the host's EINVAL
  // Growing is allowed, with zero fill, up to the same limit that writes obey.
  if (length > static_cast<int64_t>(open->node->bytes.size()) + kMemoryDriveBytes - BytesUsed()) return kDosWriteFault;
  Resize(*open->node, length);
  return kDosOk;
}

int32_t MemoryFiles::Seek(Handle handle, int64_t position) {
  Open* open = OpenOf(handle);
  if (!open || position < 0) return -1;
  // Any non-negative position is accepted, even past the end; a later write there fills the gap
  // with zeros.
  open->position = position;
  return static_cast<int32_t>(position);
}

int32_t MemoryFiles::SeekToEnd(Handle handle) {
  Open* open = OpenOf(handle);
  if (!open) return -1;
  open->position = static_cast<int64_t>(open->node->bytes.size());
  return static_cast<int32_t>(open->position);
}

int32_t MemoryFiles::FileLength(Handle handle) {
  const Open* open = OpenOf(handle);
  // An unknown handle reports length 0.
  return open ? static_cast<int32_t>(open->node->bytes.size()) : 0;
}

int MemoryFiles::LockFile(Handle handle) {
  Open* open = OpenOf(handle);
  if (!open) return kDosBadHandle;
  for (const auto& other : handles_) {
    // Another handle on the same file that holds the lock refuses this one. The same handle may
    // lock again, and closing a handle frees its slot and its lock with it.
    if (other && other.get() != open && other->node == open->node && other->locked) return kDosLockViolation;
  }
  open->locked = true;
  return kDosOk;
}

int MemoryFiles::HandleIdentity(Handle handle, FileId& id) {
  const Open* open = OpenOf(handle);
  if (!open) return kDosBadHandle;
  id = FileId{kMemoryDevice, open->node->id};
  return kDosOk;
}

std::optional<time_t> MemoryFiles::HandleTime(Handle handle) {
  const Open* open = OpenOf(handle);
  if (!open) return std::nullopt;
  return open->node->modified;
}

// --- directory and stamps ---

int MemoryFiles::Matches(std::string_view pattern, int attributes, std::vector<FoundEntry>& found) {
  // The pattern splits as on the host. Resolve then accepts only the directory itself.
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos) cut = (pattern.size() >= 2 && pattern[1] == ':') ? 1 : std::string_view::npos;
  const std::string_view directory = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  const std::string_view name_pattern = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  const Name dir = Resolve(directory);
  if (dir.status != kDosOk) return dir.status;
  // A directory part that resolves to a name, not to the directory, is path not found.
  if (!dir.key.empty()) return kDosPathNotFound;  // memory has no subdirectories
  const bool all = name_pattern == "*.*";
  // Matches are appended in key order, unsorted; no directories are listed, and entries always
  // carry the archive bit.
  for (const auto& [key, entry] : entries_) {
    if (!all && !MatchesDosPattern(name_pattern, entry.name)) continue;
    FoundEntry match;
    match.attribute = kAttrArchive;
    if (entry.name.front() == '.') {
      if (!(attributes & kAttrHidden)) continue;
      match.attribute |= kAttrHidden;
    }
    if (entry.node->read_only) match.attribute |= kAttrReadOnly;
    match.name = entry.name;
    match.size = static_cast<uint32_t>(entry.node->bytes.size());
    match.stamp = StampFromTime(entry.node->modified);
    found.push_back(std::move(match));
  }
  return kDosOk;
}

int MemoryFiles::SetFileTime(std::string_view name, time_t when) {
  const Name path = Resolve(name);
  // Every failure gives -1. The fault is taken only once the name resolves, and read-only files
  // keep their time.
  if (path.status != kDosOk || faults_.Take(FaultOp::kSetStamp)) return -1;
  Entry* entry = Find(path);
  if (!entry || entry->node->read_only) return -1;
  entry->node->modified = when;
  return kDosOk;
}

std::optional<std::string> MemoryFiles::HostPath(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  const Name path = Resolve(name);
  if (path.status != kDosOk) return std::nullopt;
  // Gives the DOS leaf as spelled, with trailing dots trimmed, or "." for the directory.
  return path.leaf.empty() ? std::string(".") : path.leaf;
}

}  // namespace zant::host::dos_detail

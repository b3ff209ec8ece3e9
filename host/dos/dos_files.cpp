// Whole-file services: copy, delete, rename, existence and free space.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "host/dos.h"
#include "host/dos/dos_errno.h"
#include "host/dos/dos_open.h"
#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"

namespace zant::host {

using dos_detail::DosStatusFromErrno;

namespace {

// Bytes moved per ReadBlock/WriteBlock pair when copying.
constexpr size_t kCopyBlock = 2048;

// Owns one host descriptor and closes it on destruction, so every early return in CopyFile
// releases both files. Copying is deleted so that one descriptor is never closed twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failure to close can be seen.
  bool Close() {
    // fd_ is cleared first so the destructor will not close it again; having nothing to close
    // counts as success.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

// The same device and inode mean one file, even when it is reached through two names or hard
// links.
bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// DOS renames never replace an existing file.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE makes the existence check and the rename one step.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kDosOk;
  // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE; only then does it
  // fall back to checking first.
  if (errno != EINVAL && errno != ENOSYS) return DosStatusFromErrno(errno);
  struct stat existing {};
  // lstat counts a dangling link at the target as an existing name.
  if (lstat(to.c_str(), &existing) == 0) return kDosAccessDenied;
  return rename(from.c_str(), to.c_str()) == 0 ? kDosOk : DosStatusFromErrno(errno);
}

}  // namespace

// Returns kDosOk, the status from opening the source, or -1 for every later failure, whatever its
// cause.
int Dos::CopyFile(std::string_view source, std::string_view target) {
  if (auto* memory = state_->memory.get()) return memory->CopyFile(source, target);
  Handle input = -1;
  if (const int status = OpenFile(source, 0, 2, input); status != kDosOk) return status;
  Descriptor in(input);
  struct stat source_info {};
  if (fstat(in.get(), &source_info) != 0) return -1;

  if (target.empty()) return -1;
  const dos_detail::ResolvedName to = dos_detail::ResolveName(target);
  if (to.status != kDosOk) return -1;
  struct stat target_info {};
  // Copying a file onto itself would truncate it through O_TRUNC before any byte was read, so that
  // case is refused.
  if (stat(to.host.c_str(), &target_info) == 0 && SameInode(source_info, target_info)) return -1;
  // The create fault is counted only after the target name resolves and is not the source.
  if (state_->faults.Take(FaultOp::kCreate)) return -1;
  int target_fd = -1;
  if (dos_detail::OpenRegularFile(to.host, O_WRONLY | O_CREAT | O_TRUNC, 0666, target_fd) != kDosOk) return -1;
  Descriptor out(target_fd);

  std::array<char, kCopyBlock> block{};
  for (;;) {
    uint32_t got = 0;
    int status = 0;
    ReadBlock(in.get(), block.data(), kCopyBlock, got, status);
    // Status -1 is only a short read at the end of the file and is not an error; a positive status
    // is.
    if (status > 0) return -1;
    if (got == 0) break;
    uint32_t put = 0;
    WriteBlock(out.get(), block.data(), got, put, status);
    if (status != 0 || put != got) return -1;
    // ReadAll fills a whole block unless it reaches the end of the file, so a short block is the
    // last one and saves an extra empty read.
    if (got < kCopyBlock) break;
  }
  // The stamp goes on after the last write, which would otherwise renew it.
  if (state_->faults.Take(FaultOp::kSetStamp)) return -1;
  // Copies both the access time and the modification time from the source.
  const timespec times[2] = {source_info.st_atim, source_info.st_mtim};
  if (futimens(out.get(), times) != 0) return -1;
  if (!out.Close()) return -1;
  return kDosOk;
}

int Dos::ReadWholeFile(std::string_view name, std::string& bytes) {
  bytes.clear();
  Handle handle = -1;
  if (const int status = OpenFile(name, 0, 0, handle); status != kDosOk) return status;
  // A negative length is clamped to zero so the size_t cast cannot turn it into a huge size.
  bytes.resize(static_cast<size_t>(std::max(FileLength(handle), int32_t{0})));
  uint32_t done = 0;
  int status = 0;
  if (!bytes.empty()) ReadBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  CloseFile(handle);
  // A file that shrinks between FileLength and the read gives a short count (status -1), which is
  // reported as kDosReadFault.
  if (status > 0 || done != bytes.size()) {
    bytes.clear();
    return status > 0 ? status : static_cast<int>(kDosReadFault);
  }
  return kDosOk;
}

// The delete fault is counted only after the name resolves, so bad names do not advance its nth.
int Dos::DeleteFile(std::string_view name) {
  if (auto* memory = state_->memory.get()) return memory->DeleteFile(name);
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  if (auto fault = state_->faults.Take(FaultOp::kDelete)) return dos_detail::InjectedStatus(FaultOp::kDelete, *fault);
  return unlink(path.host.c_str()) == 0 ? kDosOk : DosStatusFromErrno(errno);
}

// Unlike ReplaceFile, this never replaces an existing target.
int Dos::RenameFile(std::string_view old_name, std::string_view new_name) {
  if (auto* memory = state_->memory.get()) return memory->RenameFile(old_name, new_name);
  if (old_name.empty() || new_name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName from = dos_detail::ResolveName(old_name);
  if (from.status != kDosOk) return from.status;
  const dos_detail::ResolvedName to = dos_detail::ResolveName(new_name);
  if (to.status != kDosOk) return to.status;
  struct stat info {};
  if (lstat(from.host.c_str(), &info) != 0) return DosStatusFromErrno(errno);
  // The lstat comes first, so a missing source reports not-found before a drive mismatch does.
  // lstat also lets a symbolic link itself be renamed.
  if (from.drive != to.drive) return kDosNotSameDevice;
  if (auto fault = state_->faults.Take(FaultOp::kRename)) return dos_detail::InjectedStatus(FaultOp::kRename, *fault);
  return RenameWithoutReplacing(from.host, to.host);
}

// Moves replacement over target with rename, replacing an existing target in one step.
int Dos::ReplaceFile(std::string_view replacement, std::string_view target) {
  if (auto* memory = state_->memory.get()) return memory->ReplaceFile(replacement, target);
  if (replacement.empty() || target.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName from = dos_detail::ResolveName(replacement);
  if (from.status != kDosOk) return from.status;
  const dos_detail::ResolvedName to = dos_detail::ResolveName(target);
  if (to.status != kDosOk) return to.status;
  struct stat info {};
  if (lstat(from.host.c_str(), &info) != 0) return DosStatusFromErrno(errno);
  if (from.drive != to.drive) return kDosNotSameDevice;
  if (auto fault = state_->faults.Take(FaultOp::kRename)) return dos_detail::InjectedStatus(FaultOp::kRename, *fault);
  if (rename(from.host.c_str(), to.host.c_str()) != 0) return DosStatusFromErrno(errno);
  // The rename is done and cannot be taken back: a folder that will not
  // flush is left to the system's own writing back.
  dos_detail::FlushFolderOf(to.host);
  return kDosOk;
}

int Dos::LinkFile(std::string_view existing, std::string_view new_name) {
  if (auto* memory = state_->memory.get()) return memory->LinkFile(existing, new_name);
  if (existing.empty() || new_name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName from = dos_detail::ResolveName(existing);
  if (from.status != kDosOk) return from.status;
  const dos_detail::ResolvedName to = dos_detail::ResolveName(new_name);
  if (to.status != kDosOk) return to.status;
  if (from.drive != to.drive) return kDosNotSameDevice;
  if (auto fault = state_->faults.Take(FaultOp::kLink)) return dos_detail::InjectedStatus(FaultOp::kLink, *fault);
  if (link(from.host.c_str(), to.host.c_str()) == 0) return kDosOk;
  // Here EEXIST gives kDosFileExists, where DosStatusFromErrno would give access denied.
  return errno == EEXIST ? kDosFileExists : DosStatusFromErrno(errno);
}

// The identity is the host device and inode, so every hard link to one file gets the same FileId.
int Dos::FileIdentity(std::string_view name, FileId& id) {
  if (auto* memory = state_->memory.get()) return memory->FileIdentity(name, id);
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  struct stat info {};
  if (stat(path.host.c_str(), &info) != 0) return DosStatusFromErrno(errno);
  id = FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return kDosOk;
}

// False when either lookup fails, so two missing names are never the same file.
bool Dos::SameFile(std::string_view a, std::string_view b) {
  FileId first, second;
  return FileIdentity(a, first) == kDosOk && FileIdentity(b, second) == kDosOk && first == second;
}

// Returns -1 when the file can be opened for reading and 0 otherwise, so a file without read
// permission counts as missing.
int Dos::FileExists(std::string_view name) {
  Handle handle = -1;
  if (name.empty() || OpenFile(name, 0, 4, handle) != kDosOk) return 0;
  CloseFile(handle);
  return -1;
}

int32_t Dos::DiskFreeBytes(std::string_view path) {
  if (auto* memory = state_->memory.get()) return memory->DiskFreeBytes(path);
  // The low five bits of the first character give the drive: 'A' (65) and 'a' (97) both give 1,
  // and 'C' gives 3. An empty path gives 0.
  const int drive = path.empty() ? 0 : (static_cast<unsigned char>(path[0]) & 31);
  const dos_detail::DriveRoot root = dos_detail::RootOfDrive(drive);
  if (root.status != kDosOk) return -1;
  // While a disk-full fault is armed, the host is not asked and the answer is 0.
  if (state_->faults.DiskFullActive()) return 0;
  struct statvfs info {};
  if (statvfs(root.root.empty() ? "." : root.root.c_str(), &info) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users. 1,000,000 blocks of 4096 bytes is
  // 4,096,000,000 bytes, which is capped to INT32_MAX.
  const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

}  // namespace zant::host

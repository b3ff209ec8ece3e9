// Handle services: the handle is the host file descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/dos.h"
#include "host/dos/dos_errno.h"
#include "host/dos/dos_open.h"
#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"

namespace zant::host {
namespace {

// Moves count bytes by calls of move(bytes moved so far), through
// interruptions. A call that moves nothing (the end of the file), or with
// stop_on_full_disk a full disk, ends the loop short: status -1, as DOS
// reports a partial block. Any other error moves nothing.
template <typename Move>
void MoveAll(Move move, uint32_t count, bool stop_on_full_disk, uint32_t& done, int& status) {
  // Counts the bytes moved so far; each call of move starts at this point in the buffer.
  uint32_t moved = 0;
  while (moved < count) {
    const ssize_t got = move(moved);
    if (got < 0) {
      // A signal that interrupts the call moves nothing, so the same call is retried.
      if (errno == EINTR) continue;
      // A full disk keeps what was written. Writing 1000 bytes that get 600 in before ENOSPC gives
      // done 600 and status -1.
      if (stop_on_full_disk && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) break;
      // Any other error reports zero bytes, even when earlier calls did move some.
      done = 0;
      status = dos_detail::DosStatusFromErrno(errno);
      return;
    }
    // A read that returns 0 is the end of the file.
    if (got == 0) break;
    moved += static_cast<uint32_t>(got);
  }
  done = moved;
  // 0 for the full count; -1 for a short one.
  status = moved == count ? 0 : -1;
}

// Reads until count bytes or the end of the file; at the file position when
// offset < 0, else at offset with the position left alone.
void ReadAll(Handle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done, int& status) {
  auto* bytes = static_cast<char*>(buffer);
  MoveAll(
      [&](uint32_t moved) {
        // With an offset, each retry reads at offset plus moved, so partial reads continue where
        // they stopped without moving the file position.
        return offset < 0 ? read(handle, bytes + moved, count - moved)
                          : pread(handle, bytes + moved, count - moved, static_cast<off_t>(offset + moved));
      },
      count, false, done, status);
}

// Writes count bytes at the file position when offset < 0, else at offset
// with the position left alone. A full disk moves fewer bytes.
void WriteAll(Handle handle, int64_t offset, const void* buffer, uint32_t count, uint32_t& done, int& status) {
  const auto* bytes = static_cast<const char*>(buffer);
  MoveAll(
      [&](uint32_t moved) {
        return offset < 0 ? write(handle, bytes + moved, count - moved)
                          : pwrite(handle, bytes + moved, count - moved, static_cast<off_t>(offset + moved));
      },
      count, true, done, status);
}

// An injected disk-full acts like a write that moved nothing, status -1. Other kinds give
// kDosNotReady or kDosWriteFault through InjectedStatus.
void InjectedWriteFault(FaultKind fault, uint32_t& done, int& status) {
  done = 0;
  status = fault == FaultKind::kDiskFull ? -1 : dos_detail::InjectedStatus(FaultOp::kWrite, fault);
}

}  // namespace

using dos_detail::DosStatusFromErrno;

int Dos::OpenFile(std::string_view name, int access, int /*sharing*/, Handle& handle) {
  if (auto* memory = state_->memory.get()) return memory->OpenFile(name, access, handle);
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  int flags = 0;
  // Only the low two bits choose the mode: 0 read, 1 write, 2 both. 3 is refused, and the higher
  // bits are ignored.
  switch (access & 3) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return kDosInvalidAccess;
  }
  // The open fault is counted only after the name resolves and the access mode is valid.
  if (auto fault = state_->faults.Take(FaultOp::kOpen)) return dos_detail::InjectedStatus(FaultOp::kOpen, *fault);
  return dos_detail::OpenRegularFile(path.host, flags, 0, handle);
}

int Dos::CreateFile(std::string_view name, int attributes, Handle& handle) {
  if (auto* memory = state_->memory.get()) return memory->CreateFile(name, attributes, handle);
  const int status = [&] {
    if (name.empty()) return static_cast<int>(kDosPathNotFound);
    const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
    if (path.status != kDosOk) return path.status;
    if (auto fault = state_->faults.Take(FaultOp::kCreate)) return dos_detail::InjectedStatus(FaultOp::kCreate, *fault);
    const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
    return dos_detail::OpenRegularFile(path.host, O_RDWR | O_CREAT | O_TRUNC, mode, handle);
  }();
  // On failure the status is also stored in handle, not just returned.
  if (status != kDosOk) handle = status;
  return status;
}

// Unlike CreateFile, an existing name fails with kDosFileExists instead of being truncated.
int Dos::CreateNewFile(std::string_view name, int attributes, Handle& handle) {
  if (auto* memory = state_->memory.get()) return memory->CreateNewFile(name, attributes, handle);
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  if (auto fault = state_->faults.Take(FaultOp::kCreate)) return dos_detail::InjectedStatus(FaultOp::kCreate, *fault);
  const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
  // O_EXCL also refuses a dangling link, which would otherwise be followed.
  const int fd = open(path.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return errno == EEXIST ? kDosFileExists : DosStatusFromErrno(errno);
  handle = fd;
  return kDosOk;
}

void Dos::CloseFile(Handle handle) {
  if (auto* memory = state_->memory.get()) return memory->CloseFile(handle);
  // Negative handles are ignored.
  if (handle >= 0) close(handle);
}

void Dos::ReadBlock(Handle handle, void* buffer, uint32_t count, uint32_t& done, int& status) {
  if (auto* memory = state_->memory.get()) return memory->ReadBlock(handle, buffer, count, done, status);
  // A zero count returns without setting done or status, so callers must set both first, as
  // WriteDosFile and CopyFile do.
  if (count == 0) return;
  // An injected read fault leaves the buffer untouched.
  if (auto fault = state_->faults.Take(FaultOp::kRead)) {
    done = 0;
    status = dos_detail::InjectedStatus(FaultOp::kRead, *fault);
    return;
  }
  ReadAll(handle, -1, buffer, count, done, status);
}

// Reads at an absolute offset with pread and leaves the file position where it was.
void Dos::ReadBlockAt(Handle handle, int64_t offset, void* buffer, uint32_t count, uint32_t& done, int& status) {
  if (auto* memory = state_->memory.get()) return memory->ReadBlockAt(handle, offset, buffer, count, done, status);
  if (count == 0) return;
  if (auto fault = state_->faults.Take(FaultOp::kRead)) {
    done = 0;
    status = dos_detail::InjectedStatus(FaultOp::kRead, *fault);
    return;
  }
  ReadAll(handle, offset, buffer, count, done, status);
}

void Dos::WriteBlock(Handle handle, const void* buffer, uint32_t count, uint32_t& done, int& status) {
  if (auto* memory = state_->memory.get()) return memory->WriteBlock(handle, buffer, count, done, status);
  if (count == 0) return;
  // The write fault is counted once per call, before any byte reaches the host.
  if (auto fault = state_->faults.Take(FaultOp::kWrite)) return InjectedWriteFault(*fault, done, status);
  WriteAll(handle, -1, buffer, count, done, status);
}

void Dos::WriteBlockAt(Handle handle, int64_t offset, const void* buffer, uint32_t count, uint32_t& done,
                       int& status) {
  if (auto* memory = state_->memory.get()) return memory->WriteBlockAt(handle, offset, buffer, count, done, status);
  if (count == 0) return;
  if (auto fault = state_->faults.Take(FaultOp::kWrite)) return InjectedWriteFault(*fault, done, status);
  WriteAll(handle, offset, buffer, count, done, status);
}

int Dos::CommitFile(Handle handle) {
  if (auto* memory = state_->memory.get()) return memory->CommitFile(handle);
  if (auto fault = state_->faults.Take(FaultOp::kCommit)) return dos_detail::InjectedStatus(FaultOp::kCommit, *fault);
  // fsync pushes the file's data and metadata out to the device.
  return fsync(handle) == 0 ? kDosOk : DosStatusFromErrno(errno);
}

int Dos::TruncateFile(Handle handle, int32_t length) {
  if (auto* memory = state_->memory.get()) return memory->TruncateFile(handle, length);
  // A negative length is refused before the truncate fault is counted.
  if (length < 0) return kDosInvalidAccess;
  if (auto fault = state_->faults.Take(FaultOp::kTruncate)) return dos_detail::InjectedStatus(FaultOp::kTruncate, *fault);
  for (;;) {
    // An interrupted ftruncate is retried until it succeeds or fails for another reason.
    if (ftruncate(handle, length) == 0) return kDosOk;
    if (errno != EINTR) return DosStatusFromErrno(errno);
  }
}

// Positions count from 1: SeekTo(h, 11) moves to byte offset 10 and returns 10. Position 0 asks
// for offset -1, which lseek refuses, giving -1.
int32_t Dos::SeekTo(Handle handle, int32_t position) {
  if (auto* memory = state_->memory.get()) return memory->Seek(handle, static_cast<int64_t>(position) - 1);
  const off_t now = lseek(handle, static_cast<off_t>(position) - 1, SEEK_SET);
  return now < 0 ? -1 : static_cast<int32_t>(now);
}

int32_t Dos::SeekToEnd(Handle handle) {
  if (auto* memory = state_->memory.get()) return memory->SeekToEnd(handle);
  const off_t now = lseek(handle, 0, SEEK_END);
  return now < 0 ? -1 : static_cast<int32_t>(now);
}

int32_t Dos::SeekToRecord(Handle handle, int32_t record_length, int32_t record_number) {
  if (auto* memory = state_->memory.get()) {
    return memory->Seek(handle, (static_cast<int64_t>(record_number) - 1) * record_length);
  }
  // Records count from 1: record 3 of length 128 starts at byte 256. Multiplying as off_t keeps
  // large record numbers from overflowing int32_t.
  const off_t target = (static_cast<off_t>(record_number) - 1) * record_length;
  const off_t now = lseek(handle, target, SEEK_SET);
  return now < 0 ? -1 : static_cast<int32_t>(now);
}

int32_t Dos::FileLength(Handle handle) {
  if (auto* memory = state_->memory.get()) return memory->FileLength(handle);
  // One call, and the file position is never moved.
  struct stat info {};
  // A failed fstat gives 0, the same as an empty file.
  if (fstat(handle, &info) != 0) return 0;
  // A size above INT32_MAX does not fit the int32_t result.
  return static_cast<int32_t>(info.st_size);
}

// flock rather than fcntl locks: closing some other descriptor of the same
// file (FileExists, FileDate) must not drop the lock on the working list.
int Dos::LockFile(Handle handle) {
  if (auto* memory = state_->memory.get()) return memory->LockFile(handle);
  // LOCK_NB makes a lock held elsewhere fail at once with kDosLockViolation instead of waiting.
  // The lock lasts until every descriptor sharing this open file is closed.
  if (flock(handle, LOCK_EX | LOCK_NB) == 0) return kDosOk;
  return errno == EWOULDBLOCK ? kDosLockViolation : DosStatusFromErrno(errno);
}

// Gives the same device and inode pair as FileIdentity gives for a name, so an open handle can be
// matched against a path.
int Dos::HandleIdentity(Handle handle, FileId& id) {
  if (auto* memory = state_->memory.get()) return memory->HandleIdentity(handle, id);
  struct stat info {};
  if (fstat(handle, &info) != 0) return DosStatusFromErrno(errno);
  id = FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return kDosOk;
}

}  // namespace zant::host

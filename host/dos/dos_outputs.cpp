// Services for outputs that are not DOS files: what a name leads to through
// links, streams (FIFOs and devices), and flushing a folder's names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/dos.h"
#include "host/dos/dos_errno.h"
#include "host/dos/dos_faults.h"
#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"

namespace zant::host {
namespace {

// As the kernel allows, so that a loop of links ends.
constexpr int kMostLinks = 40;

// Gives everything before the last slash: "/d/x" gives "/d", "/x" gives "/", and a bare "x" gives
// ".", the current directory.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PathKind Dos::KindOfPath(std::string_view name) {
  // Memory files have only one directory, so a name there is either a file or missing.
  if (state_->memory) return FileExists(name) != 0 ? PathKind::kFile : PathKind::kMissing;
  if (name.empty()) return PathKind::kMissing;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  struct stat info {};
  // stat follows links, so a link reports the kind of its target, and a link to nothing counts as
  // missing.
  if (path.status != kDosOk || stat(path.host.c_str(), &info) != 0) return PathKind::kMissing;
  if (S_ISREG(info.st_mode)) return PathKind::kFile;
  if (S_ISDIR(info.st_mode)) return PathKind::kFolder;
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return PathKind::kStream;
  return PathKind::kOther;
}

std::string Dos::FollowLinks(std::string_view name) {
  // A name that cannot be resolved, and any name in memory, comes back unchanged rather than as a
  // host path.
  if (state_->memory || name.empty()) return std::string(name);
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return std::string(name);
  std::string current = path.host;
  // Each step reads one link. The walk stops at the first path that is not a link or cannot be
  // read; after kMostLinks steps the path reached is returned as it is.
  for (int step = 0; step < kMostLinks; ++step) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return current;
    target.resize(static_cast<size_t>(length));
    // A relative target is taken from the link's own folder: "/d/x" pointing at "y" continues at
    // "/d/y".
    current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
  }
  return current;
}

int Dos::CommitFolder(std::string_view name) {
  if (auto* memory = state_->memory.get()) return memory->CommitFolder(name);
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  // The fault is taken only after the name resolves, so a bad name reports its own status and
  // leaves the fault for a later call.
  if (auto fault = state_->faults.Take(FaultOp::kCommit)) return dos_detail::InjectedStatus(FaultOp::kCommit, *fault);
  return dos_detail::FlushFolderOf(path.host);
}

namespace dos_detail {

int FlushFolderOf(const std::string& host_path) {
  // fsync on a directory opened read-only makes its entries durable. The descriptor is closed
  // whether or not fsync succeeds, and fsync's status is what is returned.
  const int fd = open(FolderOf(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosStatusFromErrno(errno);
  const int status = fsync(fd) == 0 ? kDosOk : DosStatusFromErrno(errno);
  close(fd);
  return status;
}

}  // namespace dos_detail

int Dos::OpenStream(std::string_view name, Handle& handle) {
  if (state_->memory) return kDosAccessDenied;
  if (name.empty()) return kDosPathNotFound;
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return path.status;
  if (auto fault = state_->faults.Take(FaultOp::kOpen)) return dos_detail::InjectedStatus(FaultOp::kOpen, *fault);
  struct stat info {};
  if (stat(path.host.c_str(), &info) != 0) return dos_detail::DosStatusFromErrno(errno);
  // Only FIFOs and character devices pass, and since stat follows links, a link to one passes too.
  // Without O_NONBLOCK, opening a FIFO for writing waits until some process opens it for reading.
  if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return kDosAccessDenied;
  // No O_CREAT: a stream that went away is never made a regular file.
  const int fd = open(path.host.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return dos_detail::DosStatusFromErrno(errno);
  handle = fd;
  return kDosOk;
}

}  // namespace zant::host

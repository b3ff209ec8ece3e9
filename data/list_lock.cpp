#include "data/list_lock.h"

#include "data/list_names.h"

namespace zant::data {
namespace {

// A replaced list is locked again on its successor; a list replaced this
// often while we look is as good as in use.
constexpr int kLockAttempts = 8;
constexpr int kMovedOn = -1;

// The successor of a family file: beside it, in the same family.
std::string SuccessorOf(std::string_view file) {
  return ListFamilyFile(ListBaseName(file), kSuccessorExtension);
}

// A fresh copy of `source` under the successor's name, on the disk.
int CopyToSuccessor(host::Dos& dos, std::string_view source, const std::string& successor) {
  // Whatever had the name (a leftover, or a link to some other file) goes:
  // the copy must land in a file of its own.
  dos.DeleteFile(successor);
  if (const int status = dos.CopyFile(source, successor); status != 0) {
    dos.DeleteFile(successor);
    return status;
  }
  return 0;
}

int Commit(host::Dos& dos, std::string_view name) {
  host::Handle handle = -1;
  if (const int status = dos.OpenFile(name, 0, 0, handle); status != 0) return status;
  const int status = dos.CommitFile(handle);
  dos.CloseFile(handle);
  return status;
}

}  // namespace

int ListLock::Take(host::Handle handle, std::string_view name) {
  if (const int status = dos_.LockFile(handle); status != 0) return status;
  host::FileId locked, named;
  if (dos_.HandleIdentity(handle, locked) != 0 || dos_.FileIdentity(name, named) != 0 || !(locked == named)) {
    return kMovedOn;
  }
  return 0;
}

int ListLock::Lock(std::string_view list_file) {
  Release();
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    host::Handle handle = kNoLock;
    if (const int status = dos_.OpenFile(list_file, 0, 0, handle); status != 0) return status;
    const int status = Take(handle, list_file);
    if (status == 0) {
      handle_ = handle;
      file_ = std::string(list_file);
      return 0;
    }
    dos_.CloseFile(handle);
    if (status != kMovedOn) return status;
  }
  return host::kDosLockViolation;
}

int ListLock::Create(std::string_view list_file) {
  Release();
  host::Handle handle = kNoLock;
  if (const int status = dos_.CreateNewFile(list_file, 0, handle); status != 0) return status;
  if (const int status = Take(handle, list_file); status != 0) {
    dos_.CloseFile(handle);
    return status == kMovedOn ? host::kDosLockViolation : status;
  }
  // The new name on the disk before anything is saved under it: records
  // committed to a file whose name a power cut takes back are lost.
  if (const int status = dos_.CommitFolder(list_file); status != 0) {
    dos_.CloseFile(handle);
    dos_.DeleteFile(list_file);
    return status;
  }
  handle_ = handle;
  file_ = std::string(list_file);
  return 0;
}

int ListLock::ReplaceWith(std::string_view successor) {
  if (!held()) return host::kDosAccessDenied;
  host::Handle next = kNoLock;
  if (const int status = dos_.OpenFile(successor, 0, 0, next); status != 0) return status;
  int status = dos_.LockFile(next);
  if (status == 0) status = dos_.CommitFile(next);
  if (status == 0) status = dos_.ReplaceFile(successor, file_);
  if (status != 0) {
    dos_.CloseFile(next);
    return status;
  }
  dos_.CloseFile(handle_);
  handle_ = next;
  return 0;
}

bool ListLock::Covers(std::string_view list_file) {
  host::FileId locked, named;
  return held() && dos_.HandleIdentity(handle_, locked) == 0 && dos_.FileIdentity(list_file, named) == 0 &&
         locked == named;
}

bool ListLock::StillNamed() { return Covers(file_); }

void ListLock::Release() {
  if (handle_ != kNoLock) dos_.CloseFile(handle_);
  handle_ = kNoLock;
  file_.clear();
}

int ReplaceListByCopy(ListLock& list, std::string_view source) {
  if (!list.held()) return host::kDosAccessDenied;
  const std::string successor = SuccessorOf(list.file());
  if (const int status = CopyToSuccessor(list.dos(), source, successor); status != 0) return status;
  const int status = list.ReplaceWith(successor);
  if (status != 0) list.dos().DeleteFile(successor);
  return status;
}

int CopyOver(host::Dos& dos, std::string_view source, std::string_view target) {
  const std::string successor = SuccessorOf(target);
  if (const int status = CopyToSuccessor(dos, source, successor); status != 0) return status;
  int status = Commit(dos, successor);
  if (status == 0) status = dos.ReplaceFile(successor, target);
  if (status != 0) dos.DeleteFile(successor);
  return status;
}

}  // namespace zant::data

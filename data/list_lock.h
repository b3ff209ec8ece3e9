// A list belongs to one program or job at a time. Whoever reads or writes a
// list -- zant while it is the working file, every toolbox job, the file
// utilities -- holds its lock: an exclusive advisory lock on the address
// file (".LST") that covers every file of the list's family (indexes,
// backup, ".OLD", temporaries). A second user is refused and changes
// nothing. A list is replaced only by renaming a complete, committed
// successor over it, and the successor is locked before it takes the name,
// so the list is never without its lock.
//
// Locks belong to one open of the file: two ListLocks on one list refuse
// each other even inside one process.
#pragma once

#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::data {

// What a refused list is told with, in both programs.
inline constexpr std::string_view kListInUseText = "THIS FILE IS IN USE BY ANOTHER ZANT";
inline constexpr std::string_view kListInUseMessage = "THIS FILE IS IN USE BY ANOTHER ZANT - CHOOSE ANOTHER:";
// A name that is there but is no list file that can be read: a folder, a
// FIFO or device, a file without permission.
inline constexpr std::string_view kUnreadableListText = "UNABLE TO READ THIS FILE";
inline constexpr std::string_view kUnreadableListMessage = "UNABLE TO READ THIS FILE - CHOOSE ANOTHER:";

class ListLock {
 public:
  explicit ListLock(host::Dos& dos) : dos_(dos) {}
  ~ListLock() { Release(); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  // Locks the existing address file `list_file`: 0; 33 when another program
  // or job holds it; else the open's status (2 when there is no such file).
  // A file replaced while the lock was being taken is not the list any
  // more: the lock is taken again on the one that now has the name.
  int Lock(std::string_view list_file);
  // Creates `list_file`, which must not exist, locks it and flushes its
  // folder: 0; 80 when the name is taken; 33 when another program locked the
  // new file first; else the create's or the flush's status (the new file
  // is then gone).
  int Create(std::string_view list_file);
  // Puts `successor` (complete; committed here) in the locked file's place,
  // with the lock moving to it. 0, or the failed step's status with nothing
  // changed; the successor is then left for the caller to delete.
  int ReplaceWith(std::string_view successor);
  // True when `list_file` is the file this lock holds.
  bool Covers(std::string_view list_file);
  // True while the locked file still goes by the name it was locked under.
  bool StillNamed();
  void Release();
  // Holds what `other` holds, on a Dos whose files and handles are a copy of
  // other's (runs restarted from one point); this one holds nothing yet.
  void HoldAsCopyOf(const ListLock& other) {
    handle_ = other.handle_;
    file_ = other.file_;
  }

  bool held() const { return handle_ != kNoLock; }
  const std::string& file() const { return file_; }
  host::Dos& dos() { return dos_; }

 private:
  static constexpr host::Handle kNoLock = -1;
  // Locks an open handle on `name` and checks that the name still leads to
  // it. 0 (the lock is kept), 33, or -1 when the name moved on.
  int Take(host::Handle handle, std::string_view name);

  host::Dos& dos_;
  host::Handle handle_ = kNoLock;
  std::string file_;
};

// Copies `source` to a successor in the locked list's family and puts it in
// the list's place: the list is replaced whole or not at all. 0, or the
// status of the copy or of the replacement.
int ReplaceListByCopy(ListLock& list, std::string_view source);

// Copies `source` over `target` the same way, for a file whose family lock
// the caller holds (a list's ".BAK"): a failed copy leaves the old target.
int CopyOver(host::Dos& dos, std::string_view source, std::string_view target);

}  // namespace zant::data

// An open host file, closed when it goes out of scope.
#pragma once

#include "host/dos.h"

namespace zant::transfer {

class OpenFile {
 public:
  explicit OpenFile(host::Dos& dos) : dos_(dos) {}
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  host::Handle& get() { return handle_; }
  void Close() {
    if (handle_ >= 0) dos_.CloseFile(handle_);
    handle_ = -1;
  }

 private:
  host::Dos& dos_;
  host::Handle handle_ = -1;
};

}  // namespace zant::transfer

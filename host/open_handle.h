// A handle the Dos services opened, closed when it goes out of scope, so an
// early return of a job never leaves a file open.
#pragma once

#include "host/dos.h"

namespace zant::host {

class OpenHandle {
 public:
  explicit OpenHandle(Dos& dos) : dos_(dos) {}
  ~OpenHandle() { Close(); }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  // For the Dos services that open into a Handle&.
  Handle& get() { return handle_; }
  bool open() const { return handle_ >= 0; }
  void Close() {
    if (handle_ >= 0) dos_.CloseFile(handle_);
    handle_ = -1;
  }

 private:
  Dos& dos_;
  Handle handle_ = -1;
};

}  // namespace zant::host

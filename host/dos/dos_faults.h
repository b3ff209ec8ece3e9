// Armed injected faults: each counts the calls of its kind and fires on the
// nth; a repeating fault keeps firing after that.
#pragma once

#include <optional>
#include <vector>

#include "host/dos.h"

namespace zant::host::dos_detail {

class FaultList {
 public:
  void Add(const Fault& fault);
  void Clear() { armed_.clear(); }
  // Counts one call of op; the kind of failure it must suffer, if any.
  std::optional<FaultKind> Take(FaultOp op);
  // A disk-full fault is armed or still firing.
  bool DiskFullActive() const;

 private:
  struct Armed {
    Fault fault;
    int remaining = 1;
    bool fired = false;
  };
  std::vector<Armed> armed_;
};

// The status an injected failure gives a call other than a write.
int InjectedStatus(FaultOp op, FaultKind kind);

}  // namespace zant::host::dos_detail

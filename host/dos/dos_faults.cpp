/*
 * Holds the armed injected faults and decides, call by call, whether a host file operation must
 * fail. Each service calls Take with its operation before it touches the host. Take counts down
 * every matching fault, returns the kind of the first one due, and drops one-shot faults that have
 * fired. InjectedStatus turns that kind into the DOS status the service returns.
 */
#include "host/dos/dos_faults.h"

#include <algorithm>

namespace zant::host::dos_detail {

void FaultList::Add(const Fault& fault) {
  Armed armed;
  armed.fault = fault;
  // An nth of 3 fires on the third matching call; zero or below acts as 1, so the fault fires on
  // the next one.
  armed.remaining = std::max(fault.nth, 1);
  armed_.push_back(armed);
}

namespace {

bool ChangesFiles(FaultOp op) {
  switch (op) {
    case FaultOp::kCreate:
    case FaultOp::kWrite:
    case FaultOp::kCommit:
    case FaultOp::kDelete:
    case FaultOp::kRename:
    case FaultOp::kLink:
    case FaultOp::kSetStamp:
    case FaultOp::kTruncate:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<FaultKind> FaultList::Take(FaultOp op) {
  std::optional<FaultKind> due;
  for (Armed& armed : armed_) {
    const bool counts = armed.fault.op == op || (armed.fault.op == FaultOp::kAnyChange && ChangesFiles(op));
    if (!counts) continue;
    bool fires = false;
    if (armed.fired) {
      fires = armed.fault.repeat;
    } else {
      fires = --armed.remaining == 0;
      armed.fired = fires;
    }
    // When several faults fire on one call, each is still counted, but only the earliest added is
    // returned.
    if (fires && !due) due = armed.fault.kind;
  }
  std::erase_if(armed_, [](const Armed& a) { return a.fired && !a.fault.repeat; });
  return due;
}

bool FaultList::DiskFullActive() const {
  return std::any_of(armed_.begin(), armed_.end(),
                     [](const Armed& a) { return a.fault.kind == FaultKind::kDiskFull; });
}

int InjectedStatus(FaultOp op, FaultKind kind) {
  if (kind == FaultKind::kIoError) return kDosNotReady;
  switch (op) {
    case FaultOp::kCreate:
    case FaultOp::kRename:
    case FaultOp::kLink:
      return kDosAccessDenied;  // no room for a directory entry, as DOS says it
    case FaultOp::kWrite:
    case FaultOp::kCommit:
    case FaultOp::kSetStamp:
    case FaultOp::kTruncate:
      return kDosWriteFault;
    default:
      return kDosNotReady;
  }
}

}  // namespace zant::host::dos_detail

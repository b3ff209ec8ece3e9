// Work cut short at each of its file-changing calls in turn: killed there
// (that call and every later one fail) until a run gets through, then a
// single I/O error and a single full disk at each of those calls while the
// rest goes on. After every run the caller judges the files as the next
// program would find them; where the user would simply try again, the work
// is run again after each kill and must get through.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::host::testing {

// kPowerCut: the files as a power cut left them (see power_cut.h).
enum class Cut { kNone, kKilled, kRerun, kIoError, kDiskFull, kPowerCut };

struct CutPoint {
  Cut cut = Cut::kNone;
  int nth = 0;  // the file-changing call that failed; 0 for a whole run
  std::string where;
  uint64_t seed = 0;  // of a power cut
};

// After a run with a kill armed at call n: true when the kill fired, in the
// work or, when the work made n - 1 changes, at this probe; false when the
// work made fewer and the kill is left unspent. `probe` is an existing file
// the work does not need unchanged: its stamp is the probe's change.
inline bool KillFired(Dos& dos, std::string_view probe) {
  int month = 1;
  dos.SetFileDateTime(probe, month, 1, 1990, 0, 0, 0);
  return month == -1;
}

struct WorkUnderFaults {
  std::function<void()> prepare;               // every file as before the work
  // The work; it arms the fault (Dos::InjectFault) where its changes begin.
  // No fault for a run after a kill.
  std::function<void(const Fault* fault)> run;
  std::string probe;                           // see KillFired
  std::function<void(const CutPoint&)> check;  // judges the files after a run
  bool single_faults = true;                   // an I/O error and a full disk at each call too
  bool rerun_after_kill = false;               // run again on what a kill left
  std::function<void()> before_rerun;          // what the user does first (may be empty)
  int most_changes = 2000;
};

struct FaultCounts {
  int kill_points = 0;  // file-changing calls of a whole run
  int faults = 0;       // single I/O errors and full disks injected
};

inline FaultCounts RunAtEveryChange(Dos& dos, const WorkUnderFaults& work) {
  FaultCounts counts;
  // Work of k changes is killed at 1..k; at k + 1 the probe takes the kill,
  // and at k + 2 the run goes through whole.
  for (int nth = 1;; ++nth) {
    work.prepare();
    const Fault kill{FaultOp::kAnyChange, nth, FaultKind::kIoError, true};
    work.run(&kill);
    const bool fired = KillFired(dos, work.probe);
    dos.ClearFaults();
    if (!fired) {
      counts.kill_points = nth - 2;
      work.check({Cut::kNone, 0, "a whole run"});
      break;
    }
    work.check({Cut::kKilled, nth, "killed at change " + std::to_string(nth)});
    if (work.rerun_after_kill) {
      if (work.before_rerun) work.before_rerun();
      work.run(nullptr);
      work.check({Cut::kRerun, nth, "run again after a kill at change " + std::to_string(nth)});
    }
    if (nth > work.most_changes) {
      ADD_FAILURE() << "the work never got through";
      return counts;
    }
  }
  if (!work.single_faults) return counts;
  for (const Cut cut : {Cut::kIoError, Cut::kDiskFull}) {
    const FaultKind kind = cut == Cut::kIoError ? FaultKind::kIoError : FaultKind::kDiskFull;
    const std::string name = cut == Cut::kIoError ? "I/O error at change " : "disk full at change ";
    for (int nth = 1; nth <= counts.kill_points; ++nth) {
      work.prepare();
      const Fault fault{FaultOp::kAnyChange, nth, kind, false};
      work.run(&fault);
      dos.ClearFaults();
      ++counts.faults;
      work.check({cut, nth, name + std::to_string(nth)});
    }
  }
  return counts;
}

}  // namespace zant::host::testing

// Work stopped at each of its file-changing calls in turn, as a kill stops
// it, and then the power cut there: every change since the last flush kept
// or lost as a seeded cut picks (Dos::CutPower), many cuts per point, and
// as many after the whole run. After every cut the caller judges the files
// as the program started again would find them: what it told the user it
// had saved must be there. Memory file space only. The seeds follow from
// the point, so a failing cut replays; its seed is in CutPoint::where.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/dos.h"
#include "host/testing/every_change.h"

namespace zant::host::testing {

inline constexpr int kCutsPerPoint = 50;

struct PowerCutCounts {
  int write_points = 0;  // file-changing calls of a whole run
  int cuts = 0;          // power cuts judged
  int flushes = 0;       // CommitFile and CommitFolder calls of a whole run
  int replaces = 0;      // renames, each ReplaceFile with a folder flush of its own
};

// The calls of one kind (kCommit: CommitFile and CommitFolder; kRename:
// RenameFile and ReplaceFile) a whole run of `work` makes from where it arms
// its fault: the first such fault it leaves unspent, less one.
inline int CountCalls(Dos& dos, const WorkUnderFaults& work, FaultOp op) {
  for (int nth = 1; nth <= work.most_changes; ++nth) {
    work.prepare();
    const Fault fault{op, nth, FaultKind::kIoError, false};
    work.run(&fault);
    // The probe answers with the injected failure only while it waits.
    const bool unspent = op == FaultOp::kCommit ? dos.CommitFolder(work.probe) != kDosOk
                                                : dos.RenameFile(work.probe, work.probe) != kDosAccessDenied;
    dos.ClearFaults();
    if (unspent) return nth - 1;
  }
  ADD_FAILURE() << "the flushes were not counted";
  return -1;
}

// The seed of cut `i` at kill point `nth` (0 after the whole run).
inline uint64_t PowerCutSeed(int nth, int i) { return static_cast<uint64_t>(nth) * 1000 + static_cast<uint64_t>(i); }

// `work` as for RunAtEveryChange (single_faults and rerun_after_kill are not
// used: a cut is judged on what the stopped work left).
inline PowerCutCounts RunAtEveryChangeWithPowerCuts(Dos& dos, const WorkUnderFaults& work,
                                                    int cuts_per_point = kCutsPerPoint) {
  PowerCutCounts counts;
  Dos stopped(FileSpace::kMemory);
  for (int nth = 1;; ++nth) {
    work.prepare();
    const Fault kill{FaultOp::kAnyChange, nth, FaultKind::kIoError, true};
    work.run(&kill);
    const bool fired = KillFired(dos, work.probe);
    dos.ClearFaults();
    if (!stopped.CopyMemoryFilesFrom(dos)) {
      ADD_FAILURE() << "power cuts need the memory file space";
      return counts;
    }
    const int at = fired ? nth : 0;
    const std::string stop = fired ? "killed at change " + std::to_string(nth) : "a whole run";
    for (int i = 0; i < cuts_per_point; ++i) {
      const uint64_t seed = PowerCutSeed(at, i);
      dos.CopyMemoryFilesFrom(stopped);
      dos.CutPower(seed);
      work.check({Cut::kPowerCut, at, stop + ", then a power cut (seed " + std::to_string(seed) + ")", seed});
      ++counts.cuts;
    }
    if (!fired) {
      counts.write_points = nth - 2;
      counts.flushes = CountCalls(dos, work, FaultOp::kCommit);
      counts.replaces = CountCalls(dos, work, FaultOp::kRename);
      break;
    }
    if (nth > work.most_changes) {
      ADD_FAILURE() << "the work never got through";
      break;
    }
  }
  return counts;
}

}  // namespace zant::host::testing

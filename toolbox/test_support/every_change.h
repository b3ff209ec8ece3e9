// A toolbox job cut short at each of its file-changing calls in turn: killed
// there (that call and every later one fail), then a single I/O error and a
// single full disk at the same call while the rest goes on. After every run
// the caller judges the files as the next program would find them; after a
// kill the job is run again on what was left, as the user would, and must
// get through.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/dos.h"

namespace zant::toolbox::testing {

enum class Cut { kNone, kKilled, kRerun, kIoError, kDiskFull };

struct CutPoint {
  Cut cut = Cut::kKilled;
  int nth = 0;  // the job's file-changing call that failed
  std::string where;
};

struct JobUnderFaults {
  // Puts every file as it is before the job.
  std::function<void()> prepare;
  // Runs the job; true when it told the user it succeeded.
  std::function<bool()> run;
  // Judges the files after a run cut at `point`.
  std::function<void(const CutPoint& point, bool reported_ok)> check;
  // What the user does before running the job again after a kill (may be empty).
  std::function<void()> before_rerun;
};

struct FaultCounts {
  int kill_points = 0;  // file-changing calls of a whole run
  int faults = 0;       // single I/O errors and full disks injected
};

// The probe's own change tells whether the killed job had reached the call
// that failed: a job that made fewer changes leaves the failure to it.
inline bool FailureStillArmed(host::Dos& dos) {
  int month = 1;
  dos.SetFileDateTime("FAULT.PRB", month, 1, 1990, 0, 0, 0);
  return month == -1;
}

inline FaultCounts RunUnderEveryFault(host::Dos& dos, const JobUnderFaults& job) {
  constexpr int kMostCalls = 2000;
  const auto arm_probe = [&dos] {
    host::Handle probe = -1;
    dos.CreateFile("FAULT.PRB", 0, probe);
    dos.CloseFile(probe);
  };
  FaultCounts counts;
  // A run of k changes is cut at 1..k; at k + 1 only the probe fails, and
  // from k + 2 on nothing does.
  for (int nth = 1;; ++nth) {
    job.prepare();
    arm_probe();
    dos.InjectFault({host::FaultOp::kAnyChange, nth, host::FaultKind::kIoError, true});
    const bool ok = job.run();
    const bool reached = FailureStillArmed(dos);
    dos.ClearFaults();
    if (!reached) break;
    counts.kill_points = nth - 1;
    job.check({Cut::kKilled, nth, "killed at change " + std::to_string(nth)}, ok);
    if (job.before_rerun) job.before_rerun();
    const bool again = job.run();
    EXPECT_TRUE(again) << "the run after a kill at change " << nth << " failed";
    job.check({Cut::kRerun, nth, "run again after a kill at change " + std::to_string(nth)}, again);
    if (nth > kMostCalls) {
      ADD_FAILURE() << "the job never got through";
      return counts;
    }
  }
  job.prepare();
  const bool whole = job.run();
  EXPECT_TRUE(whole) << "a run without faults failed";
  job.check({Cut::kNone, 0, "a run without faults"}, whole);
  for (const Cut cut : {Cut::kIoError, Cut::kDiskFull}) {
    const host::FaultKind kind = cut == Cut::kIoError ? host::FaultKind::kIoError : host::FaultKind::kDiskFull;
    const std::string name = cut == Cut::kIoError ? "I/O error at change " : "disk full at change ";
    for (int nth = 1; nth <= counts.kill_points; ++nth) {
      job.prepare();
      dos.InjectFault({host::FaultOp::kAnyChange, nth, kind, false});
      const bool ok = job.run();
      dos.ClearFaults();
      ++counts.faults;
      job.check({cut, nth, name + std::to_string(nth)}, ok);
    }
  }
  return counts;
}

}  // namespace zant::toolbox::testing

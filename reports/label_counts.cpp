/*
 * Writes printed-label counts into their records by handing ListStore::CountLabels batches of at
 * most 4096 records. While counts are waiting, the list is committed at most once a second, and
 * once more at the end. Labels that could not be counted are summed, and any failed commit marks
 * the result unconfirmed.
 */
#include "reports/label_counts.h"

#include <algorithm>
#include <vector>

namespace zant::reports {
namespace {

constexpr int64_t kCommitMs = 1000;

// A null time source always gives 0, so the one-second gap is never reached and only the final
// commit runs.
int64_t NowMs(host::TimeSource* time) { return time != nullptr ? time->MonotonicMs() : 0; }

}  // namespace

PrintedLabelCounts CountPrintedLabels(index::ListStore& store, data::AddressList& list,
                                      std::span<const int32_t> records, int32_t mail_date, host::TimeSource* time) {
  // Batches small enough that the once-a-second commit keeps its pace.
  constexpr size_t kBatch = 4096;
  PrintedLabelCounts counts;
  bool uncommitted = false;
  const auto commit = [&] {
    if (data::CommitList(list) != 0) counts.unconfirmed = true;
    uncommitted = false;
  };
  int64_t last_commit_ms = NowMs(time);
  for (size_t at = 0; at < records.size(); at += kBatch) {
    // The last batch takes what remains: 10000 records go as 4096, 4096 and 1808.
    const std::span<const int32_t> batch = records.subspan(at, std::min(kBatch, records.size() - at));
    const index::ListStore::LabelTally tally = store.CountLabels({batch.begin(), batch.end()}, mail_date);
    counts.uncounted += static_cast<size_t>(tally.uncounted);
    // Once any batch has counted labels, this stays true until a commit.
    uncommitted = uncommitted || tally.counted > 0;
    if (uncommitted && NowMs(time) - last_commit_ms >= kCommitMs) {
      commit();
      last_commit_ms = NowMs(time);
    }
  }
  if (uncommitted) commit();
  return counts;
}

}  // namespace zant::reports

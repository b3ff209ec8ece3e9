#include "reports/label_counts.h"

namespace zant::reports {
namespace {

constexpr int64_t kCommitMs = 1000;

int64_t NowMs(host::TimeSource* time) { return time != nullptr ? time->MonotonicMs() : 0; }

}  // namespace

size_t CountPrintedLabels(index::ListStore& store, data::AddressList& list, std::span<const int32_t> records,
                          int32_t mail_date, host::TimeSource* time) {
  size_t uncounted = 0;
  int64_t last_commit_ms = NowMs(time);
  for (const int32_t n : records) {
    if (store.CountLabel(n, mail_date, data::Commit::kLater) != 0) ++uncounted;
    if (NowMs(time) - last_commit_ms >= kCommitMs) {
      data::CommitList(list);
      last_commit_ms = NowMs(time);
    }
  }
  if (!records.empty()) data::CommitList(list);
  return uncounted;
}

}  // namespace zant::reports

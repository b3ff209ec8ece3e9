// Labels counted in their records once they are out: today as the last
// mailing date and one more label, neighbouring records written together
// and the list committed once a second and at the end, so that a crash
// loses at most the counts of the last second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/address_file.h"
#include "host/machine.h"
#include "index/list/list_store.h"

namespace zant::reports {

struct PrintedLabelCounts {
  size_t uncounted = 0;      // labels whose record could not be read or written
  bool unconfirmed = false;  // counts written, but a commit of the list failed
};

// `time` null: one commit at the end.
PrintedLabelCounts CountPrintedLabels(index::ListStore& store, data::AddressList& list, std::span<const int32_t> records,
                          int32_t mail_date, host::TimeSource* time);

}  // namespace zant::reports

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

// How many of `records` could not be counted (disk write errors).
size_t CountPrintedLabels(index::ListStore& store, data::AddressList& list, std::span<const int32_t> records,
                          int32_t mail_date, host::TimeSource* time);

}  // namespace zant::reports

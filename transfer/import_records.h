// Fitting a source row into an address record: text into CP437, values cut
// to their fields, telephone texts split, and every change, cut and refusal
// written to the import report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "transfer/source_rows.h"

namespace zant::transfer {

struct ImportReport {
  std::vector<std::string> lines;
  int rows = 0;
  int imported = 0;
  int refused = 0;
  int duplicates = 0;
  int changed = 0;  // values converted or cut
  int columns_left_out = 0;  // CSV columns no field takes
  int home_country_dropped = 0;  // countries naming the home country, not stored

  void Add(int row, std::string_view column, std::string_view text);
};

struct BuildRules {
  // The list was empty: ID, dates and label count come from the file.
  bool keep_own_values = false;
  // A value that must be cut refuses its row.
  bool strict = false;
  int32_t today = 0;  // YYYYMMDD
  // ISO code of the user's own country ("" none): numbers without a
  // country code read as its numbers, and its name is not stored.
  std::string home_country;
};

// The record of a row, or nothing when the row is refused (reported).
// IdNumber is left 0 unless the row's own ID is kept.
std::optional<data::AddressRecord> BuildRecord(const SourceRow& row, const BuildRules& rules, ImportReport& report);

}  // namespace zant::transfer

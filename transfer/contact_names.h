// Names as contact files carry them, settled into the record's last name
// (or business name) and first name once a row is complete: a whole name
// ("Dr. John Smith Jr.") read apart with its prefix and suffix kept, a
// company name ("Acme Corp.") taken whole, an organisation standing in
// for a missing family name. Every such decision is noted for the report.
#pragma once

#include "transfer/source_rows.h"

namespace zant::transfer {

struct NameParts {
  SourceValue full;     // FN, "Name", "Display Name"
  SourceValue company;  // ORG, "Company"
  SourceValue company_units;  // ORG's units ("Sales")
  SourceValue prefix;   // "Title", "Name Prefix", N's prefixes
  SourceValue middle;   // "Middle Name"
  SourceValue suffix;   // "Suffix", N's suffixes
};

// Fills the row's last, first and attention values from `names` where
// the row's own columns left them empty; what cannot be kept is noted.
void SettleNames(SourceRow& row, const NameParts& names);

}  // namespace zant::transfer

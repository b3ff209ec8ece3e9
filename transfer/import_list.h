// Importing a CSV or vCard file into a list, all or nothing: the new
// records are appended to a successor of the address file, its indexes are
// built beside it, and only a complete, committed successor takes the
// list's name. A failure at any point leaves the list and its indexes as
// they were. The list's lock is held throughout, so a list another program
// holds is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "host/machine.h"
#include "transfer/import_records.h"
#include "transfer/source_rows.h"

namespace zant::transfer {

enum class InputFormat { kCsv, kVCard };

struct ImportOptions {
  InputFormat format = InputFormat::kCsv;
  std::vector<ColumnMap> maps;
  bool dry_run = false;
  bool allow_duplicates = false;
  bool strict = false;
  // A CSV row whose quote is never closed is left out (reported) instead
  // of refusing the import.
  bool skip_broken_rows = false;
  // ISO 3166 code of the user's country ("" none): a country naming it is
  // not stored, and numbers without a country code read as its numbers.
  std::string home_country;
  host::DateTime now;  // today's date for new records; the files' stamp
};

enum class ImportOutcome {
  kDone,      // imported (or, on a dry run, checked)
  kInUse,     // another program holds the list; nothing changed
  kBadInput,  // the input cannot be read; nothing changed
  kListFull,  // the records would need IDs the number index cannot hold; nothing changed
  kFailed,    // a file operation failed; nothing changed
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::kDone;
  std::string message;  // what went wrong, in plain words
  ImportReport report;
  std::string report_file;  // where the report was written ("" if nowhere)
};

// The report beside the list: its base name + ".IMP".
std::string ImportReportFile(std::string_view list_name);

// `text` is the input in UTF-8. A list that does not exist is created.
// The text is let go once its rows are read, before the indexes are
// built, so that the two never take memory at once.
ImportResult ImportIntoList(host::Dos& dos, std::string_view list_name, std::string text,
                            const ImportOptions& options);

}  // namespace zant::transfer

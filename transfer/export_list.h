// Exporting a list's live records, in name order, as CSV (RFC 4180, UTF-8,
// a heading row with one column per field) or as vCard 4.0 cards whose X-
// properties carry what only the list has (ID, dates, label count), so that
// importing the export into an empty list gives the same records back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "transfer/record_fields.h"

namespace zant::transfer {

enum class OutputFormat { kCsv, kVCard };

struct ExportOptions {
  OutputFormat format = OutputFormat::kCsv;
  // --select FIELD=LOW..HIGH: the field's value (upper-cased; a date as
  // YYYY-MM-DD; a number by value) from LOW to HIGH, where a value longer
  // than HIGH is compared by as many characters as HIGH has. An empty bound
  // leaves that end open.
  std::optional<Field> select_field;
  std::string low, high;
  // --not-mailed-since: only records last mailed before this YYYYMMDD.
  int32_t not_mailed_since = 0;
};

enum class ExportOutcome { kDone, kInUse, kFailed };

struct ExportResult {
  ExportOutcome outcome = ExportOutcome::kDone;
  std::string message;
  int exported = 0;
};

// Hands the export to `sink` in pieces as it is made (false from the sink
// stops it: kFailed). The list's lock is held while it is read. Memory
// holds the name order (40 bytes a record) and one piece of text.
ExportResult ExportList(host::Dos& dos, std::string_view list_name, const ExportOptions& options,
                        const std::function<bool(std::string_view)>& sink);
// The same, appending the whole export to `out`.
ExportResult ExportList(host::Dos& dos, std::string_view list_name, const ExportOptions& options, std::string& out);

// One CSV field as RFC 4180 writes it: quoted when it holds a comma, a
// quote, a line break or blanks at either end, quotes doubled.
std::string CsvField(std::string_view text);
void AppendCsvField(std::string_view text, std::string& out);
// The vCard of one record.
std::string RecordCard(const data::AddressRecord& record);

}  // namespace zant::transfer

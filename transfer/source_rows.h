// Rows of an input file (CSV or vCard) as values for the record's fields,
// still in UTF-8 and not yet fitted to the record: what each value came
// from, and every value that has no place in a record, so the import can
// report it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transfer/record_fields.h"

namespace zant::transfer {

// (where it came from, the text)
using SourceValue = std::pair<std::string, std::string>;

struct SourceRow {
  int row = 0;  // the file's row (CSV, header = 1) or line of BEGIN:VCARD
  // From our own export (its CSV headings, or a card with X-ZANT-ID): the
  // values are the list's own and are stored as they are, never read as
  // another program's (no region codes, ZIP dash or home country).
  bool own = false;
  FieldValues values;
  std::array<std::string, kFieldCount + 1> sources;  // column or property of each value
  std::vector<SourceValue> phones;    // telephone texts in file order
  std::vector<SourceValue> not_kept;  // values no field holds
  // (where, what): decisions the report states as they are -- data that
  // is no text passed over, a whole name read apart.
  std::vector<SourceValue> notes;
};

// Puts a value in its field; a field already filled keeps its value and
// the new one is noted as not kept.
void PutValue(SourceRow& row, Field field, const std::string& source, const std::string& text);

// --map COLUMN=FIELD: COLUMN is a heading or a 1-based column number;
// FIELD a field heading or number, or "none" to leave the column out.
struct ColumnMap {
  std::string column;
  std::string field;
};

// What reading a CSV file tells beside its rows.
struct CsvNotes {
  // Columns nothing takes, each once: "E-mail: not imported".
  std::vector<std::string> columns;
  // Rows left out because a quote in them is never closed.
  std::vector<std::string> rows_left_out;
};

struct CsvInput {
  std::vector<SourceRow> rows;
  CsvNotes notes;
};

// A UTF-8 CSV file (a leading byte order mark is skipped; the separator is
// the comma, or the semicolon or tab that the heading row uses instead).
// False with `error` for a file with no heading row, a --map that names no
// column or field, or CSV the parser refuses. A quote never closed (the
// rest of the file would be one value) refuses the file, naming its row
// and line, unless `skip_broken_rows`: that row is then left out, noted,
// and reading goes on at the line after the quote.
bool ReadCsvRows(std::string_view text, const std::vector<ColumnMap>& maps, CsvInput& input, std::string& error,
                 bool skip_broken_rows = false);
// The same, handing each row over as it is read instead of keeping them
// all; `notes` is filled at the end. A row seen before a failure further
// on is still handed over: the caller discards them all then.
bool ForEachCsvRow(std::string_view text, const std::vector<ColumnMap>& maps, bool skip_broken_rows,
                   const std::function<void(const SourceRow&)>& on_row, CsvNotes& notes, std::string& error);

// Every card of a vCard file (2.1, 3.0 or 4.0).
bool ReadVCardRows(std::string_view text, std::vector<SourceRow>& rows, std::string& error);
// The same, card by card; rows handed over before a failure are for the
// caller to discard.
bool ForEachVCardRow(std::string_view text, const std::function<void(const SourceRow&)>& on_row, std::string& error);

}  // namespace zant::transfer

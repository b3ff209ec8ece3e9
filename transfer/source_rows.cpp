#include "transfer/source_rows.h"

#include <csv.h>

#include <algorithm>
#include <optional>

#include "transfer/contact_names.h"
#include "transfer/csv_headings.h"
#include "transfer/cp437_text.h"
#include "transfer/phone_number.h"
#include "transfer/report_text.h"
#include "transfer/vcard.h"

namespace zant::transfer {

void PutValue(SourceRow& row, Field field, const std::string& source, const std::string& text) {
  std::string& slot = row.values[Slot(field)];
  if (text.empty()) return;
  if (slot.empty()) {
    slot = text;
    row.sources[Slot(field)] = source;
  } else {
    row.not_kept.emplace_back(source, text);
  }
}

namespace {

void Put(SourceRow& row, Field field, const std::string& source, const std::string& text) {
  PutValue(row, field, source, text);
}

// --- CSV ---------------------------------------------------------------

// Turns each parsed record into a source row as soon as it is complete:
// the heading row fixes the columns, every later one becomes a row.
class CsvRowMaker {
 public:
  CsvRowMaker(const std::vector<ColumnMap>& maps, const std::function<void(const SourceRow&)>& on_row)
      : maps_(maps), on_row_(on_row) {}

  void AddCell(std::string_view cell) {
    if (cells_used_ == cells_.size()) cells_.emplace_back();
    cells_[cells_used_++].assign(cell);
  }
  void EndRow();

  bool seen_headings() const { return !headings_.empty(); }
  // Records ended so far, the heading row included.
  int records() const { return records_; }
  // A row left out still counts, so later rows keep their numbers.
  void SkipRow() { ++records_; }
  void DropCells() { cells_used_ = 0; }
  const std::string& error() const { return error_; }
  std::vector<std::string> ColumnNotes() const;

 private:
  void MakeRow();

  const std::vector<ColumnMap>& maps_;
  const std::function<void(const SourceRow&)>& on_row_;
  std::vector<std::string> cells_;  // kept between rows for their storage
  size_t cells_used_ = 0;
  std::vector<std::string> headings_;
  std::vector<std::optional<Destination>> columns_;
  std::vector<int> unused_values_;
  bool own_ = false;  // the heading row is our export's
  int records_ = 0;
  std::string error_;
  SourceRow row_;
};

void OnField(void* data, size_t length, void* maker) {
  static_cast<CsvRowMaker*>(maker)->AddCell(std::string_view(static_cast<const char*>(data), length));
}

void OnRow(int, void* maker) { static_cast<CsvRowMaker*>(maker)->EndRow(); }

unsigned char GuessDelimiter(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  size_t commas = 0, semicolons = 0, tabs = 0;
  for (const char c : first) {
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

// Only blanks, tabs and a stray carriage return: no value.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

// Line ends: LF, CR LF, a lone CR, and runs of them (CR CR LF) count as
// one end, so line numbers match what an editor shows.
size_t EndOfLineBreaks(std::string_view text, size_t at, int& line) {
  const size_t end = std::min(text.find_first_not_of("\r\n", at), text.size());
  const std::string_view breaks = text.substr(at, end - at);
  const size_t feeds = static_cast<size_t>(std::count(breaks.begin(), breaks.end(), '\n'));
  line += static_cast<int>(std::max<size_t>(feeds, breaks.empty() ? 0 : 1));
  return end;
}

// Where the row that starts at `row_begin` (on `line`) stops being
// readable: past the line on which its last quote was opened. `line`
// becomes the line of that quote, `next_line` the line reading goes on at.
size_t AfterUnclosedQuoteLine(std::string_view text, size_t row_begin, int& line, int& next_line) {
  size_t opened = row_begin;
  int opened_line = line;
  bool inside = false;
  int at_line = line;
  for (size_t i = row_begin; i < text.size(); ++i) {
    if (text[i] == '"') {
      inside = !inside;
      if (inside) opened = i, opened_line = at_line;
    } else if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++at_line;
    }
  }
  line = next_line = opened_line;
  const size_t end_of_line = std::min(text.find_first_of("\r\n", opened), text.size());
  return EndOfLineBreaks(text, end_of_line, next_line);
}

// libcsv's parser states (its struct is public, its state names are not):
// between rows, and inside a field.
constexpr int kCsvRowNotBegun = 0;
constexpr int kCsvFieldBegun = 2;

// The text is handed to the parser a line at a time, so that the start of
// every row is known: a quote that is never closed is then named by the
// row and line it opened on, and the row can be left out whole without
// taking the rows after it along.
bool ParseCsv(std::string_view text, CsvRowMaker& maker, bool skip_broken_rows, std::vector<std::string>& left_out,
              std::string& error) {
  const unsigned char delimiter = GuessDelimiter(text);
  size_t start = 0;
  int start_line = 1;
  for (;;) {
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
      error = "the CSV reader could not start";
      return false;
    }
    csv_set_delim(&parser, delimiter);
    size_t row_begin = start;
    int row_line = start_line;
    int line = start_line;
    bool ok = true;
    for (size_t pos = start; pos < text.size() && ok;) {
      const size_t end = EndOfLineBreaks(text, std::min(text.find_first_of("\r\n", pos), text.size()), line);
      ok = csv_parse(&parser, text.data() + pos, end - pos, OnField, OnRow, &maker) == end - pos;
      pos = end;
      if (parser.pstate == kCsvRowNotBegun) row_begin = pos, row_line = line;
    }
    // The end of the text inside a quoted field: the quote is never closed.
    const bool unclosed = ok && parser.quoted != 0 && parser.pstate == kCsvFieldBegun;
    if (ok && !unclosed && csv_fini(&parser, OnField, OnRow, &maker) == 0) {
      csv_free(&parser);
      return true;
    }
    if (!unclosed) error = std::string("the CSV file cannot be read: ") + csv_strerror(csv_error(&parser));
    csv_free(&parser);
    if (!unclosed) return false;
    const int row = maker.records() + 1;
    int quote_line = row_line, next_line = row_line;
    const size_t next = AfterUnclosedQuoteLine(text, row_begin, quote_line, next_line);
    const std::string where = "row " + std::to_string(row) + " (line " + std::to_string(row_line) + ")";
    const std::string what = "a quote opened on line " + std::to_string(quote_line) + " is never closed";
    if (!skip_broken_rows || !maker.seen_headings()) {
      error = where + ": " + what + ", so the rest of the file would be read as one value; nothing was imported" +
              (maker.seen_headings() ? " (--skip-broken-rows leaves that row out and reads on)" : "");
      return false;
    }
    left_out.push_back(where + ": row left out: " + what);
    maker.SkipRow();
    // The row's cells read so far go with it.
    maker.DropCells();
    start = next;
    start_line = next_line;
  }
}

bool ResolveMaps(const std::vector<std::string>& headings, const std::vector<ColumnMap>& maps,
                 std::vector<std::optional<Destination>>& columns, std::string& error) {
  for (const ColumnMap& map : maps) {
    std::optional<size_t> column;
    for (size_t i = 0; i < headings.size(); ++i) {
      if (NormalizedName(headings[i]) == NormalizedName(map.column) || std::to_string(i + 1) == map.column) {
        column = i;
        break;
      }
    }
    if (!column) {
      error = "--map names no column of the file: \"" + map.column + "\"";
      return false;
    }
    if (NormalizedName(map.field) == "none") {
      columns[*column] = Destination{};
      continue;
    }
    const auto field = FieldOfName(map.field);
    if (!field) {
      error = "--map names no field: \"" + map.field + "\"";
      return false;
    }
    columns[*column] = Destination{Target::kField, *field, {}};
  }
  return true;
}

constexpr size_t kStreetWidth = 30;

// The values of one address set, in column order.
struct AddressValue {
  Destination to;
  std::string source, value;
};
struct AddressSet {
  std::string name;
  std::vector<AddressValue> values;
  bool HasStreetOrCity() const {
    return std::any_of(values.begin(), values.end(), [](const AddressValue& v) {
      return v.to.target == Target::kStreet2 || v.to.field == Field::kStreet || v.to.field == Field::kCity;
    });
  }
};

// One address set is taken whole: the first with a street or city (else
// the first); a second street line joins the street when both fit. The
// other sets' values are named as not kept.
void SettleAddress(SourceRow& row, const std::vector<AddressSet>& sets) {
  if (sets.empty()) return;
  const auto chosen =
      std::find_if(sets.begin(), sets.end(), [](const AddressSet& set) { return set.HasStreetOrCity(); });
  const AddressSet& taken = chosen == sets.end() ? sets.front() : *chosen;
  for (const AddressSet& set : sets) {
    for (const AddressValue& v : set.values) {
      if (&set != &taken) {
        row.notes.emplace_back(v.source, Quoted(v.value) + " not kept: a record holds one address, and the one of " +
                                             Quoted(taken.values.front().source) + " was taken");
      } else if (v.to.target == Target::kField) {
        PutValue(row, v.to.field, v.source, v.value);
      }
    }
  }
  for (const AddressValue& v : taken.values) {
    if (v.to.target != Target::kStreet2) continue;
    std::string& street = row.values[Slot(Field::kStreet)];
    bool changed = false;
    if (street.empty()) {
      PutValue(row, Field::kStreet, v.source, v.value);
    } else if (Utf8ToCp437(street + ", " + v.value, changed).size() <= kStreetWidth) {
      street += ", " + v.value;
    } else {
      row.notes.emplace_back(v.source, Quoted(v.value) + " not kept: the street has no room for it");
    }
  }
}

void CsvRowMaker::EndRow() {
  ++records_;
  if (!error_.empty()) return;
  if (headings_.empty()) {
    headings_.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(cells_used_));
    cells_used_ = 0;
    if (headings_.empty()) headings_.emplace_back();
    columns_.resize(headings_.size());
    for (size_t i = 0; i < headings_.size(); ++i) columns_[i] = RecognisedColumn(headings_[i]);
    unused_values_.assign(headings_.size(), 0);
    // Our export's heading row, column for column.
    own_ = headings_.size() == static_cast<size_t>(kFieldCount);
    for (size_t i = 0; own_ && i < headings_.size(); ++i) {
      own_ = headings_[i] == FieldHeading(static_cast<Field>(i + 1));
    }
    ResolveMaps(headings_, maps_, columns_, error_);
    return;
  }
  MakeRow();
  cells_used_ = 0;
}

void CsvRowMaker::MakeRow() {
  bool blank = true;
  for (size_t i = 0; i < cells_used_; ++i) blank = blank && IsBlank(cells_[i]);
  if (blank) return;  // an empty line holds no record
  for (std::string& value : row_.values) value.clear();
  for (std::string& source : row_.sources) source.clear();
  row_.phones.clear();
  row_.not_kept.clear();
  row_.notes.clear();
  row_.own = own_;
  // Rows are counted as the file's records, the heading being row 1.
  row_.row = records_;
  NameParts names;
  std::vector<AddressSet> addresses;
  for (size_t i = 0; i < cells_used_; ++i) {
    // The parser already trimmed an unquoted value; blanks inside quotes
    // are the value's own (our export quotes a value with leading blanks).
    const std::string& value = cells_[i];
    if (IsBlank(value)) continue;
    const bool known_column = i < headings_.size();
    const std::optional<Destination> to = known_column ? columns_[i] : std::nullopt;
    const std::string heading = known_column ? headings_[i] : "column " + std::to_string(i + 1);
    if (!to || to->target == Target::kNone) {
      if (known_column) {
        ++unused_values_[i];
      } else {
        row_.not_kept.emplace_back(heading, value);
      }
      continue;
    }
    if (IsAddressPart(*to)) {
      auto set = std::find_if(addresses.begin(), addresses.end(),
                              [&](const AddressSet& s) { return s.name == to->address_set; });
      if (set == addresses.end()) set = addresses.insert(addresses.end(), AddressSet{to->address_set, {}});
      set->values.push_back({*to, heading, value});
      continue;
    }
    switch (to->target) {
      case Target::kField: Put(row_, to->field, heading, value); break;
      case Target::kFullName: names.full = {heading, value}; break;
      case Target::kCompany: names.company = {heading, value}; break;
      case Target::kPrefix: names.prefix = {heading, value}; break;
      case Target::kMiddleName: names.middle = {heading, value}; break;
      case Target::kSuffix: names.suffix = {heading, value}; break;
      case Target::kPhone: row_.phones.emplace_back(heading, value); break;
      case Target::kStreet2:
      case Target::kNone: break;
    }
  }
  SettleAddress(row_, addresses);
  SettleNames(row_, names);
  on_row_(row_);
}

std::vector<std::string> CsvRowMaker::ColumnNotes() const {
  std::vector<std::string> notes;
  for (size_t i = 0; i < headings_.size(); ++i) {
    if (unused_values_[i] > 0) {
      notes.push_back("column \"" + headings_[i] + "\" was not imported (" + std::to_string(unused_values_[i]) +
                      " values)");
    }
  }
  return notes;
}

// --- vCard -------------------------------------------------------------

std::string BinaryKind(std::string_view name) {
  if (name == "PHOTO") return "a photo";
  if (name == "LOGO") return "a logo";
  if (name == "SOUND") return "a sound";
  return "a key";
}

bool IsMetadata(std::string_view name) {
  return name == "VERSION" || name == "PRODID" || name == "REV" || name == "UID" || name == "KIND" ||
         name == "X-ABUID" || name == "SOURCE";
}

const struct {
  std::string_view property;
  Field field;
} kOwnProperties[] = {
    {"X-ZANT-ID", Field::kId},
    {"X-ZANT-ENTRY-DATE", Field::kEntryDate},
    {"X-ZANT-LAST-MAILED", Field::kLastMailed},
    {"X-ZANT-LABEL-COUNT", Field::kLabelCount},
    {"X-ZANT-ATTENTION", Field::kAttention},
};

std::string Joined(const std::vector<std::string>& parts, size_t from, size_t to, std::string_view separator) {
  std::string out;
  for (size_t i = from; i < to && i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    if (!out.empty()) out += separator;
    out += parts[i];
  }
  return out;
}

SourceRow CardRow(const VCard& card) {
  SourceRow row;
  row.row = card.line;
  bool ours = false;
  for (const VCardProperty& p : card.properties) ours = ours || p.name == "X-ZANT-ID";
  row.own = ours;
  NameParts names;
  bool have_address = false;
  bool n_without_family = false;
  for (const VCardProperty& p : card.properties) {
    if (IsMetadata(p.name)) continue;
    if (p.binary) {
      row.notes.emplace_back(p.name, BinaryKind(p.name) + " of " +
                                         WithThousands(static_cast<long long>(p.binary_bytes)) +
                                         " bytes passed over (not kept)");
      continue;
    }
    bool own = false;
    for (const auto& o : kOwnProperties) {
      if (p.name == o.property) {
        Put(row, o.field, p.name, UnescapeText(p.value));
        own = true;
      }
    }
    if (own) continue;
    if (p.name == "N") {
      const std::vector<std::string> n = SplitStructured(p.value);
      // family;given;additional;prefixes;suffixes
      Put(row, Field::kLastName, "N", Joined(n, 0, 1, " "));
      Put(row, Field::kFirstName, "N", Joined(n, 1, 3, " "));
      names.prefix = {"N", Joined(n, 3, 4, " ")};
      names.suffix = {"N", Joined(n, 4, 5, " ")};
      n_without_family = Joined(n, 0, 1, " ").empty();
    } else if (p.name == "FN") {
      names.full = {"FN", UnescapeText(p.value)};
    } else if (p.name == "ORG") {
      // organisation;unit;unit...
      const std::vector<std::string> org = SplitStructured(p.value);
      names.company = {"ORG", Joined(org, 0, 1, "")};
      names.company_units = {"ORG", Joined(org, 1, org.size(), ", ")};
    } else if (p.name == "ADR" && !have_address) {
      // pobox;extended;street;locality;region;code;country
      const std::vector<std::string> a = SplitStructured(p.value);
      Put(row, Field::kStreet, "ADR", Joined(a, 0, 3, ", "));
      Put(row, Field::kCity, "ADR", Joined(a, 3, 4, ""));
      Put(row, Field::kState, "ADR", Joined(a, 4, 5, ""));
      Put(row, Field::kZip, "ADR", Joined(a, 5, 6, ""));
      Put(row, Field::kCountry, "ADR", Joined(a, 6, 7, ""));
      have_address = true;
    } else if (p.name == "TEL") {
      const std::string text = UnescapeText(p.value);
      // Our own cards: the first two telephones, in the form our export
      // writes, go back to their fields exactly.
      PhoneNumber tel;
      const int slot = ours && p.params.find("PREF=1") != std::string::npos   ? 0
                       : ours && p.params.find("PREF=2") != std::string::npos ? 1
                                                                             : -1;
      if (slot >= 0 && ParseOwnTel(text, tel)) {
        const Field area = slot == 0 ? Field::kAreaCode1 : Field::kAreaCode2;
        const Field number = slot == 0 ? Field::kPhone1 : Field::kPhone2;
        const Field extension = slot == 0 ? Field::kExtension1 : Field::kExtension2;
        if (tel.area_code != 0) Put(row, area, "TEL", std::to_string(tel.area_code));
        if (tel.number != 0) Put(row, number, "TEL", std::to_string(tel.number));
        Put(row, extension, "TEL", tel.extension);
      } else {
        row.phones.emplace_back("TEL", text);
      }
    } else if (p.name == "NOTE") {
      Put(row, Field::kComment, "NOTE", UnescapeText(p.value));
    } else {
      const std::string text = p.name == "ADR" ? Joined(SplitStructured(p.value), 0, 7, ", ") : UnescapeText(p.value);
      if (!text.empty()) row.not_kept.emplace_back(p.name, text);
    }
  }
  // N without a family name beside an ORG: an organisation's card, its
  // name whole as the business name.
  if (n_without_family && !names.company.second.empty()) {
    const std::string& full = names.full.second;
    if (!full.empty() && full != names.company.second && full != row.values[Slot(Field::kFirstName)]) {
      row.not_kept.push_back(names.full);
    }
    names.full = {};
  }
  SettleNames(row, names);
  return row;
}

}  // namespace

bool ForEachCsvRow(std::string_view text, const std::vector<ColumnMap>& maps, bool skip_broken_rows,
                   const std::function<void(const SourceRow&)>& on_row, CsvNotes& notes, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CsvRowMaker maker(maps, on_row);
  if (!ParseCsv(text, maker, skip_broken_rows, notes.rows_left_out, error)) return false;
  if (!maker.error().empty()) {
    error = maker.error();
    return false;
  }
  if (!maker.seen_headings()) {
    error = "the CSV file has no heading row";
    return false;
  }
  notes.columns = maker.ColumnNotes();
  return true;
}

bool ReadCsvRows(std::string_view text, const std::vector<ColumnMap>& maps, CsvInput& input, std::string& error,
                 bool skip_broken_rows) {
  return ForEachCsvRow(
      text, maps, skip_broken_rows, [&input](const SourceRow& row) { input.rows.push_back(row); }, input.notes,
      error);
}

bool ForEachVCardRow(std::string_view text, const std::function<void(const SourceRow&)>& on_row, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool any = false;
  if (!ForEachVCard(
          text,
          [&](const VCard& card) {
            any = true;
            on_row(CardRow(card));
          },
          error)) {
    return false;
  }
  if (!any) {
    error = "the file holds no vCard";
    return false;
  }
  return true;
}

bool ReadVCardRows(std::string_view text, std::vector<SourceRow>& rows, std::string& error) {
  return ForEachVCardRow(text, [&rows](const SourceRow& row) { rows.push_back(row); }, error);
}

}  // namespace zant::transfer

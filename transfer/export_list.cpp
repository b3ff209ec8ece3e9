/*
 * Writes a list's live records in name-index order, as CSV rows or vCard 4.0 cards, through a
 * caller's sink. ExportList locks and opens the list, reads every record once in blocks to build
 * name keys, and sorts them. It then reads the records again window by window, filters each with
 * Selected and formats it with AppendCsvRow or RecordCard. Output gathers in one string and goes
 * to the sink whenever it reaches kSinkBytes after a window, with the rest sent at the end. A sink
 * returning false stops the export as failed.
 */
#include "transfer/export_list.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

#include "data/address_file.h"
#include "host/dos.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "host/open_handle.h"
#include "index/list/list_keys.h"
#include "transfer/phone_number.h"
#include "transfer/vcard.h"
#include "host/ascii_case.h"

namespace zant::transfer {
namespace {

// Records read at once to learn the name order; text handed to the sink
// at once.
constexpr int32_t kReadBlockRecords = 512;
// Entries of the sorted order handled per window; the images buffer holds this many record images.
constexpr size_t kWindowRecords = 4096;
// The size that triggers a flush, checked only after a whole window, so one piece can exceed it by
// up to a window's text.
constexpr size_t kSinkBytes = 256 * 1024;

std::string Upper(std::string_view text) {
  std::string out;
  out += host::AsciiUpperCase(text);
  return out;
}

// Fields that Selected compares as numbers rather than as upper-cased text.
bool IsNumberField(Field field) {
  return field == Field::kId || field == Field::kAreaCode1 || field == Field::kPhone1 || field == Field::kAreaCode2 ||
         field == Field::kPhone2 || field == Field::kLabelCount;
}

// Only digits count and anything else is skipped: "(12) 34-5" gives 12345, and an empty or
// digitless text gives 0.
long long NumberOf(std::string_view text) {
  long long value = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

bool Selected(const data::AddressRecord& record, const FieldValues& values, const ExportOptions& options) {
  // A nonzero not_mailed_since drops records last mailed on or after it; 0 turns the test off.
  if (options.not_mailed_since > 0 && record.LastMailDate >= options.not_mailed_since) return false;
  if (!options.select_field) return true;
  const Field field = *options.select_field;
  const std::string& value = values[Slot(field)];
  if (IsNumberField(field)) {
    const long long n = NumberOf(value);
    // An empty low reads as 0, and an empty high means no upper bound. With low "100" and high "",
    // every value from 100 up is kept.
    return n >= NumberOf(options.low) && (options.high.empty() || n <= NumberOf(options.high));
  }
  const std::string text = Upper(value);
  const std::string low = Upper(options.low), high = Upper(options.high);
  // high is compared with the same number of leading characters of the value, so it acts as a
  // prefix bound. With high "SM", "SMITH" is kept because its first two letters equal "SM", while
  // "SNOW" is not. An empty low lets every text pass the lower test.
  return text >= low && (high.empty() || text.substr(0, high.size()) <= high);
}

// One heading per field, from field 1 to kFieldCount, in the same order AppendCsvRow writes
// values; the line ends with CR LF.
std::string CsvHeading() {
  std::string line;
  for (int n = 1; n <= kFieldCount; ++n) {
    if (n > 1) line += ',';
    line += CsvField(FieldHeading(static_cast<Field>(n)));
  }
  return line + "\r\n";
}

// Columns follow CsvHeading's order; AppendCsvField quotes only the values that need it.
void AppendCsvRow(const FieldValues& values, std::string& out) {
  for (int n = 1; n <= kFieldCount; ++n) {
    if (n > 1) out += ',';
    AppendCsvField(values[static_cast<size_t>(n)], out);
  }
  out += "\r\n";
}

}  // namespace

void AppendCsvField(std::string_view text, std::string& out) {
  // Quoting is needed when the text holds a comma, a quote, CR or LF, or starts or ends with a
  // space. Quotes inside are doubled, so a value a"b is written as "a""b". Empty text is written
  // as nothing at all.
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvField(std::string_view text) {
  std::string out;
  AppendCsvField(text, out);
  return out;
}

std::string RecordCard(const data::AddressRecord& record) {
  const FieldValues v = ExportValues(record);
  const auto value = [&v](Field field) { return EscapeText(v[Slot(field)]); };
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  const std::string& last = v[Slot(Field::kLastName)];
  const std::string& first = v[Slot(Field::kFirstName)];
  // An empty first name means the last name is the whole name, written as both FN and ORG with
  // KIND org. Otherwise FN is "first last" and N holds the last name, then the first name, in its
  // first two components.
  if (first.empty()) {
    // A business name stands alone.
    card += ContentLine("KIND", "org");
    card += ContentLine("FN", value(Field::kLastName));
    card += ContentLine("ORG", value(Field::kLastName));
  } else {
    card += ContentLine("FN", EscapeText(first + " " + last));
    card += ContentLine("N", value(Field::kLastName) + ";" + value(Field::kFirstName) + ";;;");
  }
  if (!v[Slot(Field::kAttention)].empty()) card += ContentLine("X-ZANT-ATTENTION", value(Field::kAttention));
  // ADR is written only when one of its five fields has text; its first two components (post
  // office box and extended address) stay empty.
  bool any_address = false;
  for (Field f : {Field::kStreet, Field::kCity, Field::kState, Field::kZip, Field::kCountry}) {
    any_address = any_address || !v[Slot(f)].empty();
  }
  if (any_address) {
    card += ContentLine("ADR", ";;" + value(Field::kStreet) + ";" + value(Field::kCity) + ";" + value(Field::kState) +
                                   ";" + value(Field::kZip) + ";" + value(Field::kCountry));
  }
  // A phone is written when its number or area code in the record is nonzero, or when it has an
  // extension; PREF ranks the first phone before the second.
  if (record.Phone1 != 0 || record.AreaCode1 != 0 || !v[Slot(Field::kExtension1)].empty()) {
    card += ContentLine("TEL;VALUE=text;PREF=1",
                        EscapeText(OwnTelText(record.AreaCode1, record.Phone1, v[Slot(Field::kExtension1)])));
  }
  if (record.Phone2 != 0 || record.AreaCode2 != 0 || !v[Slot(Field::kExtension2)].empty()) {
    card += ContentLine("TEL;VALUE=text;PREF=2",
                        EscapeText(OwnTelText(record.AreaCode2, record.Phone2, v[Slot(Field::kExtension2)])));
  }
  if (!v[Slot(Field::kComment)].empty()) card += ContentLine("NOTE", value(Field::kComment));
  // The ID and label count are always written; the other X-ZANT lines only when they have text.
  card += ContentLine("X-ZANT-ID", value(Field::kId));
  if (!v[Slot(Field::kEntryDate)].empty()) card += ContentLine("X-ZANT-ENTRY-DATE", value(Field::kEntryDate));
  if (!v[Slot(Field::kLastMailed)].empty()) card += ContentLine("X-ZANT-LAST-MAILED", value(Field::kLastMailed));
  card += ContentLine("X-ZANT-LABEL-COUNT", value(Field::kLabelCount));
  return card + "END:VCARD\r\n";
}

ExportResult ExportList(host::Dos& dos, std::string_view list_name, const ExportOptions& options,
                        const std::function<bool(std::string_view)>& sink) {
  ExportResult result;
  const std::string list_file = data::ListFileName(list_name);
  data::ListLock lock(dos);
  // A lock violation is reported as kInUse. Any other nonzero lock status skips the open and is
  // reported as an open failure with that status.
  const int lock_status = lock.Lock(list_file);
  if (lock_status == host::kDosLockViolation) {
    result.outcome = ExportOutcome::kInUse;
    result.message = list_file + ": the list is in use by another ZANT";
    return result;
  }
  host::OpenHandle file(dos);
  int status = lock_status;
  if (status == 0) status = dos.OpenFile(list_file, 0, 0, file.get());
  if (status != 0) {
    result.outcome = ExportOutcome::kFailed;
    result.message = list_file + ": the list cannot be opened (" + host::DosStatusText(status) + ")";
    return result;
  }
  // Marks the result as failed with the given status and returns a copy of it, so a read error can
  // end the export with `return unreadable(code)`.
  const auto unreadable = [&](int code) {
    result.outcome = ExportOutcome::kFailed;
    result.message = list_file + ": the list cannot be read (" + host::DosStatusText(code) + ")";
    return result;
  };
  // The number of records is derived from the file's length.
  const int32_t count = data::RecordCountOfLength(dos.FileLength(file.get()));
  // Name order is the name index's order: the name key with the record
  // number that makes it unique. Only the keys are held (40 bytes a
  // record); the records are read again one by one as they are written.
  struct Entry {
    std::array<char, index::kNameKeyLength> key;
    int32_t record;
    // Bytes compare unsigned, as the index compares them.
    bool operator<(const Entry& other) const {
      // The record member takes no part here; entries order by key bytes alone.
      return std::memcmp(key.data(), other.key.data(), key.size()) < 0;
    }
  };
  std::vector<Entry> order;
  std::vector<uint8_t> block(static_cast<size_t>(kReadBlockRecords) * data::kRecordLength);
  std::string key;
  dos.SeekTo(file.get(), 1);
  // The first pass reads kReadBlockRecords records at a time. n numbers records from 1 and stops
  // at count, and a read that yields less than one whole record ends the pass.
  for (int32_t n = 1; n <= count;) {
    uint32_t done = 0;
    dos.ReadBlock(file.get(), block.data(), static_cast<uint32_t>(block.size()), done, status);
    if (status > 0) return unreadable(status);
    const int32_t got = static_cast<int32_t>(done / data::kRecordLength);
    if (got == 0) break;
    for (int32_t i = 0; i < got && n <= count; ++i, ++n) {
      const data::AddressRecord record = data::DecodeRecord(std::span<const uint8_t>(
          block.data() + static_cast<size_t>(i) * data::kRecordLength, data::kRecordLength));
      // Records that IsLiveRecord rejects get no entry, so they are never read again, written or
      // counted.
      if (!data::IsLiveRecord(record)) continue;
      index::MakeNameKey(data::FieldBytes(record.LastName), data::FieldBytes(record.FirstName), n, key);
      // Value-initialised, so a key shorter than the array leaves zero bytes after it; a longer
      // key is cut at kNameKeyLength.
      Entry entry{};
      std::copy_n(key.begin(), std::min(key.size(), entry.key.size()), entry.key.begin());
      entry.record = n;
      order.push_back(entry);
    }
  }
  std::sort(order.begin(), order.end());

  std::string out;
  // Calls the sink only when there is text, and clears the buffer either way; the result is
  // whether the sink accepted the text.
  const auto flush = [&]() {
    const bool ok = out.empty() || sink(out);
    out.clear();
    return ok;
  };
  // The CSV heading goes out even when no record is selected, at the latest in the final flush.
  if (options.format == OutputFormat::kCsv) out += CsvHeading();
  // The records of a window of the name order are read in file order (the
  // disk reads ahead), then written in name order.
  std::vector<uint8_t> images(kWindowRecords * data::kRecordLength);
  std::vector<size_t> by_position;
  // For each window of up to kWindowRecords entries, by_position lists the window's indices sorted
  // by record number. The reads then run through the file in ascending order, while entry i still
  // lands in slot i of images, which keeps name order.
  for (size_t first = 0; first < order.size(); first += kWindowRecords) {
    const size_t count_here = std::min(order.size() - first, kWindowRecords);
    by_position.resize(count_here);
    for (size_t i = 0; i < count_here; ++i) by_position[i] = i;
    std::sort(by_position.begin(), by_position.end(),
              [&](size_t a, size_t b) { return order[first + a].record < order[first + b].record; });
    for (const size_t i : by_position) {
      uint32_t done = 0;
      // A worked example: a window whose name order holds records 900, 12 and 450 reads 12 into
      // slot 1, 450 into slot 2 and 900 into slot 0, then writes 900, 12, 450. The record number
      // is widened to 64 bits before the multiplication.
      const int64_t offset = int64_t{order[first + i].record - 1} * data::kRecordLength;
      dos.ReadBlockAt(file.get(), offset, images.data() + i * data::kRecordLength, data::kRecordLength, done, status);
      // A short read also counts as a failure, even when status is not positive.
      if (status > 0 || done != data::kRecordLength) return unreadable(status);
    }
    for (size_t i = 0; i < count_here; ++i) {
      const data::AddressRecord record = data::DecodeRecord(
          std::span<const uint8_t>(images.data() + i * data::kRecordLength, data::kRecordLength));
      const FieldValues values = ExportValues(record);
      // Records refused by Selected are read but neither written nor counted in exported.
      if (!Selected(record, values, options)) continue;
      if (options.format == OutputFormat::kCsv) {
        AppendCsvRow(values, out);
      } else {
        out += RecordCard(record);
      }
      ++result.exported;
    }
    if (out.size() >= kSinkBytes && !flush()) {
      result.outcome = ExportOutcome::kFailed;
      result.message = "the export could not be written";
      return result;
    }
  }
  // The remaining text goes out here, including the CSV heading when nothing was flushed before.
  if (!flush()) {
    result.outcome = ExportOutcome::kFailed;
    result.message = "the export could not be written";
  }
  return result;
}

// Collects the whole export in out, appending to whatever it already holds. This sink never
// refuses, so only a lock, open or read problem can end the export early.
ExportResult ExportList(host::Dos& dos, std::string_view list_name, const ExportOptions& options, std::string& out) {
  return ExportList(dos, list_name, options, [&out](std::string_view text) {
    out += text;
    return true;
  });
}

}  // namespace zant::transfer

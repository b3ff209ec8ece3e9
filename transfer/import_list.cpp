#include "transfer/import_list.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>

#include "data/address_file.h"
#include "data/dates.h"
#include "data/duplicate_key.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "host/open_handle.h"
#include "index/btree/btree.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "transfer/report_text.h"
#include "transfer/whole_file.h"

namespace zant::transfer {
namespace {

// Records written per block while appending.
constexpr int32_t kAppendBlockRecords = 512;

struct ListFiles {
  std::string list, names, numbers, successor, names_successor, numbers_successor;
};

ListFiles FilesOf(std::string_view list_name) {
  const std::string base = data::ListBaseName(list_name);
  return {data::ListFamilyFile(base, data::kListExtension),
          data::ListFamilyFile(base, data::kNameIndexExtension),
          data::ListFamilyFile(base, data::kNumberIndexExtension),
          data::ListFamilyFile(base, data::kSuccessorExtension),
          data::ListFamilyFile(base, data::kNameIndexSuccessorExtension),
          data::ListFamilyFile(base, data::kNumberIndexSuccessorExtension)};
}

// What the import needs to know of the list as it is.
struct ListFacts {
  int32_t records = 0;  // RecordCount, header included
  int32_t live = 0;
  // Wide enough that a header claiming INT32_MAX still counts up.
  int64_t highest_id = 0;
  // Record 1 is an address, not the header (a list made or cut by other
  // means): it moves to the end, as the index rebuild moves it.
  std::optional<data::AddressRecord> first_address;
  // The duplicate keys of the live records, held as (hash, record number)
  // in hash order: 16 bytes a record where the keys themselves would take
  // ten times that. A hash that matches is confirmed against the record.
  std::vector<std::pair<uint64_t, int32_t>> key_hashes;
};

uint64_t KeyHash(const std::string& key) { return std::hash<std::string>{}(key); }

int ReadFacts(host::Dos& dos, const std::string& list_file, ListFacts& facts) {
  host::OpenHandle file(dos);
  if (const int status = dos.OpenFile(list_file, 0, 0, file.get()); status != 0) return status;
  facts.records = data::RecordCountOfLength(dos.FileLength(file.get()));
  std::vector<uint8_t> block(static_cast<size_t>(kAppendBlockRecords) * data::kRecordLength);
  dos.SeekTo(file.get(), 1);
  for (int32_t n = 0; n < facts.records;) {
    uint32_t done = 0;
    int status = 0;
    dos.ReadBlock(file.get(), block.data(), static_cast<uint32_t>(block.size()), done, status);
    if (status > 0) return status;
    const int32_t got = static_cast<int32_t>(done / data::kRecordLength);
    if (got == 0) break;
    for (int32_t i = 0; i < got && n < facts.records; ++i, ++n) {
      const data::AddressRecord record = data::DecodeRecord(
          std::span<const uint8_t>(block.data() + static_cast<size_t>(i) * data::kRecordLength, data::kRecordLength));
      if (n == 0 && data::IsAddress(record)) facts.first_address = record;
      if (data::IsHeaderRecord(record)) {
        facts.highest_id = std::max<int64_t>(facts.highest_id, record.LastMailDate);
      } else if (data::IsLiveRecord(record)) {
        ++facts.live;
        facts.highest_id = std::max<int64_t>(facts.highest_id, record.IdNumber);
        facts.key_hashes.emplace_back(KeyHash(data::DuplicateKey(record, data::NamePart::kBothTrimmed)), n + 1);
      }
    }
  }
  std::sort(facts.key_hashes.begin(), facts.key_hashes.end());
  return 0;
}

// Whether the list holds a live record with this duplicate key.
class DuplicateFinder {
 public:
  DuplicateFinder(host::Dos& dos, const std::string& list_file, const ListFacts& facts)
      : dos_(dos), list_file_(list_file), facts_(facts), file_(dos) {}

  bool Holds(const std::string& key) {
    const uint64_t hash = KeyHash(key);
    auto at = std::lower_bound(facts_.key_hashes.begin(), facts_.key_hashes.end(), std::make_pair(hash, INT32_MIN));
    for (; at != facts_.key_hashes.end() && at->first == hash; ++at) {
      if (RecordKey(at->second) == key) return true;
    }
    return false;
  }

  // The list is replaced after the rows are read: its file is let go first.
  void Close() { file_.Close(); }

 private:
  // The key of record n, read again; "" when it cannot be read (the hash
  // alone then decides, as it will for all but one key in 2^64).
  std::string RecordKey(int32_t n) {
    if (!file_.open() && dos_.OpenFile(list_file_, 0, 0, file_.get()) != 0) return "";
    std::array<uint8_t, data::kRecordLength> image{};
    uint32_t done = 0;
    int status = 0;
    dos_.ReadBlockAt(file_.get(), int64_t{n - 1} * data::kRecordLength, image.data(), data::kRecordLength, done,
                     status);
    if (status > 0 || done != data::kRecordLength) return "";
    return data::DuplicateKey(data::DecodeRecord(image), data::NamePart::kBothTrimmed);
  }

  host::Dos& dos_;
  const std::string& list_file_;
  const ListFacts& facts_;
  host::OpenHandle file_;
};

int32_t DateNumber(const host::DateTime& when) { return when.year * 10000 + when.month * 100 + when.day; }

int WriteAll(host::Dos& dos, host::Handle handle, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  uint32_t done = 0;
  int status = 0;
  dos.WriteBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  if (status != 0) return status;
  return done == bytes.size() ? 0 : host::kDosWriteFault;
}

// The successor: the list as it is (or a fresh header), then the new
// records, appended in blocks as they come; the header last, with the
// highest ID.
class SuccessorWriter {
 public:
  SuccessorWriter(host::Dos& dos, const ListFiles& files) : dos_(dos), files_(files), file_(dos) {}

  int Begin(const ListFacts& facts) {
    dos_.DeleteFile(files_.successor);
    if (facts.records >= 2 || facts.first_address) {
      if (const int status = dos_.CopyFile(files_.list, files_.successor); status != 0) return status;
    } else {
      host::Handle created = -1;
      if (const int status = dos_.CreateFile(files_.successor, 0, created); status != 0) return status;
      dos_.CloseFile(created);
    }
    if (const int status = dos_.OpenFile(files_.successor, 2, 0, file_.get()); status != 0) return status;
    bytes_.reserve(kBlockBytes);
    dos_.SeekTo(file_.get(), data::RecordPosition(std::max(facts.records, int32_t{1}) + 1));
    // Slot 1 takes the header at the end; its address goes first.
    if (facts.first_address) Append(*facts.first_address);
    return 0;
  }

  // Keeps the first failure; later records are not written after it.
  void Append(const data::AddressRecord& record) {
    if (status_ != 0) return;
    const data::RecordBytes image = data::EncodeRecord(record);
    bytes_.insert(bytes_.end(), image.begin(), image.end());
    if (bytes_.size() >= kBlockBytes) Flush();
  }

  int Finish(int32_t highest_id) {
    Flush();
    if (status_ != 0) return status_;
    const data::RecordBytes header = data::EncodeRecord(data::MakeHeaderRecord(highest_id, data::kNoDateNumber));
    bytes_.assign(header.begin(), header.end());
    dos_.SeekTo(file_.get(), data::RecordPosition(1));
    Flush();
    if (status_ == 0) status_ = dos_.CommitFile(file_.get());
    file_.Close();
    return status_;
  }

 private:
  static constexpr size_t kBlockBytes = static_cast<size_t>(kAppendBlockRecords) * data::kRecordLength;

  void Flush() {
    if (status_ == 0 && !bytes_.empty()) status_ = WriteAll(dos_, file_.get(), bytes_);
    bytes_.clear();
  }

  host::Dos& dos_;
  const ListFiles& files_;
  host::OpenHandle file_;
  std::vector<uint8_t> bytes_;
  int status_ = 0;
};

// The records of the rows that pass, with their ID numbers, row by row.
class RecordCollector {
 public:
  // `writer` is null on a dry run.
  RecordCollector(ListFacts& facts, DuplicateFinder& duplicates, const ImportOptions& options, ImportReport& report,
                  SuccessorWriter* writer)
      : facts_(facts), duplicates_(duplicates), options_(options), report_(report), writer_(writer) {
    rules_.keep_own_values = facts.live == 0;
    rules_.strict = options.strict;
    rules_.today = DateNumber(options.now);
    rules_.home_country = options.home_country;
  }

  void Add(const SourceRow& row) {
    std::optional<data::AddressRecord> record = BuildRecord(row, rules_, report_);
    if (!record) return;
    if (!options_.allow_duplicates &&
        duplicates_.Holds(data::DuplicateKey(*record, data::NamePart::kBothTrimmed))) {
      report_.Add(row.row, "", "skipped: the list already holds this address (--allow-duplicates imports it)");
      ++report_.duplicates;
      return;
    }
    own_values_replaced_ = own_values_replaced_ ||
                           (!rules_.keep_own_values &&
                            (!row.values[Slot(Field::kId)].empty() || !row.values[Slot(Field::kEntryDate)].empty()));
    if (record->IdNumber > 0 && taken_ids_[static_cast<size_t>(record->IdNumber)]) {
      const int64_t fresh = ++facts_.highest_id;
      report_.Add(row.row, row.sources[Slot(Field::kId)],
                  "ID " + std::to_string(record->IdNumber) + " is taken; the record gets ID " + std::to_string(fresh));
      ++report_.changed;
      record->IdNumber = IdWithinIndex(fresh);
    }
    if (record->IdNumber <= 0) record->IdNumber = IdWithinIndex(++facts_.highest_id);
    facts_.highest_id = std::max<int64_t>(facts_.highest_id, record->IdNumber);
    if (record->IdNumber > 0) taken_ids_[static_cast<size_t>(record->IdNumber)] = true;
    ++report_.imported;
    // Past the limit the import is refused whole: nothing more to write.
    if (writer_ != nullptr && ids_needed_beyond_ == 0) writer_->Append(*record);
  }

  // The IDs the import would need past the highest the number index
  // holds; the import is refused when there are any.
  int64_t ids_needed_beyond() const { return ids_needed_beyond_; }
  int64_t highest_needed() const { return facts_.highest_id; }

  void Finish() {
    if (const int dropped = report_.home_country_dropped; dropped > 0) {
      report_.lines.push_back(
          std::to_string(dropped) + (dropped == 1 ? " record" : " records") + " named the home country (" +
          options_.home_country + ") as " + (dropped == 1 ? "its" : "their") + " country; it was not stored, so " +
          (dropped == 1 ? "its label prints" : "their labels print") +
          " no country (--home-country sets the home country)");
    }
    if (own_values_replaced_) {
      report_.lines.push_back(
          "the list already held records: imported records got new ID numbers and today's entry date instead of the "
          "file's");
    }
  }

 private:
  ListFacts& facts_;
  DuplicateFinder& duplicates_;
  const ImportOptions& options_;
  ImportReport& report_;
  SuccessorWriter* writer_;
  BuildRules rules_;
  // An ID the number index cannot hold is counted, never stored.
  int32_t IdWithinIndex(int64_t id) {
    if (id <= index::kHighestIndexedId) return static_cast<int32_t>(id);
    ++ids_needed_beyond_;
    return 0;
  }

  // IDs kept from the file so far, one bit each up to the highest the
  // number index holds.
  std::vector<bool> taken_ids_ = std::vector<bool>(static_cast<size_t>(index::kHighestIndexedId) + 1);
  bool own_values_replaced_ = false;
  int64_t ids_needed_beyond_ = 0;
};

// Why an import that would need IDs past the number index is refused, and
// what the user can do.
std::string IdLimitMessage(const std::string& list_file, int64_t highest_before, int64_t beyond) {
  return list_file + ": the import needs " + WithThousands(beyond) + " ID number" + (beyond == 1 ? "" : "s") +
         " above " + WithThousands(index::kHighestIndexedId) +
         ", the highest a list can hold (the list's highest ID is " + WithThousands(highest_before) +
         "); nothing was imported. Import into a new list, or merge this list into a new one with the toolbox "
         "(zanttool), which numbers the records afresh from 1001.";
}

// Reads the input, handing each row to the collector. False with `error`.
bool CollectRows(std::string_view text, const ImportOptions& options, RecordCollector& collector,
                 ImportReport& report, std::string& error) {
  const auto add = [&collector](const SourceRow& row) { collector.Add(row); };
  if (options.format == InputFormat::kCsv) {
    CsvNotes notes;
    if (!ForEachCsvRow(text, options.maps, options.skip_broken_rows, add, notes, error)) return false;
    report.lines.insert(report.lines.begin(), notes.columns.begin(), notes.columns.end());
    report.columns_left_out = static_cast<int>(notes.columns.size());
    report.lines.insert(report.lines.end(), notes.rows_left_out.begin(), notes.rows_left_out.end());
    report.refused += static_cast<int>(notes.rows_left_out.size());
    report.rows += static_cast<int>(notes.rows_left_out.size());
    return true;
  }
  return ForEachVCardRow(text, add, error);
}

int Commit(host::Dos& dos, const std::string& name) {
  host::OpenHandle file(dos);
  if (const int status = dos.OpenFile(name, 0, 0, file.get()); status != 0) return status;
  return dos.CommitFile(file.get());
}

// Both indexes of the successor, rebuilt from it once.
int BuildSuccessorIndexes(host::Dos& dos, const ListFiles& files) {
  dos.DeleteFile(files.names_successor);
  dos.DeleteFile(files.numbers_successor);
  data::AddressList list(dos);
  host::OpenHandle file(dos);
  if (const int status = dos.OpenFile(files.successor, 2, 0, file.get()); status != 0) return status;
  list.ListHandle = file.get();
  index::ListIndexes indexes;
  int status = 0;
  index::OpenIndex(dos, files.names_successor, index::kNameKeyLength, index::kNameKeyOrder, index::kListIndexDepth,
                   indexes.names, status);
  if (status != 0) return status;
  index::OpenIndex(dos, files.numbers_successor, index::kNumberKeyLength, index::kNumberKeyOrder,
                   index::kListIndexDepth, indexes.numbers, status);
  if (status != 0) {
    int ignored = 0;
    index::CloseIndex(indexes.names, ignored);
    return status;
  }
  indexes.open = true;
  const index::OpenResult rebuilt = index::RebuildListIndexes(list, indexes, {});
  index::CloseListIndexes(indexes, status);
  list.ListHandle = data::kNoHandle;
  if (rebuilt.outcome != index::OpenOutcome::kRebuilt)
    return rebuilt.status != 0 ? rebuilt.status : host::kDosWriteFault;
  if (status != 0) return host::kDosWriteFault;
  if (const int s = dos.CommitFile(file.get()); s != 0) return s;
  if (const int s = Commit(dos, files.names_successor); s != 0) return s;
  return Commit(dos, files.numbers_successor);
}

int StampSum(host::Dos& dos, const std::string& name) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  dos.FileDate(name, month, day, year);
  dos.FileTime(name, hour, minute, second);
  return month + day + year + hour + minute + second;
}

// One stamp on the three new files, whose sum differs from the list's
// present one: indexes left behind by an interrupted exchange are then
// never trusted with the wrong address file.
void StampSuccessors(host::Dos& dos, const ListFiles& files, host::DateTime when) {
  const int old_sum = StampSum(dos, files.list);
  when.second -= when.second % 2;
  if (when.month + when.day + when.year + when.hour + when.minute + when.second == old_sum) {
    when.second = when.second >= 2 ? when.second - 2 : when.second + 2;
  }
  for (const std::string* name : {&files.successor, &files.names_successor, &files.numbers_successor}) {
    int month = when.month;
    dos.SetFileDateTime(*name, month, when.day, when.year, when.hour, when.minute, when.second);
  }
}

void WriteReport(host::Dos& dos, const std::string& name, const ImportReport& report) {
  std::string text;
  for (const std::string& line : report.lines) text += line + "\n";
  // The import stands without its report; the summary still tells.
  WriteWholeFile(dos, name, text);
}

}  // namespace

std::string ImportReportFile(std::string_view list_name) {
  return data::ListFamilyFile(data::ListBaseName(list_name), data::kImportReportExtension);
}

ImportResult ImportIntoList(host::Dos& dos, std::string_view list_name, std::string text,
                            const ImportOptions& options) {
  ImportResult result;
  const ListFiles files = FilesOf(list_name);
  data::ListLock lock(dos);
  bool created = false;
  int status = lock.Lock(files.list);
  if (status == host::kDosFileNotFound && !options.dry_run) {
    status = lock.Create(files.list);
    created = status == 0;
  }
  if (status == host::kDosLockViolation) {
    result.outcome = ImportOutcome::kInUse;
    result.message = files.list + ": the list is in use by another ZANT; nothing was imported";
    return result;
  }
  ListFacts facts;
  if (status == 0) status = ReadFacts(dos, files.list, facts);
  const int64_t highest_before = facts.highest_id;
  if (status == host::kDosFileNotFound && options.dry_run) status = 0;
  if (status != 0) {
    result.outcome = ImportOutcome::kFailed;
    result.message = files.list + ": the list cannot be opened (" + host::DosStatusText(status) + ")";
    if (created) dos.DeleteFile(files.list);
    return result;
  }

  SuccessorWriter writer(dos, files);
  status = options.dry_run ? 0 : writer.Begin(facts);
  DuplicateFinder duplicates(dos, files.list, facts);
  RecordCollector collector(facts, duplicates, options, result.report, options.dry_run ? nullptr : &writer);
  std::string error;
  if (status == 0 && !CollectRows(text, options, collector, result.report, error)) {
    duplicates.Close();
    dos.DeleteFile(files.successor);
    if (created) dos.DeleteFile(files.list);
    ImportResult refused;
    refused.outcome = ImportOutcome::kBadInput;
    refused.message = error;
    return refused;
  }
  collector.Finish();
  duplicates.Close();
  std::string().swap(text);
  if (collector.ids_needed_beyond() > 0) {
    dos.DeleteFile(files.successor);
    if (created) dos.DeleteFile(files.list);
    ImportResult refused;
    refused.outcome = ImportOutcome::kListFull;
    refused.message = IdLimitMessage(files.list, highest_before, collector.ids_needed_beyond());
    return refused;
  }
  if (options.dry_run) return result;

  // Within the limit, or the header's own value when nothing was added.
  if (status == 0) status = writer.Finish(static_cast<int32_t>(facts.highest_id));
  if (status == 0) status = BuildSuccessorIndexes(dos, files);
  if (status == 0) {
    StampSuccessors(dos, files, options.now);
    status = lock.ReplaceWith(files.successor);
  }
  if (status != 0) {
    dos.DeleteFile(files.successor);
    dos.DeleteFile(files.names_successor);
    dos.DeleteFile(files.numbers_successor);
    if (created) dos.DeleteFile(files.list);
    result.outcome = ImportOutcome::kFailed;
    result.message = files.list + ": the import failed (" + host::DosStatusText(status) + "); the list is as it was";
    return result;
  }
  // The list now holds the import; indexes that fail to take their names
  // here carry another stamp and are rebuilt when the list is next opened.
  dos.ReplaceFile(files.names_successor, files.names);
  dos.ReplaceFile(files.numbers_successor, files.numbers);
  result.report_file = ImportReportFile(list_name);
  WriteReport(dos, result.report_file, result.report);
  return result;
}

}  // namespace zant::transfer

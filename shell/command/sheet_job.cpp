#include "shell/command/sheet_job.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "data/output_rule.h"
#include "host/open_handle.h"
#include "host/output_writer.h"
#include "index/list/list_indexes.h"
#include "index/list/list_store.h"
#include "index/list/list_keys.h"
#include "pdf/sheet_pdf.h"
#include "reports/label_counts.h"
#include "reports/label_layout.h"
#include "reports/labels.h"
#include "reports/sheet_lines.h"

namespace zant::shell {
namespace {

// Records read at once while the order is made.
constexpr int32_t kBlockRecords = 2048;
constexpr int kZipLength = 10;

// A selected record: where it is and what orders it. Its texts are read
// again when its label is set, so memory grows only by this much a record.
struct Entry {
  std::array<char, index::kNameKeyLength> name;
  std::array<char, kZipLength> zip;
  int32_t record;
};

bool NameBefore(const Entry& a, const Entry& b) { return std::memcmp(a.name.data(), b.name.data(), a.name.size()) < 0; }
bool ZipBefore(const Entry& a, const Entry& b) { return std::memcmp(a.zip.data(), b.zip.data(), a.zip.size()) < 0; }

bool Selected(const SheetJob& job, const data::AddressRecord& record) {
  if (job.not_mailed_since > 0 && record.LastMailDate >= job.not_mailed_since) return false;
  // A stop in name order only means that no later name can match.
  return reports::AcceptForLabel(job.selection, record) == reports::LabelVerdict::kAccept;
}

class ListReader {
 public:
  explicit ListReader(host::Dos& dos) : lock_(dos), file_(dos), list_(dos) {}

  // The list locked and open: "" or the message.
  std::string Open(const std::string& list_file, bool for_writing, SheetJobOutcome& outcome) {
    host::Dos& dos = lock_.dos();
    const int lock_status = lock_.Lock(list_file);
    if (lock_status == host::kDosLockViolation) {
      outcome = SheetJobOutcome::kInUse;
      return list_file + ": " + std::string(data::kListInUseText);
    }
    outcome = SheetJobOutcome::kFailed;
    if (lock_status == 2) return list_file + ": no such list";
    int status = lock_status;
    if (status == 0) status = dos.OpenFile(list_file, for_writing ? 2 : 0, 0, file_.get());
    if (status != 0) return list_file + ": " + std::string(data::kUnreadableListText);
    outcome = SheetJobOutcome::kDone;
    list_.ListHandle = file_.get();
    return "";
  }

  // The selected live records, in the job's order.
  std::string Select(const SheetJob& job, std::vector<Entry>& entries) {
    host::Dos& dos = lock_.dos();
    const int32_t count = data::RecordCountOfLength(dos.FileLength(file_.get()));
    std::vector<uint8_t> block(static_cast<size_t>(kBlockRecords) * data::kRecordLength);
    std::string key;
    for (int32_t first = 1; first <= count; first += kBlockRecords) {
      const int32_t n = std::min(kBlockRecords, count - first + 1);
      std::fill(block.begin(), block.end(), 0);
      uint32_t done = 0;
      int status = 0;
      dos.SeekTo(file_.get(), data::RecordPosition(first));
      dos.ReadBlock(file_.get(), block.data(), static_cast<uint32_t>(n) * data::kRecordLength, done, status);
      if (status > 0) return job.list + ": " + std::string(data::kUnreadableListText);
      for (int32_t i = 0; i < n; ++i) {
        const data::AddressRecord record = data::DecodeRecord(
            std::span<const uint8_t>(block.data() + static_cast<size_t>(i) * data::kRecordLength, data::kRecordLength));
        if (!data::IsLiveRecord(record) || !Selected(job, record)) continue;
        Entry entry{};
        index::MakeNameKey(data::FieldBytes(record.LastName), data::FieldBytes(record.FirstName), first + i, key);
        std::copy_n(key.begin(), std::min(key.size(), entry.name.size()), entry.name.begin());
        const std::string zip = data::TrimTrailingSpaces(data::FieldBytes(record.ZipCode));
        entry.zip.fill(' ');
        std::copy_n(zip.begin(), std::min(zip.size(), entry.zip.size()), entry.zip.begin());
        entry.record = first + i;
        entries.push_back(entry);
      }
    }
    // Name keys hold the record number, so no two are equal: one plain sort
    // gives the order, with no buffer of its own (a stable sort takes one
    // as large as the entries).
    if (job.order == RecordOrder::kZip) {
      std::sort(entries.begin(), entries.end(),
                [](const Entry& a, const Entry& b) { return ZipBefore(a, b) || (!ZipBefore(b, a) && NameBefore(a, b)); });
    } else {
      std::sort(entries.begin(), entries.end(), NameBefore);
    }
    return "";
  }

  // The record read again; false when it cannot be read.
  bool Read(int32_t n) {
    data::ReadRecord(list_, n);
    return list_.Status == 0;
  }
  data::AddressList& list() { return list_; }

 private:
  data::ListLock lock_;
  host::OpenHandle file_;
  data::AddressList list_;
};

// The stamps of a normal end (today, the hour and minute, seconds 0) on the
// list's three files: counts change no key, so indexes trusted before the
// run stay trusted. A run stopped before this leaves the address file newer,
// and the next opening rebuilds them.
void StampListFiles(host::Dos& dos, const index::ListFileNames& files, host::TimeSource& time) {
  const host::DateTime now = time.Now();
  for (const std::string* name : {&files.list, &files.names, &files.numbers}) {
    int month = now.month;
    dos.SetFileDateTime(*name, month, now.day, now.year, now.hour, now.minute, 0);
  }
}

}  // namespace

SheetJobResult RunSheetJob(host::Dos& dos, host::TimeSource& time, const SheetJob& job) {
  SheetJobResult result;
  // Envelopes carry a label's lines.
  const bool labels = job.kind != SheetJobKind::kCards;
  const bool envelopes = job.kind == SheetJobKind::kEnvelopes;
  const bool counting = labels && job.count;
  const std::string list_file = data::ListFileName(job.list);
  ListReader reader(dos);
  if (std::string error = reader.Open(list_file, counting, result.outcome); !error.empty()) {
    result.message = error;
    return result;
  }
  const index::ListFileNames files = index::FileNamesOf(data::ListBaseName(job.list));
  const bool indexes_trusted = index::StampsAgree(dos, files);
  std::vector<Entry> entries;
  if (std::string error = reader.Select(job, entries); !error.empty()) {
    result.outcome = SheetJobOutcome::kFailed;
    result.message = error;
    return result;
  }
  if (entries.empty()) {
    result.outcome = SheetJobOutcome::kNothingSelected;
    result.message = list_file + ": no record is selected; nothing was written";
    return result;
  }
  if (envelopes && job.start > 1) {
    const size_t before = static_cast<size_t>(job.start - 1);
    if (before >= entries.size()) {
      result.outcome = SheetJobOutcome::kNothingSelected;
      result.message = list_file + ": " + std::to_string(entries.size()) + " addresses are selected; --start " +
                       std::to_string(job.start) + " leaves none; nothing was written";
      return result;
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(before));
  }

  const bool index_card = reports::IsIndexCardSheet(job.sheet);
  std::vector<int32_t> to_count;
  if (counting) to_count.reserve(entries.size());
  // A file takes its name only when complete, so an old file of that name
  // is never left half overwritten; a stream is complete once it has
  // taken the last byte. Nothing is counted before either.
  host::OutputWriter writer(dos);
  std::vector<std::string> inputs = job.inputs;
  inputs.push_back(list_file);
  if (!data::BeginOutput(dos, job.output, inputs, writer,
                         job.standard_output != nullptr ? *job.standard_output : std::cout, result.message)) {
    result.outcome = SheetJobOutcome::kFailed;
    return result;
  }
  {
    pdf::SheetPdf pdf([&writer](std::string_view bytes) { return writer.Write(bytes); }, job.sheet, envelopes ? 1 : job.start,
                      job.offset, labels ? pdf::Typeface::kProportional : pdf::Typeface::kMonospaced,
                      labels ? 5 : (index_card ? 18 : 13));
    if (!pdf.SetReturnAddress(job.return_address)) {
      result.outcome = SheetJobOutcome::kFailed;
      result.message = "the return address does not fit the top left of " + job.sheet.name +
                       " at 6 pt; shorten its lines; nothing was written";
      pdf.Finish();
      writer.Abandon();
      return result;
    }
    for (const Entry& entry : entries) {
      if (!reader.Read(entry.record)) {
        result.outcome = SheetJobOutcome::kFailed;
        result.message = list_file + ": " + std::string(data::kUnreadableListText);
        pdf.Finish();
        writer.Abandon();
        return result;
      }
      const data::AddressRecord& record = reader.list().Record;
      if (labels) {
        const std::vector<std::string> lines = reports::LabelSheetLines(reports::LabelLinesOf(record));
        if (pdf.Add(lines)) result.cut.push_back(reports::CutLabelText(list_file, entry.record, lines, job.sheet));
        if (counting && record.IdNumber > 0) to_count.push_back(entry.record);
      } else {
        pdf.Add(reports::CardSheetLines(record, index_card));
      }
    }
    result.placed = pdf.labels();
    const std::string error = pdf.Finish();
    if (!error.empty() || !writer.Finish()) {
      writer.Abandon();
      result.outcome = SheetJobOutcome::kFailed;
      result.message = writer.problem().empty() ? job.output + ": " + error : writer.problem();
      result.message += "; nothing was counted";
      return result;
    }
  }
  result.sheets = sheets::SheetsFor(job.sheet, envelopes ? 1 : job.start, result.placed);
  if (!counting) return result;

  std::string today = data::TodayText(time);
  const int32_t mail_date = data::DateKey(today);
  // Counting touches no key, so the store needs no open indexes.
  index::ListIndexes no_indexes;
  index::ListStore store(reader.list(), no_indexes, data::ListBaseName(job.list));
  // Committed as a printed run commits its counts.
  const reports::PrintedLabelCounts counts =
      reports::CountPrintedLabels(store, reader.list(), to_count, mail_date, &time);
  result.counted = static_cast<long>(to_count.size() - counts.uncounted);
  if (counts.uncounted > 0) {
    result.outcome = SheetJobOutcome::kNotCounted;
    result.message = list_file + ": " + std::to_string(counts.uncounted) +
                     " of the labels could not be counted in their records (disk write error)";
  } else if (counts.unconfirmed) {
    result.outcome = SheetJobOutcome::kNotConfirmed;
    result.message = list_file + ": the label counts were written but the disk did not confirm them";
  }
  if (result.outcome == SheetJobOutcome::kDone && indexes_trusted) StampListFiles(dos, files, time);
  return result;
}

}  // namespace zant::shell

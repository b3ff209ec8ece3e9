#include "index/list/list_store.h"

#include <algorithm>
#include <limits>

#include "index/list/list_keys.h"

namespace zant::index {
namespace {

// "ERASED|RECORD": what every erased-slot key starts with.
constexpr int kErasedPrefixLength = static_cast<int>(data::kErasedName.size());

// A write that reached the file counts as made; a commit that failed is
// told afterwards rather than called a failed change.
int Written(int status, bool& unconfirmed) {
  if (status != data::kStatusNotCommitted) return status;
  unconfirmed = true;
  return 0;
}

// One label more in a record: the date it was last mailed and its count,
// which stops at the top of its 16 bits rather than turning negative.
void AddLabel(data::AddressRecord& record, int32_t mail_date) {
  record.LastMailDate = mail_date;
  if (record.LabelCount < std::numeric_limits<int16_t>::max()) ++record.LabelCount;
}

// Records counted together: neighbours at most kJoinGap records apart, in
// spans of at most kSpanRecords.
constexpr int32_t kJoinGap = 16;
constexpr int32_t kSpanRecords = 256;

}  // namespace

std::string ErasedSlotKey(int32_t record_number) {
  std::string key(data::kErasedName);
  key.append(kNameKeyLength - kNumberKeyLength - data::kErasedName.size(), ' ');
  const auto n = static_cast<uint32_t>(record_number);
  for (int shift = 0; shift < 32; shift += 8) key += static_cast<char>((n >> shift) & 0xFF);
  return key;
}

bool MarkIndexesInUse(host::Dos& dos, std::string_view base_name, const ListIndexes& indexes) {
  if (base_name.empty() || !indexes.open) return true;
  const ListFileNames files = FileNamesOf(base_name);
  bool marked = true;
  for (const std::string* name : {&files.names, &files.numbers}) {
    int month = 1;
    dos.SetFileDateTime(*name, month, 1, 1980, 0, 0, 0);
    if (month == -1 && dos.FileExists(*name) != 0) marked = false;
  }
  return marked;
}

StoreResult ListStore::NotWritten(int status) {
  list_.Record = data::AddressRecord{};
  StoreResult result;
  result.outcome = StoreOutcome::kNotWritten;
  result.status = status;
  return result;
}

StoreResult ListStore::IndexFailed(std::string_view tag, int status) {
  list_.Record = data::AddressRecord{};
  StoreResult result;
  result.outcome = StoreOutcome::kIndexFailed;
  result.tag = tag;
  result.status = status;
  return result;
}

// The erased slot with the smallest key, its key in `key` (an erasure's or
// a rebuild's) and its record in `erased`; 0 when there is none. Only a
// slot that really holds an erased record counts: a stale key must not send
// a new record over a live one.
int32_t ListStore::FreeSlot(std::string& key, data::AddressRecord& erased) {
  key = std::string(data::kErasedName) + std::string(kNameKeyLength - kErasedPrefixLength, ' ');
  uint32_t data_word = 0;
  int status = 0;
  FindPrefix(kErasedPrefixLength, key, indexes_.names, data_word, status);
  if (status != 0) return 0;
  const auto slot = static_cast<int32_t>(data_word);
  data::ReadRecord(list_, slot);
  if (list_.Status != 0 || !data::IsErasedRecord(list_.Record)) return 0;
  erased = list_.Record;
  return slot;
}

StoreResult ListStore::Add(const data::AddressRecord& record, int32_t& highest_id) {
  // The next ID could not be indexed: refused before anything is written.
  if (ListIsFull(highest_id)) {
    StoreResult result;
    result.outcome = StoreOutcome::kListFull;
    result.status = list_.Status;
    return result;
  }
  std::string erased_key;
  data::AddressRecord erased;
  const int32_t free_slot = FreeSlot(erased_key, erased);
  const int32_t slot = free_slot != 0 ? free_slot : data::RecordCount(list_) + 1;

  // Marked before the address file changes: a run stopped anywhere below
  // leaves the stamps unlike (the indexes are rebuilt) or the files whole.
  if (!MarkInUse()) return NotWritten(host::kDosWriteFault);
  const int32_t old_length = list_.dos.FileLength(list_.ListHandle);
  StoreResult result;
  list_.Record = record;
  // The header's commit covers the record too: a stop before it leaves the
  // indexes marked, and the rebuild finds the record and recounts the
  // header.
  const int write_status = data::WriteRecord(list_, slot, data::Commit::kLater);
  if (write_status != 0) return NotWritten(write_status);

  // The header before the keys: a stop between them leaves the list
  // changed and the indexes marked, and the next opening rebuilds them.
  list_.Record = data::MakeHeaderRecord(highest_id + 1, 0);
  const int header_status = Written(data::WriteRecord(list_, 1), result.unconfirmed);
  if (header_status != 0) {
    // Without the new highest ID the record would share its ID with the
    // next one: taken back, and the slot is free again.
    if (free_slot == 0) {
      data::TakeBackAppend(list_, slot, old_length);
    } else {
      list_.Record = erased;
      data::WriteRecord(list_, slot);
    }
    return NotWritten(header_status);
  }
  ++highest_id;

  std::string name_key, number_key;
  BuildListKeys(record, slot, name_key, number_key);
  uint32_t data_word = static_cast<uint32_t>(slot);
  int status = 0;
  if (free_slot != 0) {
    DeleteKey(erased_key, indexes_.names, data_word, status);
    if (status > 0) return IndexFailed(kTagReuseSlot, status);
  }
  data_word = static_cast<uint32_t>(slot);
  InsertKey(name_key, indexes_.names, data_word, status);
  if (status > 0) return IndexFailed(kTagSaveName, status);
  // The name index is whole: marked again before the number index moves on.
  if (!MarkInUse()) return IndexFailed(kTagSaveNumber, kIndexIoError);

  if (free_slot != 0) {
    // A rebuilt index also holds the slot's negated ID; it must go with the
    // slot, or it would find the new address under the old number.
    const std::string erased_number = NumberKey(erased.IdNumber);
    FindKey(erased_number, indexes_.numbers, data_word, status);
    if (status == 0 && static_cast<int32_t>(data_word) == slot) {
      DeleteKey(erased_number, indexes_.numbers, data_word, status);
      if (status > 0) return IndexFailed(kTagReuseSlot, status);
    } else if (status > kIndexNotFound) {
      return IndexFailed(kTagReuseSlot, status);
    }
  }
  data_word = static_cast<uint32_t>(slot);
  InsertKey(number_key, indexes_.numbers, data_word, status);
  if (status > 0) return IndexFailed(kTagSaveNumber, status);
  MarkInUse();

  list_.Record = data::AddressRecord{};
  result.slot = slot;
  return result;
}

StoreResult ListStore::Rewrite(int32_t n, const data::AddressRecord& edited) {
  data::ReadRecord(list_, n);
  const data::AddressRecord stored = list_.Record;
  const bool read_ok = list_.Status == 0 && data::IsLiveRecord(stored);
  list_.Record = edited;
  if (read_ok) {
    list_.Record.IdNumber = stored.IdNumber;
    list_.Record.LastName = stored.LastName;
    list_.Record.FirstName = stored.FirstName;
    list_.Record.EntryDate = stored.EntryDate;
    list_.Record.LastMailDate = stored.LastMailDate;
    list_.Record.LabelCount = stored.LabelCount;
  }
  if (!MarkInUse()) return NotWritten(host::kDosWriteFault);
  StoreResult result;
  const int write_status = Written(data::WriteRecord(list_, n), result.unconfirmed);
  if (write_status != 0) return NotWritten(write_status);
  list_.Record = data::AddressRecord{};
  result.slot = n;
  return result;
}

StoreResult ListStore::Erase(int32_t n) {
  data::ReadRecord(list_, n);
  if (list_.Status != 0) return NotWritten(list_.Status);
  if (!data::IsLiveRecord(list_.Record)) return NotWritten(kIndexNotFound);
  std::string name_key, number_key;
  BuildListKeys(list_.Record, n, name_key, number_key);

  // The indexes are marked in use before the address file changes, and the
  // erased record is written before its keys change: a write that fails
  // leaves the record and its keys as they were, and nothing is reported as
  // erased that is still in the file. A run stopped anywhere leaves the
  // stamps unlike (the indexes are rebuilt) or the files whole.
  if (!MarkInUse()) return NotWritten(host::kDosWriteFault);
  list_.Record = data::MakeErasedRecord(list_.Record.IdNumber);
  StoreResult result;
  const int write_status = Written(data::WriteRecord(list_, n), result.unconfirmed);
  if (write_status != 0) return NotWritten(write_status);
  list_.Record = data::AddressRecord{};

  uint32_t data_word = 0;
  int status = 0;
  DeleteKey(name_key, indexes_.names, data_word, status);
  if (status > 0) return IndexFailed(kTagEraseName, status);
  data_word = static_cast<uint32_t>(n);
  InsertKey(ErasedSlotKey(n), indexes_.names, data_word, status);
  if (status > 0) return IndexFailed(kTagErasedKey, status);
  // The name index is whole: marked again before the number index changes.
  if (!MarkInUse()) return IndexFailed(kTagEraseNumber, kIndexIoError);
  DeleteKey(number_key, indexes_.numbers, data_word, status);
  if (status > 0) return IndexFailed(kTagEraseNumber, status);
  MarkInUse();
  result.slot = n;
  return result;
}

int ListStore::CountLabel(int32_t n, int32_t mail_date, data::Commit commit) {
  data::ReadRecord(list_, n);
  if (list_.Status != 0) return list_.Status;
  AddLabel(list_.Record, mail_date);
  return data::WriteRecord(list_, n, commit);
}

ListStore::LabelTally ListStore::CountLabels(std::vector<int32_t> records, int32_t mail_date) {
  LabelTally tally;
  std::sort(records.begin(), records.end());
  const int32_t count = data::RecordCount(list_);
  host::Dos& dos = list_.dos;
  std::vector<uint8_t> span;
  size_t i = 0;
  while (i < records.size()) {
    const int32_t first = records[i];
    if (first < 1 || first > count) {
      ++tally.uncounted;
      ++i;
      continue;
    }
    size_t end = i + 1;
    int32_t last = first;
    while (end < records.size() && records[end] <= count && records[end] - last <= kJoinGap &&
           records[end] - first < kSpanRecords) {
      last = records[end++];
    }
    const auto span_bytes = static_cast<uint32_t>(last - first + 1) * data::kRecordLength;
    const int64_t offset = int64_t{first - 1} * data::kRecordLength;
    span.resize(span_bytes);
    uint32_t done = 0;
    int status = 0;
    dos.ReadBlockAt(list_.ListHandle, offset, span.data(), span_bytes, done, status);
    if (status > 0) done = 0;
    // Only whole records are counted: a record cut short stays as it is.
    const uint32_t whole = done / data::kRecordLength * data::kRecordLength;
    int counted = 0;
    for (size_t k = i; k < end; ++k) {
      const size_t at = static_cast<size_t>(records[k] - first) * data::kRecordLength;
      if (at + data::kRecordLength > whole) {
        ++tally.uncounted;
        continue;
      }
      const std::span<uint8_t> image(span.data() + at, data::kRecordLength);
      data::AddressRecord record = data::DecodeRecord(image);
      AddLabel(record, mail_date);
      const data::RecordBytes bytes = data::EncodeRecord(record);
      std::copy(bytes.begin(), bytes.end(), image.begin());
      ++counted;
    }
    if (counted > 0) {
      if (dos.SeekTo(list_.ListHandle, data::RecordPosition(first)) < 0) {
        status = data::kStatusSeekError;
      } else {
        dos.WriteBlock(list_.ListHandle, span.data(), whole, done, status);
      }
      if (status == 0) {
        tally.counted += counted;
      } else {
        tally.uncounted += counted;
      }
    }
    i = end;
  }
  return tally;
}

}  // namespace zant::index

#include "index/list/list_indexes.h"

#include <algorithm>
#include <vector>

#include "data/address_record.h"
#include "data/dates.h"
#include "data/list_names.h"
#include "index/list/list_keys.h"

namespace zant::index {
namespace {

// Node cache budgets during a rebuild: together with the read block they
// keep a 999,999-record rebuild under 64 MB. Number keys are little-endian,
// so IDs that rise with the record number still land all over the number
// index; this split of the memory (trees of 61 and 20 MB at 999,999
// records) reads and writes evicted nodes the fewest times.
const size_t kRebuildNameCacheBytes = size_t{42} << 20;
const size_t kRebuildNumberCacheBytes = size_t{14} << 20;

// A file's DOS date and time. The files of a list belong together only
// when all of it matches: a sum of the parts is shared by moments hours
// apart (17:50:00 and 18:01:48), and stale indexes would be trusted.
struct Stamp {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(host::Dos& dos, const std::string& name) {
  Stamp stamp;
  dos.FileDate(name, stamp.month, stamp.day, stamp.year);
  dos.FileTime(name, stamp.hour, stamp.minute, stamp.second);
  return stamp;
}

OpenResult Fatal(std::string_view tag, int status) {
  OpenResult result;
  result.outcome = OpenOutcome::kFatal;
  result.tag = tag;
  result.status = status;
  return result;
}

// Where the rebuild finds what it needs in a raw record image.
constexpr size_t kIdOffset = 0;
constexpr size_t kEntryDateOffset = 4;
constexpr size_t kLastNameOffset = 12;
constexpr size_t kLastNameWidth = 30;
constexpr size_t kFirstNameOffset = 42;
constexpr size_t kFirstNameWidth = 20;

// A record that carries no keys: an impossible ID or entry date.
bool SkippedByRebuild(int32_t id_number, int32_t entry_date) {
  return id_number > kHighestIndexedId || entry_date > data::kLastDateNumber ||
         (entry_date > 0 && entry_date < data::kNoDateNumber);
}

bool IsErasedNamePart(std::string_view name) { return data::TrimTrailingSpaces(name) == data::kErasedName; }

// Starts a fresh address file holding only the header record.
bool MakeFreshListFile(data::AddressList& list, const ListFileNames& files) {
  if (list.ListHandle != data::kNoHandle) list.dos.CloseFile(list.ListHandle);
  list.ListHandle = data::kNoHandle;
  host::Handle handle = data::kNoHandle;
  if (list.dos.CreateFile(files.list, 0, handle) != 0) return false;
  list.ListHandle = handle;
  list.dos.DeleteFile(files.names);
  list.dos.DeleteFile(files.numbers);
  list.Record = data::MakeHeaderRecord(0, data::kNoDateNumber);
  return data::WriteRecord(list, 1) == 0;
}

// A list whose first record is an address, not the header (made or cut by
// other means): the header must take slot 1, so the address is copied to
// the end before its slot is overwritten. An image of zero bytes holds
// nothing to keep. False when the list could not be changed.
bool MoveAddressOutOfHeaderSlot(data::AddressList& list) {
  if (data::RecordCount(list) < 1) return true;
  data::ReadRecord(list, 1);
  if (list.Status > 0) return false;
  if (!data::IsAddress(list.Record)) return true;
  // A move stopped before the header was written left the copy at the end
  // already: a second copy would show the address twice.
  const data::AddressRecord first = list.Record;
  const data::RecordBytes image = data::EncodeRecord(first);
  const int32_t last = data::RecordCount(list);
  data::ReadRecord(list, last);
  if (list.Status > 0) return false;
  const bool copied = last > 1 && data::EncodeRecord(list.Record) == image;
  list.Record = first;
  if (!copied && !data::RecordWritten(data::WriteRecord(list, data::RecordCount(list) + 1))) return false;
  list.Record = data::MakeHeaderRecord(0, data::kNoDateNumber);
  return data::RecordWritten(data::WriteRecord(list, 1));
}

// Gives a record whose ID another record already holds the next free ID,
// rewrites it and files its number key.
int Renumber(data::AddressList& list, ListIndexes& indexes, int32_t n) {
  data::ReadRecord(list, n);
  if (list.Status != 0) return kIndexIoError;
  list.Record.IdNumber = ++indexes.HighestId;
  if (data::WriteRecord(list, n) != 0) return kIndexIoError;
  uint32_t data_word = static_cast<uint32_t>(n);
  int status = 0;
  InsertKey(NumberKey(list.Record.IdNumber), indexes.numbers, data_word, status);
  return status;
}

OpenResult OpenBoth(host::Dos& dos, ListIndexes& indexes, const std::string& names, const std::string& numbers) {
  int status = 0;
  OpenIndex(dos, names, kNameKeyLength, kNameKeyOrder, kListIndexDepth, indexes.names, status);
  if (status != 0) return Fatal(kTagOpenNames, status);
  OpenIndex(dos, numbers, kNumberKeyLength, kNumberKeyOrder, kListIndexDepth, indexes.numbers, status);
  if (status != 0) {
    int ignored = 0;
    CloseIndex(indexes.names, ignored);
    return Fatal(kTagOpenNumbers, status);
  }
  indexes.open = true;
  return OpenResult{};
}

// The rebuild writes its indexes under successor names and gives them the
// list's index names only when they are complete and the header holds the
// highest ID: a rebuild stopped half way leaves no ".NAM" and ".NUM" that
// the next start could take for finished ones, whatever their stamps.
OpenResult RebuildInPlace(data::AddressList& list, ListIndexes& indexes, std::string_view base_name,
                          const RebuildScreen& screen) {
  host::Dos& dos = list.dos;
  const ListFileNames files = FileNamesOf(base_name);
  const std::string names = data::ListFamilyFile(base_name, data::kNameIndexSuccessorExtension);
  const std::string numbers = data::ListFamilyFile(base_name, data::kNumberIndexSuccessorExtension);
  // Leftovers of a stopped rebuild must not be opened as a start.
  for (const std::string* name : {&names, &numbers}) {
    const int status = dos.DeleteFile(*name);
    if (status != 0 && dos.FileExists(*name) != 0) return Fatal(kTagOpenNames, status);
  }
  if (OpenResult opened = OpenBoth(dos, indexes, names, numbers); opened.outcome != OpenOutcome::kOpened) return opened;
  OpenResult result = RebuildListIndexes(list, indexes, screen);
  if (result.outcome == OpenOutcome::kNoSpaceForIndexes) {
    // Nothing was written: the caller gets the indexes open and empty
    // under their own names, as it expects.
    int ignored = 0;
    CloseListIndexes(indexes, ignored);
    dos.DeleteFile(names);
    dos.DeleteFile(numbers);
    if (OpenResult opened = OpenBoth(dos, indexes, files.names, files.numbers);
        opened.outcome != OpenOutcome::kOpened)
      return opened;
    return result;
  }
  if (result.outcome != OpenOutcome::kRebuilt) return result;
  // The number index takes its name last: until then a start finds it
  // missing and rebuilds.
  // A name that cannot take its index (a folder in the way, say) is
  // reported as that index not being made, and nothing half-done stays.
  const auto failed = [&](std::string_view tag, int status) {
    dos.DeleteFile(names);
    dos.DeleteFile(numbers);
    return Fatal(tag, status);
  };
  if (CommitAndClose(dos, indexes) != 0) return failed(kTagRebuildRead, kIndexIoError);
  if (dos.ReplaceFile(names, files.names) != 0) return failed(kTagOpenNames, kIndexCannotCreate);
  if (dos.ReplaceFile(numbers, files.numbers) != 0) return failed(kTagOpenNumbers, kIndexCannotCreate);
  if (OpenResult reopened = OpenBoth(dos, indexes, files.names, files.numbers);
      reopened.outcome != OpenOutcome::kOpened)
    return reopened;
  return result;
}

// After a lookup: a key found must lead to a record of the address file.
void CheckFound(data::AddressList& list, ListIndexes& indexes, int& status, int32_t record_count) {
  if (status == kIndexOk && (list.RecordNumber < 1 || list.RecordNumber > record_count)) {
    status = kIndexBadFile;
  }
  if (status > kIndexDuplicate) indexes.damaged = true;
}

void CheckFound(data::AddressList& list, ListIndexes& indexes, int& status) {
  CheckFound(list, indexes, status, data::RecordCount(list));
}

}  // namespace

ListFileNames FileNamesOf(std::string_view base_name) {
  return {data::ListFamilyFile(base_name, data::kListExtension),
          data::ListFamilyFile(base_name, data::kNameIndexExtension),
          data::ListFamilyFile(base_name, data::kNumberIndexExtension)};
}

bool StampsAgree(host::Dos& dos, const ListFileNames& files) {
  const Stamp list_stamp = StampOf(dos, files.list);
  return StampOf(dos, files.names) == list_stamp && StampOf(dos, files.numbers) == list_stamp;
}

OpenResult OpenListIndexes(data::AddressList& list, ListIndexes& indexes, std::string_view base_name,
                           const RebuildScreen& screen) {
  indexes.HighestId = 0;
  indexes.damaged = false;
  const ListFileNames files = FileNamesOf(base_name);
  host::Dos& dos = list.dos;

  // A short file is a new list, unless it holds an address after all (one
  // without its header, or cut short): that one is kept and rebuilt.
  if (dos.FileLength(list.ListHandle) < 2 * data::kRecordLength && !data::HoldsAnAddress(list)) {
    if (dos.DiskFreeBytes(list.FileDrive) < kNewListFreeBytes) {
      OpenResult result;
      result.outcome = OpenOutcome::kNoSpaceForList;
      return result;
    }
    // Without its header the fresh file would be rebuilt into indexes that
    // lack the header's keys.
    if (!MakeFreshListFile(list, files)) return Fatal(kTagRebuildRead, kIndexIoError);
  }

  if (!StampsAgree(dos, files)) {
    dos.DeleteFile(files.names);
    dos.DeleteFile(files.numbers);
  }
  const bool both_exist = dos.FileExists(files.names) != 0 && dos.FileExists(files.numbers) != 0;
  if (!both_exist) {
    // A survivor would collide with the rebuilt keys.
    dos.DeleteFile(files.names);
    dos.DeleteFile(files.numbers);
  }

  if (both_exist) return OpenBoth(dos, indexes, files.names, files.numbers);
  return RebuildInPlace(list, indexes, base_name, screen);
}

OpenResult RebuildListIndexes(data::AddressList& list, ListIndexes& indexes, const RebuildScreen& screen) {
  host::Dos& dos = list.dos;
  if (screen.begin) screen.begin();

  const int32_t length = dos.FileLength(list.ListHandle);
  const int64_t required = ((length == 0 ? int64_t{5000} : int64_t{length}) * 4 + 5) / 10;
  if (dos.DiskFreeBytes(list.FileDrive) < required) {
    OpenResult result;
    result.outcome = OpenOutcome::kNoSpaceForIndexes;
    return result;
  }

  indexes.HighestId = 0;
  if (!MoveAddressOutOfHeaderSlot(list)) return Fatal(kTagRebuildRead, kIndexIoError);
  // The rebuild's memory goes to node caches, most to the name index whose
  // inserts land all over the tree; both shrink back when it ends.
  SetIndexCacheBytes(indexes.names, kRebuildNameCacheBytes);
  SetIndexCacheBytes(indexes.numbers, kRebuildNumberCacheBytes);
  BeginDeferredWrites(indexes.names);
  BeginDeferredWrites(indexes.numbers);
  auto end_deferred = [&]() {
    int names_status = 0, numbers_status = 0;
    EndDeferredWrites(indexes.names, names_status);
    EndDeferredWrites(indexes.numbers, numbers_status);
    SetIndexCacheBytes(indexes.names, NodeStore::kDefaultCacheBytes);
    SetIndexCacheBytes(indexes.numbers, NodeStore::kDefaultCacheBytes);
    return names_status != 0 ? names_status : numbers_status;
  };
  auto fail = [&](std::string_view tag, int status) {
    end_deferred();
    return Fatal(tag, status);
  };

  const int32_t count = data::RecordCount(list);
  // Sized to the list: a small list needs no half-megabyte block.
  std::vector<uint8_t> block(static_cast<size_t>(std::clamp(count, 1, kRebuildBlockRecords)) * data::kRecordLength);
  std::vector<int32_t> taken_ids;  // records whose ID an earlier record holds
  dos.SeekTo(list.ListHandle, 1);
  int32_t n = 0;
  while (n < count) {
    const int32_t wanted = std::min(kRebuildBlockRecords, count - n);
    uint32_t done = 0;
    int status = 0;
    dos.ReadBlock(list.ListHandle, block.data(), static_cast<uint32_t>(wanted) * data::kRecordLength, done, status);
    const int32_t records = status == 0 ? wanted : std::min(wanted, data::RecordCountOfLength(done));
    // A failed read or an empty block would leave the counter short of the
    // record count for ever.
    if (status > 0 || records <= 0) return fail(kTagRebuildRead, kIndexIoError);
    std::fill(block.begin() + done, block.end(), uint8_t{0});

    for (int32_t i = 0; i < records; ++i) {
      ++n;
      if (screen.counter && n % kCounterInterval == 0) screen.counter(n);
      const uint8_t* image = block.data() + static_cast<size_t>(i) * data::kRecordLength;
      const auto id_number = static_cast<int32_t>(LoadU32(image + kIdOffset));
      const auto entry_date = static_cast<int32_t>(LoadU32(image + kEntryDateOffset));
      if (SkippedByRebuild(id_number, entry_date)) continue;
      const char* text = reinterpret_cast<const char*>(image);
      const size_t name_length = MakeNameKey(std::string_view(text + kLastNameOffset, kLastNameWidth),
                                             std::string_view(text + kFirstNameOffset, kFirstNameWidth), n,
                                             indexes.NameKey);
      auto data_word = static_cast<uint32_t>(n);
      InsertKey(indexes.NameKey, indexes.names, data_word, status);
      if (status == kIndexDuplicate) continue;
      if (status != kIndexOk) return fail(kTagInsertName, status);
      if (IsErasedNamePart(std::string_view(indexes.NameKey).substr(0, name_length))) continue;
      indexes.NumberKey = NumberKey(id_number);
      data_word = static_cast<uint32_t>(n);
      InsertKey(indexes.NumberKey, indexes.numbers, data_word, status);
      if (status == kIndexDuplicate) {
        const data::AddressRecord record =
            data::DecodeRecord(std::span<const uint8_t>(image, static_cast<size_t>(data::kRecordLength)));
        if (data::IsLiveRecord(record)) taken_ids.push_back(n);
        continue;
      }
      if (status != kIndexOk) return fail(kTagInsertNumber, status);
      indexes.HighestId = std::max(indexes.HighestId, id_number);
    }
  }
  if (screen.counter) screen.counter(n);

  OpenResult result;
  result.outcome = OpenOutcome::kRebuilt;
  for (int32_t record_number : taken_ids) {
    // Past the highest indexed ID the record keeps its name key only.
    if (indexes.HighestId >= kHighestIndexedId) break;
    const int status = Renumber(list, indexes, record_number);
    if (status != kIndexOk) return fail(kTagInsertNumber, status);
    ++result.renumbered;
  }
  if (const int status = end_deferred(); status != 0) return Fatal(kTagRebuildRead, status);

  // A header left behind would hand out IDs the records already hold.
  list.Record = data::MakeHeaderRecord(indexes.HighestId, data::kNoDateNumber);
  if (data::WriteRecord(list, 1) != 0) return Fatal(kTagRebuildRead, kIndexIoError);
  return result;
}

int CommitAndClose(host::Dos& dos, ListIndexes& indexes) {
  // Nodes held back are written first: a flush covers only what the file
  // has been given.
  int names_written = 0, numbers_written = 0;
  EndDeferredWrites(indexes.names, names_written);
  EndDeferredWrites(indexes.numbers, numbers_written);
  const int names_commit = dos.CommitFile(indexes.names.handle);
  const int numbers_commit = dos.CommitFile(indexes.numbers.handle);
  int status = 0;
  CloseListIndexes(indexes, status);
  if (status != 0) return status;
  if (names_written != 0 || numbers_written != 0) return kIndexIoError;
  return names_commit != 0 ? names_commit : numbers_commit;
}

void CloseListIndexes(ListIndexes& indexes, int& status) {
  status = 0;
  if (!indexes.open) return;
  int names_status = 0, numbers_status = 0;
  CloseIndex(indexes.names, names_status);
  CloseIndex(indexes.numbers, numbers_status);
  indexes.open = false;
  status = names_status != 0 ? names_status : numbers_status;
}

void BuildListKeys(data::AddressList& list, ListIndexes& indexes) {
  BuildListKeys(list.Record, list.RecordNumber, indexes.NameKey, indexes.NumberKey);
}

void FindName(data::AddressList& list, ListIndexes& indexes) {
  auto data_word = static_cast<uint32_t>(list.RecordNumber);
  FindKey(indexes.NameKey, indexes.names, data_word, list.Status);
  list.RecordNumber = static_cast<int32_t>(data_word);
  CheckFound(list, indexes, list.Status);
}

void NextName(data::AddressList& list, ListIndexes& indexes, std::string& key) {
  NextName(list, indexes, key, data::RecordCount(list));
}

void NextName(data::AddressList& list, ListIndexes& indexes, std::string& key, int32_t record_count) {
  auto data_word = static_cast<uint32_t>(list.RecordNumber);
  NextKey(key, indexes.names, data_word, list.Status);
  list.RecordNumber = static_cast<int32_t>(data_word);
  CheckFound(list, indexes, list.Status, record_count);
}

void PreviousName(data::AddressList& list, ListIndexes& indexes, std::string& key) {
  const int32_t remembered = list.RecordNumber;
  auto data_word = static_cast<uint32_t>(list.RecordNumber);
  do {
    PreviousKey(key, indexes.names, data_word, list.Status);
    list.RecordNumber = static_cast<int32_t>(data_word);
    CheckFound(list, indexes, list.Status);
    if (list.Status != 0) {
      if (indexes.error_beep) indexes.error_beep();
      break;
    }
  } while (list.RecordNumber == remembered);
}

void FindNumber(data::AddressList& list, ListIndexes& indexes, std::string_view key) {
  auto data_word = static_cast<uint32_t>(list.RecordNumber);
  int status = 0;
  FindKey(key, indexes.numbers, data_word, status);
  list.RecordNumber = static_cast<int32_t>(data_word);
  CheckFound(list, indexes, status);
  list.Record = data::AddressRecord{};
  if (status == 0) data::ReadRecord(list, list.RecordNumber);
  list.Status = status;
}

void ClearFieldTexts(data::AddressList& list) {
  for (auto& text : list.FieldText) text.clear();
}

}  // namespace zant::index

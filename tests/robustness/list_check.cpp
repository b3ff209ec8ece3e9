/*
 * Checks that a list's address file and its name and number B-tree indexes agree after a run.
 * CheckListFiles opens the address file and rejects a length that is not a whole number of
 * records. It then opens the indexes through the program's own path when asked, or when an index
 * file is missing, and closes them again. Next it runs the B-tree integrity check on each index
 * file. Last, CheckKeys compares every key with the record it points to. The result is the text of
 * the first problem found, or "" when there is none.
 */
#include "tests/robustness/list_check.h"

#include <filesystem>
#include <map>
#include <utility>

#include "data/address_file.h"
#include "data/dates.h"
#include "index/btree/integrity.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"

namespace zant::robustness {
namespace {

// IDs above this value are not owed keys (see KeysOwed).
constexpr int32_t kHighestIndexedId = 999999;

// Keeps the directory and drops the extension, so "DATA/ADDR.LST" gives "DATA/ADDR", from which
// FileNamesOf derives the index file names.
std::string BaseNameOf(std::string_view list_file) {
  const std::filesystem::path path(list_file);
  return (path.parent_path() / path.stem()).string();
}

// Records the index rebuild leaves out; their keys are not owed.
bool KeysOwed(const data::AddressRecord& record) {
  // A record is owed keys only when it is live, its ID lies in 1..999999, and its entry date is at
  // most kLastDateNumber and either not positive or at least kNoDateNumber.
  return data::IsLiveRecord(record) && record.IdNumber >= 1 && record.IdNumber <= kHighestIndexedId &&
         record.EntryDate <= data::kLastDateNumber &&
         !(record.EntryDate > 0 && record.EntryDate < data::kNoDateNumber);
}

// The first two loops check each key against the record it points to and count keys per ordinary
// record. The header and erased slots are checked but never counted. The last loop then requires
// exactly one key of each kind for every record that is owed keys.
std::string CheckKeys(data::AddressList& list, const index::IndexCheck& names, const index::IndexCheck& numbers) {
  const int32_t count = data::RecordCount(list);
  std::map<int32_t, int> name_keys, number_keys;
  for (const auto& [key, word] : names.entries) {
    const auto n = static_cast<int32_t>(word);
    // A key's word must name a record in 1..count, so a zero, a negative value or one past the end
    // is reported before ReadRecord is reached.
    if (n < 1 || n > count) return "a name key points to record " + std::to_string(n);
    data::ReadRecord(list, n);
    // The rebuild keys the header and erased slots by the general rule.
    if (data::IsHeaderRecord(list.Record)) {
      // The header is valid only as record 1, with the key the general rule gives it.
      if (n != 1 || key != index::NameKey(list.Record, n)) return "a name key of the header is wrong";
      continue;
    }
    if (data::IsErasedRecord(list.Record)) {
      // Only the kErasedName prefix is checked; whatever follows it in the key is not.
      if (key.rfind(data::kErasedName, 0) != 0) return "an erased record " + std::to_string(n) + " has a name";
      continue;
    }
    if (key != index::NameKey(list.Record, n)) return "the name key of record " + std::to_string(n) + " is stale";
    // A record keyed twice reaches 2 here, which the final loop reports.
    ++name_keys[n];
  }
  for (const auto& [key, word] : numbers.entries) {
    const auto n = static_cast<int32_t>(word);
    if (n < 1 || n > count) return "a number key points to record " + std::to_string(n);
    data::ReadRecord(list, n);
    if (data::IsHeaderRecord(list.Record)) {
      if (n != 1 || key != index::NumberKey(list.Record.IdNumber)) return "a number key of the header is wrong";
      continue;
    }
    // An erased slot whose first name holds zero bytes keeps its negated ID.
    if (data::IsErasedRecord(list.Record)) {
      if (key != index::NumberKey(list.Record.IdNumber)) return "a number key of erased record " + std::to_string(n) + " is wrong";
      continue;
    }
    if (key != index::NumberKey(list.Record.IdNumber)) {
      return "the number key of record " + std::to_string(n) + " is stale";
    }
    ++number_keys[n];
  }
  // The loop starts at 2 to pass over the header. operator[] yields 0 for a record that never got
  // a key, so a missing key reads as "has 0 name keys".
  for (int32_t n = 2; n <= count; ++n) {
    data::ReadRecord(list, n);
    if (!KeysOwed(list.Record)) continue;
    if (name_keys[n] != 1) return "record " + std::to_string(n) + " has " + std::to_string(name_keys[n]) + " name keys";
    if (number_keys[n] != 1) {
      return "record " + std::to_string(n) + " has " + std::to_string(number_keys[n]) + " number keys";
    }
  }
  return "";
}

}  // namespace

std::string CheckListFiles(host::Dos& dos, std::string_view list_file, IndexesTaken taken) {
  data::AddressList list(dos);
  if (dos.OpenFile(list_file, 2, 0, list.ListHandle) != 0) return "cannot open " + std::string(list_file);
  const int32_t length = dos.FileLength(list.ListHandle);
  // The length is checked before any index work, and the handle is closed on this early return.
  if (length % data::kRecordLength != 0) {
    dos.CloseFile(list.ListHandle);
    return "length " + std::to_string(length) + " is off the record grid";
  }
  const std::string base = BaseNameOf(list_file);
  const index::ListFileNames files = index::FileNamesOf(base);
  index::OpenResult opened;
  opened.outcome = index::OpenOutcome::kOpened;
  int status = 0;
  // With kAsLeft and both index files present, nothing is opened: opened stays kOpened and status
  // stays 0, so the files are checked exactly as the run left them.
  if (taken == IndexesTaken::kOpened || dos.FileExists(files.names) == 0 || dos.FileExists(files.numbers) == 0) {
    index::ListIndexes indexes;
    // The open may rebuild the indexes. Closing them at once makes CheckIndexFile read them from
    // disk, and the close status is kept for the check below.
    opened = index::OpenListIndexes(list, indexes, base, index::RebuildScreen{});
    index::CloseListIndexes(indexes, status);
  }
  std::string problem;
  if (opened.outcome != index::OpenOutcome::kOpened && opened.outcome != index::OpenOutcome::kRebuilt) {
    problem = "the indexes did not open (" + std::string(opened.tag) + ")";
  } else if (status != 0) {
    problem = "closing the indexes gave status " + std::to_string(status);
  } else {
    const index::IndexCheck names =
        index::CheckIndexFile(dos, files.names, index::kNameKeyLength, index::kNameKeyOrder, true);
    const index::IndexCheck numbers =
        index::CheckIndexFile(dos, files.numbers, index::kNumberKeyLength, index::kNumberKeyOrder, true);
    if (!names.ok) {
      problem = "name index: " + names.problem;
    } else if (!numbers.ok) {
      problem = "number index: " + numbers.problem;
    } else {
      problem = CheckKeys(list, names, numbers);
    }
  }
  // The grid check is repeated only after a rebuild, since the first one ran before it.
  if (problem.empty() && opened.outcome == index::OpenOutcome::kRebuilt) {
    if (dos.FileLength(list.ListHandle) % data::kRecordLength != 0) {
      problem = "the rebuild left the file off the record grid";
    }
  }
  dos.CloseFile(list.ListHandle);
  return problem;
}

}  // namespace zant::robustness

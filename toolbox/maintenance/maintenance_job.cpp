#include "toolbox/maintenance/maintenance_job.h"

#include <algorithm>
#include <vector>

#include "data/address_record.h"
#include "data/list_names.h"
#include "host/open_handle.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/record_appender.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/blockio/record_source.h"
#include "toolbox/blockio/temp_index.h"

namespace zant::toolbox {
namespace {

template <typename F, typename... Args>
void Tell(const F& callback, Args... args) {
  if (callback) callback(args...);
}

using host::OpenHandle;

// Every record that passes goes into the index; a duplicate key is refused
// there and so left out. Status 0, or the failure that stops the job.
CleanOutcome ScanAndIndex(host::Dos& dos, host::Handle input, RecordBlock& block, TempIndex& index,
                          const CleanProgress& progress, CleanResult& result) {
  bool index_failed = false;
  const int read_status = ScanBlocks(dos, input, 1, block, [&](int32_t number, std::span<const uint8_t> bytes) {
    result.read = number;
    Tell(progress.checked, number);
    const data::AddressRecord record = data::DecodeRecord(bytes);
    // A header is replaced by the fresh one, never counted as removed.
    const bool header = data::IsHeaderRecord(record);
    if (!MaintenanceScreen(record)) {
      if (data::IsErasedRecord(record)) {
        ++result.erased;
      } else if (!header) {
        ++result.damaged;
      }
      return true;
    }
    const int status = index.Insert(DuplicateKey(record, NamePart::kTrailingTrimmed), static_cast<uint32_t>(number));
    if (status != 0 && status != index::kIndexDuplicate) {
      index_failed = true;
      return false;
    }
    if (status == index::kIndexDuplicate && !header) ++result.duplicates;
    ++result.passed;
    return true;
  });
  if (read_status != 0) return CleanOutcome::kReadFailed;
  if (index_failed) return CleanOutcome::kIndexFailed;
  return CleanOutcome::kDone;
}

// Header, then the surviving records in key order.
CleanOutcome WriteCleaned(host::Dos& dos, host::Handle input, host::Handle output, TempIndex& index,
                          const CleanProgress& progress, CleanResult& result) {
  const JobMemory memory = ShareJobMemory(dos.FileLength(input));
  RecordSource source;
  if (source.Open(dos, input, memory.held_file) != 0) return CleanOutcome::kReadFailed;
  // The key order first; the index's memory then goes to the output walk.
  std::vector<uint32_t> order;
  if (index.TakeOrder(order) != 0) return CleanOutcome::kIndexFailed;
  index.Close();
  RecordAppender appender(dos, output);
  const data::RecordBytes header = ToolboxHeader();
  if (appender.Append(header) != 0) return CleanOutcome::kWriteFailed;
  int32_t fetched = 0;
  const RecordSource::Visits visits = source.FetchEach(order, memory.walk_window, [&](std::span<uint8_t> slot) {
    Tell(progress.written, ++fetched);
    if (data::IsHeaderRecord(data::DecodeRecord(slot))) return 0;
    if (appender.Append(slot) != 0) return 1;
    ++result.written;
    return 0;
  });
  if (visits.fetch != 0) return CleanOutcome::kReadFailed;
  if (visits.answer != 0 || appender.Flush() != 0) return CleanOutcome::kWriteFailed;
  // The cleaned list must be on the disk before it takes the list's name.
  if (dos.CommitFile(output) != 0) return CleanOutcome::kWriteFailed;
  return CleanOutcome::kDone;
}

// NAME.OLD := the list as it is. The new name is made aside (a copy where
// the disk has no second names) and then takes NAME.OLD's place, so that an
// older NAME.OLD stays whole until this one is complete.
int KeepAsOld(host::Dos& dos, const std::string& list_name, const std::string& old_name) {
  const std::string aside = WithExtension(list_name, data::kSuccessorExtension);
  dos.DeleteFile(aside);
  if (dos.LinkFile(list_name, aside) != 0) return data::CopyOver(dos, list_name, old_name);
  const int status = dos.ReplaceFile(aside, old_name);
  // Left when NAME.OLD already was a name of the list.
  dos.DeleteFile(aside);
  return status;
}

}  // namespace

CleanResult CleanAddressFile(host::Dos& dos, RecordBlock& block, const std::string& list_name,
                             const CleanProgress& progress, data::ListLock* held) {
  CleanResult result;
  data::ListLock own_lock(dos);
  if (held == nullptr) {
    // A list that cannot be locked is not cleaned: it could not be replaced.
    if (const int locked = own_lock.Lock(list_name); locked != 0) {
      result.outcome = locked == host::kDosLockViolation ? CleanOutcome::kInUse : CleanOutcome::kCannotOpen;
      return result;
    }
  }
  data::ListLock& lock = held != nullptr ? *held : own_lock;
  const std::string old_name = WithExtension(list_name, ".OLD");
  const std::string tmp_name = WithExtension(list_name, ".TMP");

  OpenHandle input(dos);
  if (dos.OpenFile(list_name, 2, 0, input.get()) != 0) {
    result.outcome = CleanOutcome::kCannotOpen;
    return result;
  }
  result.total = RecordCountOfFile(dos, input.get());
  Tell(progress.started, result.total);

  TempIndex index(dos, list_name);
  if (index.Open(ShareJobMemory(dos.FileLength(input.get())).index_cache,
                 static_cast<size_t>(std::max(0, result.total))) != 0) {
    result.outcome = CleanOutcome::kIndexFailed;
    return result;
  }
  result.outcome = ScanAndIndex(dos, input.get(), block, index, progress, result);
  if (result.outcome != CleanOutcome::kDone) return result;
  Tell(progress.sorting, result.passed);

  OpenHandle output(dos);
  dos.DeleteFile(tmp_name);  // a leftover, or a link that must not be written through
  if (dos.CreateNewFile(tmp_name, 0, output.get()) != 0) {
    output.get() = -1;
    result.outcome = CleanOutcome::kWriteFailed;
    return result;
  }
  result.outcome = WriteCleaned(dos, input.get(), output.get(), index, progress, result);
  input.Close();
  output.Close();
  index.Close();
  if (result.outcome != CleanOutcome::kDone) {
    dos.DeleteFile(tmp_name);
    return result;
  }

  // The list keeps its name throughout: NAME.OLD becomes a second name for
  // it before the cleaned list takes the name over, locked.
  if (KeepAsOld(dos, list_name, old_name) != 0) {
    dos.DeleteFile(tmp_name);
    result.outcome = CleanOutcome::kRenameFailed;
    return result;
  }
  if (lock.ReplaceWith(tmp_name) != 0) {
    dos.DeleteFile(tmp_name);
    result.outcome = CleanOutcome::kRenameFailed;
  }
  return result;
}

}  // namespace zant::toolbox

/*
 * Merges two address lists into a third in three steps that must run in order on one MergeJob.
 * RoughMerge appends every record of both inputs to a rough file; RemoveBadRecords screens each
 * record and enters the passing ones in a duplicate index keyed on trimmed names; WriteOutput
 * writes a fresh header and then the indexed records in key order with new ids. The rough file's
 * handle and the index's open flag are shared by the steps, and the destructor closes both and
 * deletes the rough and index files. MergeFiles locks both inputs, claims the output, runs the
 * steps on the output's successor name and installs it only when all of them succeeded.
 */
#include "toolbox/merge/merge_job.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/address_record.h"
#include "data/list_lock.h"
#include "data/list_names.h"
#include "toolbox/blockio/input_lock.h"
#include "toolbox/blockio/output_list.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/record_appender.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/blockio/record_source.h"

namespace zant::toolbox {
namespace {

MergeStep Failed(MergeFailure failure, int status) { return MergeStep{failure, status}; }

// Stores the id least significant byte first in the slot's first four bytes, so 1001 (0x3E9)
// becomes E9 03 00 00.
void PutId(std::span<uint8_t> slot, int32_t id) {
  const auto value = static_cast<uint32_t>(id);
  for (size_t i = 0; i < 4; ++i) slot[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::string RoughMergeName(std::string_view output) {
  return data::ListFamilyFile(data::ListBaseName(output), data::kRoughMergeExtension);
}

MergeJob::MergeJob(host::Dos& dos, RecordBlock& block, std::string first, std::string second, std::string output)
    : dos_(dos), block_(block), first_(std::move(first)), second_(std::move(second)), output_(std::move(output)),
      rough_name_(RoughMergeName(output_)), index_(dos, output_) {}

// The rough and index files are removed whether the steps succeeded or not.
MergeJob::~MergeJob() {
  block_.Resize(1);
  if (index_open_) index_.Close();
  CloseFiles();
  dos_.DeleteFile(rough_name_);
  // An index whose opening failed half-way is not open, yet its file exists.
  dos_.DeleteFile(index_.name());
}

// Setting temp_ back to -1 lets the destructor call this after an earlier call without closing the
// handle twice.
void MergeJob::CloseFiles() {
  if (temp_ != -1) dos_.CloseFile(temp_);
  temp_ = -1;
}

MergeStep MergeJob::AppendRecordsOf(std::string_view input, int32_t first) {
  host::Handle in = -1;
  if (const int status = dos_.OpenFile(input, 0, 0, in); status != 0) return Failed(MergeFailure::kOpen, status);
  // Records go out a block at a time, as they came in.
  RecordAppender rough(dos_, temp_);
  int written = 0;
  // The scan stops at the first append that fails, so a write failure is reported ahead of the
  // read status it cut short.
  const int read = ScanBlocks(dos_, in, first, block_, [&](int32_t, std::span<const uint8_t> record) {
    written = rough.Append(record);
    return written == 0;
  });
  dos_.CloseFile(in);
  if (written != 0) return Failed(MergeFailure::kWrite, written);
  if (read != 0) return Failed(MergeFailure::kRead, read);
  // Flush writes what the appender still holds; the step succeeds only once that is written too.
  if (written = rough.Flush(); written != 0) return Failed(MergeFailure::kWrite, written);
  return {};
}

MergeStep MergeJob::RoughMerge(int32_t& total) {
  total = 0;
  // Each input is compared with both the output and the rough name, so neither is created or
  // deleted over an input.
  if (dos_.SameFile(output_, first_) || dos_.SameFile(output_, second_) || dos_.SameFile(rough_name_, first_) ||
      dos_.SameFile(rough_name_, second_)) {
    return Failed(MergeFailure::kSameFile, 0);
  }
  // A leftover, or a link to some other file, must not be written through.
  dos_.DeleteFile(rough_name_);
  if (const int status = dos_.CreateNewFile(rough_name_, 0, temp_); status != 0) {
    temp_ = -1;
    return Failed(MergeFailure::kCreateTemp, status);
  }
  MergeStep step = AppendRecordsOf(first_, 1);
  if (step.ok()) step = AppendRecordsOf(second_, 2);
  // total is set from the rough file even when appending the second input failed.
  total = RecordCountOfFile(dos_, temp_);
  return step;
}

MergeStep MergeJob::RemoveBadRecords(const std::function<void(int32_t)>& on_record,
                                     const std::function<void(int32_t)>& on_duplicate) {
  // Needs the rough file that RoughMerge left open; called without it, the step fails as kOpen.
  if (temp_ == -1) return Failed(MergeFailure::kOpen, 0);
  const auto records = static_cast<size_t>(std::max(0, RecordCountOfFile(dos_, temp_)));
  // The index has room for every rough record and uses the index_cache share of the memory
  // ShareJobMemory sets by the rough file's length.
  const int status = index_.Open(ShareJobMemory(dos_.FileLength(temp_)).index_cache, records);
  if (status != 0) return Failed(MergeFailure::kIndex, status);
  // From here WriteOutput or the destructor must close the index.
  index_open_ = true;
  MergeStep step;
  const int read = ScanBlocks(dos_, temp_, 1, block_, [&](int32_t n, std::span<const uint8_t> slot) {
    if (on_record) on_record(n);
    const data::AddressRecord record = data::DecodeRecord(slot);
    // A record that fails MergeScreen is skipped without a count, and the scan goes on.
    if (!MergeScreen(record)) return true;
    const int inserted = index_.Insert(DuplicateKey(record, NamePart::kBothTrimmed), static_cast<uint32_t>(n));
    // The first record with a key keeps its place; a later one is only reported and is not written
    // out.
    if (inserted == index::kIndexDuplicate) {
      if (on_duplicate) on_duplicate(n);
    } else if (inserted != 0) {
      // Leaving the record out would lose an address without a word.
      step = Failed(MergeFailure::kIndex, inserted);
      return false;
    }
    return true;
  });
  if (step.ok() && read != 0) step = Failed(MergeFailure::kRead, read);
  return step;
}

MergeStep MergeJob::WriteOutput(const std::function<void(int32_t)>& on_written, int32_t& total) {
  total = 0;
  if (temp_ == -1 || !index_open_) return Failed(MergeFailure::kOpen, 0);
  const JobMemory memory = ShareJobMemory(dos_.FileLength(temp_));
  RecordSource rough;
  if (const int status = rough.Open(dos_, temp_, memory.held_file); status != 0) {
    return Failed(MergeFailure::kRead, status);
  }
  // The key order first; the index's memory then goes to the output walk.
  std::vector<uint32_t> order;
  if (const int walked = index_.TakeOrder(order); walked != 0) return Failed(MergeFailure::kIndex, walked);
  index_.Close();
  index_open_ = false;
  host::Handle out = -1;
  // output_ is the successor name MergeFiles got from OutputList, so the list itself is not
  // written here.
  if (const int status = dos_.CreateFile(output_, 0, out); status != 0) {
    return Failed(MergeFailure::kCreateOutput, status);
  }
  MergeStep step;
  RecordAppender appender(dos_, out);
  const data::RecordBytes header = ToolboxHeader();
  if (const int status = appender.Append(header); status != 0) step = Failed(MergeFailure::kWrite, status);
  // next_id starts one below kFirstNewId and is raised before use, so the first record written
  // gets kFirstNewId.
  int32_t next_id = kFirstNewId - 1;
  int32_t written = 0;
  if (step.ok()) {
    // Each rough record in index order is fetched and handed over; a lambda status shows up in
    // visits.answer and a read status in visits.fetch.
    const RecordSource::Visits visits = rough.FetchEach(order, memory.walk_window, [&](std::span<uint8_t> slot) {
      PutId(slot, ++next_id);
      if (const int status = appender.Append(slot); status != 0) return status;
      ++written;
      if (on_written) on_written(written);
      return 0;
    });
    if (visits.fetch != 0) step = Failed(MergeFailure::kRead, visits.fetch);
    // When both are set, the write failure is the one reported.
    if (visits.answer != 0) step = Failed(MergeFailure::kWrite, visits.answer);
  }
  if (step.ok()) {
    if (const int status = appender.Flush(); status != 0) step = Failed(MergeFailure::kWrite, status);
  }
  // The count is of the whole output file, header included.
  if (step.ok()) total = RecordCountOfFile(dos_, out);
  dos_.CloseFile(out);
  // A failed output is deleted, so there is nothing left for Install to put in place.
  if (!step.ok()) dos_.DeleteFile(output_);
  return step;
}

MergeStep MergeFiles(host::Dos& dos, RecordBlock& block, std::string_view first, std::string_view second,
                     std::string_view output) {
  // An output that is an input would be locked twice, and replaced.
  if (dos.SameFile(output, first) || dos.SameFile(output, second)) return Failed(MergeFailure::kSameFile, 0);
  data::ListLock first_lock(dos), second_lock(dos);
  int status = LockToRead(first_lock, first);
  if (status == 0) status = LockToRead(second_lock, second, &first_lock);
  if (status != 0) {
    // A lock violation becomes kInUse; any other status is an open failure.
    return Failed(status == host::kDosLockViolation ? MergeFailure::kInUse : MergeFailure::kOpen, status);
  }
  OutputList out(dos);
  if (status = out.Claim(output); status != 0) {
    return Failed(status == host::kDosLockViolation ? MergeFailure::kInUse : MergeFailure::kCreateOutput, status);
  }
  MergeStep step;
  {
    MergeJob job(dos, block, std::string(first), std::string(second), out.successor());
    int32_t total = 0;
    step = job.RoughMerge(total);
    if (step.ok()) step = job.RemoveBadRecords({}, {});
    if (step.ok()) step = job.WriteOutput({}, total);
  }
  // The new list takes the output's name only after all three steps succeeded.
  if (step.ok() && (status = out.Install()) != 0) step = Failed(MergeFailure::kWrite, status);
  return step;
}

}  // namespace zant::toolbox

// The file work of a merge, in the three phases the screens show between:
// the rough merge (the records of the first input, then those of the
// second without its header, each a whole record), the screening of
// deleted, corrupt and duplicate records into the duplicate index, and the
// output written in key order with new ID numbers from 1001. The inputs are
// only ever read. Both working files belong to the output's family, whose
// lock the caller holds, and are deleted when the job ends, however it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/blockio/temp_index.h"

namespace zant::toolbox {

// The rough merge of the job whose output is `output`.
std::string RoughMergeName(std::string_view output);
inline constexpr int32_t kFirstNewId = 1001;

enum class MergeFailure {
  kNone,
  kSameFile,     // the output names an input
  kCreateTemp,   // the rough merge could not be created
  kOpen,         // an input could not be opened
  kRead,
  kWrite,
  kIndex,        // the duplicate index failed
  kCreateOutput,
  kInUse,        // another program or job holds one of the lists
};

struct MergeStep {
  MergeFailure failure = MergeFailure::kNone;
  int status = 0;
  bool ok() const { return failure == MergeFailure::kNone; }
};

class MergeJob {
 public:
  // `output` is a file of the family of a list whose lock the caller holds
  // (the output itself or its successor).
  MergeJob(host::Dos& dos, RecordBlock& block, std::string first, std::string second, std::string output);
  ~MergeJob();  // closes everything and deletes the working files
  MergeJob(const MergeJob&) = delete;
  MergeJob& operator=(const MergeJob&) = delete;

  // Rough merge := records of the first input + records 2.. of the second,
  // each 264 bytes (a cut last record zero-filled), so that neither input
  // loses a record or lends bytes to another. `total` is its record count,
  // header included.
  MergeStep RoughMerge(int32_t& total);

  // Screens every record of the rough merge (MergeScreen) and keys the survivors.
  // `on_record` sees each record number, `on_duplicate` each duplicate.
  MergeStep RemoveBadRecords(const std::function<void(int32_t)>& on_record,
                             const std::function<void(int32_t)>& on_duplicate);

  // Creates the output: ToolboxHeader, then the survivors in key order with
  // IdNumber 1001, 1002, ... `on_written` sees the count written so far.
  // On failure the incomplete output is deleted. `total` is the output's
  // record count, header included.
  MergeStep WriteOutput(const std::function<void(int32_t)>& on_written, int32_t& total);

 private:
  void CloseFiles();
  // Appends records `first`.. of `input` to the rough merge.
  MergeStep AppendRecordsOf(std::string_view input, int32_t first);

  host::Dos& dos_;
  RecordBlock& block_;
  std::string first_, second_, output_, rough_name_;
  host::Handle temp_ = -1;
  TempIndex index_;
  bool index_open_ = false;
};

// The whole job without screens, under the locks of all three lists: the
// three phases in order into the output's successor, which then takes the
// output's place, so the output is replaced whole or not at all.
MergeStep MergeFiles(host::Dos& dos, RecordBlock& block, std::string_view first, std::string_view second,
                     std::string_view output);

}  // namespace zant::toolbox

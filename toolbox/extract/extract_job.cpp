/*
 * Copies the records of an input list whose screened value lies in a range into a new list that
 * starts with a fresh header. WriteExtraction does the file work alone: it opens the input,
 * creates the target, appends the header, scans the records through a RecordAppender, flushes,
 * closes both files, and deletes the target on any failure. ExtractToFile wraps it with the
 * input's read lock and the output's claim. It writes into the output's successor and installs
 * that successor only after a clean write, keeping the copy count when installation fails.
 */
#include "toolbox/extract/extract_job.h"

#include "data/address_record.h"
#include "data/list_lock.h"
#include "toolbox/blockio/input_lock.h"
#include "toolbox/blockio/output_list.h"
#include "toolbox/blockio/file_io.h"
#include "toolbox/blockio/record_appender.h"
#include "toolbox/blockio/record_rules.h"

namespace zant::toolbox {

ExtractResult WriteExtraction(host::Dos& dos, RecordBlock& block, std::string_view input, std::string_view output,
                              const ScreeningRange& range) {
  ExtractResult result;
  // Refused before any handle is opened, so nothing needs closing on this path.
  if (dos.SameFile(input, output)) {
    result.failure = ExtractFailure::kSameFile;
    return result;
  }
  host::Handle in = -1;
  if (const int status = dos.OpenFile(input, 0, 0, in); status != 0) {
    result.failure = ExtractFailure::kOpenInput;
    result.status = status;
    return result;
  }
  host::Handle out = -1;
  if (const int status = dos.CreateFile(output, 0, out); status != 0) {
    dos.CloseFile(in);
    result.failure = ExtractFailure::kCreateOutput;
    result.status = status;
    return result;
  }
  RecordAppender appender(dos, out);
  const data::RecordBytes header = ToolboxHeader();
  int write_status = appender.Append(header);
  // The scan runs only after the header is written; read_status stays 0 when it never runs.
  int read_status = 0;
  if (write_status == 0) {
    // From record 1, leaving out headers: a list that lost its header
    // holds an address there.
    read_status = ScanBlocks(dos, in, 1, block, [&](int32_t, std::span<const uint8_t> bytes) {
      const data::AddressRecord record = data::DecodeRecord(bytes);
      if (data::IsHeaderRecord(record) || !InRange(range, record)) return true;
      write_status = appender.Append(bytes);
      // Returning false stops the scan; copied counts only records the appender took.
      if (write_status != 0) return false;
      ++result.copied;
      return true;
    });
  }
  if (write_status == 0 && read_status == 0) write_status = appender.Flush();
  dos.CloseFile(out);
  dos.CloseFile(in);
  // Both files are closed before the partial output is deleted, and a write failure is reported
  // ahead of a read failure when both occur.
  if (write_status != 0 || read_status != 0) {
    result.failure = write_status != 0 ? ExtractFailure::kWrite : ExtractFailure::kRead;
    result.status = write_status != 0 ? write_status : read_status;
    dos.DeleteFile(output);
  }
  return result;
}

namespace {

ExtractResult Failed(ExtractFailure failure, int status) {
  ExtractResult result;
  result.failure = failure;
  result.status = status;
  return result;
}

}  // namespace

ExtractResult ExtractToFile(host::Dos& dos, RecordBlock& block, std::string_view input, std::string_view output,
                            const ScreeningRange& range) {
  // An output that is the input would be locked twice, and replaced.
  if (dos.SameFile(input, output)) return Failed(ExtractFailure::kSameFile, 0);
  data::ListLock input_lock(dos);
  if (const int status = LockToRead(input_lock, input); status != 0) {
    return Failed(status == host::kDosLockViolation ? ExtractFailure::kInUse : ExtractFailure::kOpenInput, status);
  }
  OutputList out(dos);
  if (const int status = out.Claim(output); status != 0) {
    return Failed(status == host::kDosLockViolation ? ExtractFailure::kInUse : ExtractFailure::kCreateOutput,
                  status);
  }
  ExtractResult result = WriteExtraction(dos, block, input, out.successor(), range);
  if (result.failure == ExtractFailure::kNone) {
    if (const int status = out.Install(); status != 0) {
      // The count survives an install failure so the caller still sees how many records were
      // written.
      const int32_t copied = result.copied;
      result = Failed(ExtractFailure::kWrite, status);
      result.copied = copied;
    }
  }
  return result;
}

}  // namespace zant::toolbox

#include "toolbox/blockio/file_io.h"

#include <algorithm>
#include <string>

#include "data/address_file.h"
#include "data/list_names.h"
#include "toolbox/blockio/output_list.h"

namespace zant::toolbox {

int32_t RecordCountOfFile(host::Dos& dos, host::Handle handle) {
  return data::RecordCountOfLength(dos.FileLength(handle));
}

namespace {

// Records a read of `got` bytes from record `first` on holds: its whole
// ones, and a cut one when the file's count says it is a record.
int32_t RecordsRead(host::Dos& dos, host::Handle handle, int32_t first, uint32_t got) {
  const auto whole = static_cast<int32_t>(got / data::kRecordLength);
  if (got % data::kRecordLength == 0) return whole;
  const int32_t cut = first + whole;
  return cut <= RecordCountOfFile(dos, handle) ? whole + 1 : whole;
}

}  // namespace

int ScanBlocks(host::Dos& dos, host::Handle handle, int32_t first, RecordBlock& block,
               const RecordVisitor& visit) {
  dos.SeekToRecord(handle, data::kRecordLength, first);
  int32_t processed = first - 1;
  block.Resize(kBlockRecords);
  int result = 0;
  for (bool going = true; going;) {
    uint32_t got = 0;
    int status = 0;
    dos.ReadBlock(handle, block.Bytes().data(), kBlockBytes, got, status);
    if (status > 0) {
      result = status;
      break;
    }
    // A read that brings nothing ends the scan, whatever the count says:
    // an empty or shrinking file would otherwise keep it going for ever.
    if (got == 0) break;
    // A short read leaves the rest of the block as the previous read left
    // it; a cut last record must not carry another record's bytes.
    std::fill(block.Bytes().begin() + got, block.Bytes().end(), uint8_t{0});
    const int32_t records = RecordsRead(dos, handle, processed + 1, got);
    for (int32_t i = 1; i <= records; ++i) {
      ++processed;
      if (!visit(processed, block.Slot(i))) {
        going = false;
        break;
      }
    }
    if (going && processed >= RecordCountOfFile(dos, handle)) break;
  }
  block.Resize(1);
  return result;
}

int ReadRecordAt(host::Dos& dos, host::Handle handle, int32_t n, std::span<uint8_t> slot) {
  dos.SeekTo(handle, data::RecordPosition(n));
  uint32_t got = 0;
  int status = 0;
  dos.ReadBlock(handle, slot.data(), data::kRecordLength, got, status);
  if (status > 0) return status;
  std::fill(slot.begin() + got, slot.begin() + data::kRecordLength, uint8_t{0});
  return RecordsRead(dos, handle, n, got) == 1 ? 0 : kNoSuchRecord;
}

namespace {

int WriteSlot(host::Dos& dos, host::Handle handle, std::span<const uint8_t> slot) {
  uint32_t put = 0;
  int status = 0;
  dos.WriteBlock(handle, slot.data(), data::kRecordLength, put, status);
  if (status > 0) return status;
  return put == data::kRecordLength ? 0 : -1;
}

}  // namespace

int WriteRecordAt(host::Dos& dos, host::Handle handle, int32_t n, std::span<const uint8_t> slot) {
  dos.SeekTo(handle, data::RecordPosition(n));
  return WriteSlot(dos, handle, slot);
}

int AppendRecord(host::Dos& dos, host::Handle handle, std::span<const uint8_t> slot) {
  dos.SeekToEnd(handle);
  return WriteSlot(dos, handle, slot);
}

std::string WithExtension(std::string_view list_file, std::string_view extension) {
  return data::ListFamilyFile(data::ListBaseName(list_file), extension);
}

int CopyReplacing(host::Dos& dos, std::string_view source, std::string_view target) {
  OutputList output(dos);
  if (const int status = output.Claim(target); status != 0) return status;
  return output.CopyIn(source);
}

}  // namespace zant::toolbox

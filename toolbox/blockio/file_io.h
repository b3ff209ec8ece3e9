// Record-level access to address files for the toolbox jobs: block scans,
// single-record reads and appends. Every routine reports a status (0 = fine)
// so a job can refuse to replace a list with a damaged copy.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "host/dos.h"
#include "toolbox/blockio/record_block.h"

namespace zant::toolbox {

// A list whose length is off the 264-byte grid (a record cut short by a
// crash or a full disk) still holds RecordCount records: the last may be
// cut, and reads as its own bytes followed by zeros. Every read below keeps
// to this, so no job loses the cut record or joins it to another.

// Records in the open file (header included): length / 264, halves to even.
int32_t RecordCountOfFile(host::Dos& dos, host::Handle handle);

// Called for each record of a scan with its number in the file. Return false
// to stop the scan early.
using RecordVisitor = std::function<bool(int32_t number, std::span<const uint8_t> record)>;

// Block scan from record `first` (1 = from the header, 2 = skip it), 120
// records per read. Ends when every record is seen or a read gives nothing.
// The block is left at one slot. Status: 0, or the failed read's status.
// Visitors see whole 264-byte records, a cut last one zero-filled.
int ScanBlocks(host::Dos& dos, host::Handle handle, int32_t first, RecordBlock& block,
               const RecordVisitor& visit);

inline constexpr int kNoSuchRecord = -1;

// Reads record n into `slot` (264 bytes; a cut record zero-filled).
// Status 0 when the file holds record n; kNoSuchRecord past its last
// record; else the read's DOS status.
int ReadRecordAt(host::Dos& dos, host::Handle handle, int32_t n, std::span<uint8_t> slot);
// Writes `slot` over record n. Status 0, -1 for a short write, else DOS status.
int WriteRecordAt(host::Dos& dos, host::Handle handle, int32_t n, std::span<const uint8_t> slot);
// Appends `slot` at the end of the output. Status as WriteRecordAt.
int AppendRecord(host::Dos& dos, host::Handle handle, std::span<const uint8_t> slot);

// Replaces `target` by a copy of `source` so that a failure at any point
// leaves `target` as it was: the copy is made as the target's successor and
// only then takes the target's name, under the target's lock (a target
// another program holds gives 33). Status 0 or non-zero. The copy keeps the
// source's date and time.
int CopyReplacing(host::Dos& dos, std::string_view source, std::string_view target);

// A file of the family of the list `list_file` ("ADDRESS.LST", ".OLD" gives
// "ADDRESS.OLD"), by the list naming rule.
std::string WithExtension(std::string_view list_file, std::string_view extension);

}  // namespace zant::toolbox

// Record-level access to the open address file (".LST"): record n sits at
// bytes (n-1)*264 .. n*264-1, record 1 is the header. The shared state of
// record maintenance (record buffer, RecordNumber, ListHandle, Status,
// FieldText) lives in AddressList, handed to every routine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/address_record.h"
#include "host/dos.h"

namespace zant::data {

inline constexpr host::Handle kNoHandle = -1;

// Status of an append refused for lack of space (the DOS "disk full" code).
inline constexpr int kStatusDiskFull = 39;
// Status of a record number that has no place in the file (below 1): the
// DOS "seek error" code. Nothing is read or written then.
inline constexpr int kStatusSeekError = 25;
// WriteRecord's status when the record reached the file but committing it
// to disk failed: the record is written, only not confirmed.
inline constexpr int kStatusNotCommitted = -2;
inline bool RecordWritten(int status) { return status == 0 || status == kStatusNotCommitted; }
// Bytes that must be free before a record is appended.
inline constexpr int32_t kAppendFreeBytes = 1000;
// What the caller's screen shows (WarningTone, then AlertBox centred on
// row kNoDiskSpaceRow) when WriteRecord answers kStatusDiskFull.
inline constexpr std::string_view kNoDiskSpaceMessage = "NO DISK SPACE - DISK FULL - RECORD NOT SAVED:";
inline constexpr int kNoDiskSpaceRow = 10;

// The 20 texts of one record, indexed 1 to 20 (slot 0 unused).
using FieldTexts = std::array<std::string, 21>;

struct AddressList {
  explicit AddressList(host::Dos& services) : dos(services) {}

  host::Dos& dos;
  host::Handle ListHandle = kNoHandle;
  // Drive letter of the working file ("" = current drive), for free-space
  // checks.
  std::string FileDrive;
  AddressRecord Record;  // the record buffer
  int32_t RecordNumber = 0;
  int Status = 0;
  FieldTexts FieldText;
};

// 1-based byte position of record n: n*264-263.
int32_t RecordPosition(int32_t n);
// File length / 264, a half rounding to the even neighbour.
int32_t RecordCountOfLength(int64_t length);
int32_t RecordCount(AddressList& list);

// An address: a record neither the header nor erased nor all zero bytes
// (what a file extended with zeros holds).
bool IsAddress(const AddressRecord& record);

// True when some record of the file is an address, a cut last record
// counting with the bytes it has and one that cannot be read counting as
// one. A file without a header may still hold addresses, and must not be
// taken for an empty list. Reads every record: meant for the smallest
// files. The buffer and Status are kept.
bool HoldsAnAddress(AddressList& list);

// Clears the buffer and reads record n over it; Status holds the outcome
// (a short read leaves the rest of the buffer zero).
void ReadRecord(AddressList& list, int32_t n);

// Whether a write is committed to disk at once, or left to a later write's
// commit (one commit then covers both).
enum class Commit { kNow, kLater };

// Writes the buffer as record n. Beyond the last record it appends as
// record RecordCount + 1 (whatever n was; any bytes of a cut record past the
// counted ones are overwritten), but only with kAppendFreeBytes free:
// otherwise nothing is written and Status is kStatusDiskFull. An append
// that fails part-way is cut off again (TakeBackAppend). With Commit::kNow
// the file is committed to disk; a failed commit gives kStatusNotCommitted.
// Returns Status.
int WriteRecord(AddressList& list, int32_t n, Commit commit = Commit::kNow);
// Commits what was written to the file: 0, or kStatusNotCommitted.
int CommitList(AddressList& list);

// Takes back record n, appended to a file that was old_length bytes long:
// the file is cut back to that length, or to the record's start when that
// lies before it, so that no fragment of the record stays to be counted as
// one. Returns the DOS status of the cut.
int TakeBackAppend(AddressList& list, int32_t n, int32_t old_length);

// ReadRecord(n), then FieldText from the buffer.
void RecordToTexts(AddressList& list, int32_t n);
// Clears the buffer and fills it from FieldText (which it normalises in
// place: texts 2 and 3 become key texts, the number texts lose their
// punctuation).
void TextsToRecord(AddressList& list);

// The record the texts make, as TextsToRecord fills the buffer; the texts
// are left as they are.
AddressRecord RecordOfTexts(const FieldTexts& texts);

// The texts of a record, as RecordToTexts makes them.
FieldTexts TextsOfRecord(const AddressRecord& record);
// The same into existing texts.
void FillTexts(const AddressRecord& record, FieldTexts& texts);
// The phone text: digits with a "-" after the third when longer than three;
// empty for 0.
std::string PhoneText(int32_t phone);

}  // namespace zant::data

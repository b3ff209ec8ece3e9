/*
 * Reads and writes the fixed-length records of the open list through the Dos services, placing
 * record n by byte offset, and converts between a record and the 21-slot text array the screens
 * edit. ReadRecord and WriteRecord work on list.Record and leave their outcome in list.Status,
 * while RecordToTexts and TextsToRecord pair that buffer with list.FieldText. An append first
 * checks free space, then lands on the record grid after the last counted record, and is cut back
 * if the write fails. Numbers parsed from text are clamped to the field's range rather than
 * wrapped.
 */
#include "data/address_file.h"

#include <algorithm>
#include <limits>

#include "data/dates.h"
#include "data/record_field.h"
#include "host/rounding.h"

namespace zant::data {
namespace {

// Clamps to the range of Int, so Saturated<int16_t>(40000) gives 32767 and
// Saturated<int32_t>(-5000000000) gives the int32 minimum.
template <typename Int>
Int Saturated(int64_t value) {
  return static_cast<Int>(std::clamp<int64_t>(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

// Zero becomes empty text, so an unset area code or phone shows blank.
std::string NumberText(int64_t value) { return value == 0 ? std::string() : std::to_string(value); }

}  // namespace

// For n = 1 this is 1 and for n = 2 it is 265; the 64-bit product keeps a huge n from overflowing
// before the clamp.
int32_t RecordPosition(int32_t n) {
  const int64_t position = int64_t{n} * kRecordLength - (kRecordLength - 1);
  return Saturated<int32_t>(position);
}

// With 264-byte records, 660 bytes (2.5 records) gives 2, 700 bytes (about 2.65) gives 3, and 792
// gives 3, so a fragment longer than half a record counts as a record.
int32_t RecordCountOfLength(int64_t length) {
  return Saturated<int32_t>(host::HalfToEven(length, int64_t{kRecordLength}));
}

int32_t RecordCount(AddressList& list) { return RecordCountOfLength(list.dos.FileLength(list.ListHandle)); }

// A number below 1 resets the buffer and reports a seek error without touching the file; otherwise
// the read starts at the 0-based offset RecordPosition(n) - 1.
void ReadRecord(AddressList& list, int32_t n) {
  if (n < 1) {
    list.Record = AddressRecord{};
    list.Status = kStatusSeekError;
    return;
  }
  // Zero-filled first, so whatever a short read leaves unfilled decodes as zero.
  RecordBytes bytes{};
  uint32_t done = 0;
  int status = 0;
  list.dos.ReadBlockAt(list.ListHandle, RecordPosition(n) - 1, bytes.data(), kRecordLength, done, status);
  list.Record = DecodeRecord(bytes);
  list.Status = status;
}

// The record is encoded again to find the all-zero image that a zero-extended region of the file
// decodes to, which the live-record test alone would let through.
bool IsAddress(const AddressRecord& record) {
  if (!IsLiveRecord(record)) return false;
  const RecordBytes bytes = EncodeRecord(record);
  return std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
}

bool HoldsAnAddress(AddressList& list) {
  const AddressRecord kept = list.Record;
  const int kept_status = list.Status;
  bool found = false;
  const int32_t count = RecordCount(list);
  // Starts at record 1 and stops at the first hit; a read whose Status is above 0 counts as a hit.
  for (int32_t n = 1; n <= count && !found; ++n) {
    ReadRecord(list, n);
    found = list.Status > 0 || IsAddress(list.Record);
  }
  list.Record = kept;
  list.Status = kept_status;
  return found;
}

// Example: old_length 600 (two records plus 72 bytes) and n = 3 give record_start 528, so the file
// is cut to 528 and the stray fragment goes too; a start past old_length is clamped to old_length.
int TakeBackAppend(AddressList& list, int32_t n, int32_t old_length) {
  const int64_t record_start = (int64_t{n} - 1) * kRecordLength;
  const auto length = static_cast<int32_t>(std::clamp<int64_t>(record_start, 0, old_length));
  return list.dos.TruncateFile(list.ListHandle, length);
}

int CommitList(AddressList& list) { return list.dos.CommitFile(list.ListHandle) == 0 ? 0 : kStatusNotCommitted; }

int WriteRecord(AddressList& list, int32_t n, Commit commit) {
  // The length before writing decides both whether this is an append and where a failed append is
  // cut back to.
  const int32_t old_length = list.dos.FileLength(list.ListHandle);
  const int32_t count = RecordCountOfLength(old_length);
  const bool append = n > count;
  if (append) {
    // Only appends are checked for space; rewriting an existing record does not grow the file.
    if (list.dos.DiskFreeBytes(list.FileDrive) < kAppendFreeBytes) {
      list.Status = kStatusDiskFull;
      return list.Status;
    }
    // After the last counted record rather than at the end of the file: a
    // file cut inside a record would otherwise shift the new record off the
    // record grid, and it would read back as garbage.
    n = count + 1;
  }
  if (n < 1 || list.dos.SeekTo(list.ListHandle, RecordPosition(n)) < 0) {
    // Writing at the old position would overwrite some other record.
    list.Status = kStatusSeekError;
    return list.Status;
  }
  const RecordBytes bytes = EncodeRecord(list.Record);
  uint32_t done = 0;
  int status = 0;
  list.dos.WriteBlock(list.ListHandle, bytes.data(), kRecordLength, done, status);
  if (status != 0) {
    // A torn record at the end would read back as a record cut short.
    if (append) TakeBackAppend(list, n, old_length);
    list.Status = status;
    return status;
  }
  // Zero here also when the commit is left to a later write with Commit::kLater.
  list.Status = 0;
  if (commit == Commit::kNow && list.dos.CommitFile(list.ListHandle) != 0) list.Status = kStatusNotCommitted;
  return list.Status;
}

// 5551234 gives "555-1234", 123 gives "123" and 0 gives an empty text.
std::string PhoneText(int32_t phone) {
  std::string text = NumberText(phone);
  if (text.size() > 3) text.insert(3, "-");
  return text;
}

namespace {

// Trims spaces at both ends; a text of only spaces gives an empty view.
std::string_view WithoutSpaces(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

template <size_t N>
void SetTrimmed(std::string& text, const TextField<N>& field) {
  // All N characters of the field are read, padding included, before trimming.
  text.assign(WithoutSpaces(std::string_view(field.data(), N)));
}

}  // namespace

void FillTexts(const AddressRecord& r, FieldTexts& t) {
  // Assigned in place: the strings keep their room from record to record.
  t[0].clear();
  t[kFieldId].assign(WithoutSpaces(std::to_string(r.IdNumber)));
  t[kFieldEntryDate].assign(WithoutSpaces(KeyToDate(r.EntryDate)));
  t[kFieldLastMailDate].assign(WithoutSpaces(KeyToDate(r.LastMailDate)));
  SetTrimmed(t[kFieldLastName], r.LastName);
  SetTrimmed(t[kFieldFirstName], r.FirstName);
  SetTrimmed(t[kFieldAttention], r.Attention);
  SetTrimmed(t[kFieldStreet], r.Street);
  SetTrimmed(t[kFieldCity], r.City);
  SetTrimmed(t[kFieldState], r.State);
  SetTrimmed(t[kFieldZipCode], r.ZipCode);
  SetTrimmed(t[kFieldCountry], r.Country);
  t[kFieldAreaCode1].assign(NumberText(r.AreaCode1));
  t[kFieldPhone1].assign(PhoneText(r.Phone1));
  SetTrimmed(t[kFieldExtension1], r.Extension1);
  t[kFieldAreaCode2].assign(NumberText(r.AreaCode2));
  t[kFieldPhone2].assign(PhoneText(r.Phone2));
  SetTrimmed(t[kFieldExtension2], r.Extension2);
  SetTrimmed(t[kFieldComment], r.Comment);
  t[kFieldLabelCount].assign(std::to_string(r.LabelCount));
  // Any slots after the label count are cleared, as slot 0 is, so no text from a previous record
  // is left behind.
  for (size_t i = kFieldLabelCount + 1; i < t.size(); ++i) t[i].clear();
}

FieldTexts TextsOfRecord(const AddressRecord& r) {
  FieldTexts t;
  FillTexts(r, t);
  return t;
}

void RecordToTexts(AddressList& list, int32_t n) {
  ReadRecord(list, n);
  FillTexts(list.Record, list.FieldText);
}

namespace {

// The record of the texts, which become what the record stores: trailing
// blanks gone, dates as key texts, the phone texts without punctuation, an
// empty number "0".
AddressRecord NormaliseIntoRecord(FieldTexts& t) {
  // Only trailing spaces go; leading spaces stay in the stored texts.
  for (auto& text : t) text = TrimTrailingSpaces(text);
  for (Field date : {kFieldEntryDate, kFieldLastMailDate})
    if (t[date].empty()) t[date] = kNoDate;
  const int32_t entry_date = DateKey(t[kFieldEntryDate]);
  const int32_t last_mail_date = DateKey(t[kFieldLastMailDate]);
  for (Field i : {kFieldAreaCode1, kFieldPhone1, kFieldAreaCode2, kFieldPhone2}) {
    if (i == kFieldPhone1 || i == kFieldPhone2)
      std::erase_if(t[i], [](char c) { return std::string_view("()/\\-. ").find(c) != std::string_view::npos; });
    // An empty number text becomes "0", so the stored number is 0.
    if (t[i].empty()) t[i] = "0";
  }

  AddressRecord r;
  // The leading number of the ID text, clamped to int32.
  r.IdNumber = Saturated<int32_t>(LeadingNumber(t[kFieldId]));
  r.EntryDate = entry_date;
  r.LastMailDate = last_mail_date;
  SetText(r.LastName, t[kFieldLastName]);
  SetText(r.FirstName, t[kFieldFirstName]);
  SetText(r.Attention, t[kFieldAttention]);
  SetText(r.Street, t[kFieldStreet]);
  SetText(r.City, t[kFieldCity]);
  SetText(r.State, t[kFieldState]);
  SetText(r.ZipCode, t[kFieldZipCode]);
  SetText(r.Country, t[kFieldCountry]);
  r.AreaCode1 = Saturated<int16_t>(LeadingNumber(t[kFieldAreaCode1]));
  r.Phone1 = Saturated<int32_t>(LeadingNumber(t[kFieldPhone1]));
  SetText(r.Extension1, t[kFieldExtension1]);
  r.AreaCode2 = Saturated<int16_t>(LeadingNumber(t[kFieldAreaCode2]));
  r.Phone2 = Saturated<int32_t>(LeadingNumber(t[kFieldPhone2]));
  SetText(r.Extension2, t[kFieldExtension2]);
  SetText(r.Comment, t[kFieldComment]);
  r.LabelCount = Saturated<int16_t>(LeadingNumber(t[kFieldLabelCount]));
  return r;
}

}  // namespace

AddressRecord RecordOfTexts(const FieldTexts& texts) {
  // Works on a copy, so the caller's texts keep their untrimmed, punctuated form.
  FieldTexts normalised = texts;
  return NormaliseIntoRecord(normalised);
}

// Unlike RecordOfTexts, this normalises list.FieldText in place.
void TextsToRecord(AddressList& list) { list.Record = NormaliseIntoRecord(list.FieldText); }

}  // namespace zant::data

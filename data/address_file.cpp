#include "data/address_file.h"

#include <algorithm>
#include <limits>

#include "data/dates.h"
#include "data/record_field.h"
#include "host/rounding.h"

namespace zant::data {
namespace {

template <typename Int>
Int Saturated(int64_t value) {
  return static_cast<Int>(std::clamp<int64_t>(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

std::string NumberText(int64_t value) { return value == 0 ? std::string() : std::to_string(value); }

}  // namespace

int32_t RecordPosition(int32_t n) {
  const int64_t position = int64_t{n} * kRecordLength - (kRecordLength - 1);
  return Saturated<int32_t>(position);
}

int32_t RecordCountOfLength(int64_t length) {
  return Saturated<int32_t>(host::HalfToEven(length, int64_t{kRecordLength}));
}

int32_t RecordCount(AddressList& list) { return RecordCountOfLength(list.dos.FileLength(list.ListHandle)); }

void ReadRecord(AddressList& list, int32_t n) {
  RecordBytes bytes{};
  // A failed seek would read whatever lies at the old position.
  if (n < 1 || list.dos.SeekTo(list.ListHandle, RecordPosition(n)) < 0) {
    list.Record = AddressRecord{};
    list.Status = kStatusSeekError;
    return;
  }
  uint32_t done = 0;
  int status = 0;
  list.dos.ReadBlock(list.ListHandle, bytes.data(), kRecordLength, done, status);
  list.Record = DecodeRecord(bytes);
  list.Status = status;
}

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
  for (int32_t n = 1; n <= count && !found; ++n) {
    ReadRecord(list, n);
    found = list.Status > 0 || IsAddress(list.Record);
  }
  list.Record = kept;
  list.Status = kept_status;
  return found;
}

int TakeBackAppend(AddressList& list, int32_t n, int32_t old_length) {
  const int64_t record_start = (int64_t{n} - 1) * kRecordLength;
  const auto length = static_cast<int32_t>(std::clamp<int64_t>(record_start, 0, old_length));
  return list.dos.TruncateFile(list.ListHandle, length);
}

int CommitList(AddressList& list) { return list.dos.CommitFile(list.ListHandle) == 0 ? 0 : kStatusNotCommitted; }

int WriteRecord(AddressList& list, int32_t n, Commit commit) {
  const int32_t old_length = list.dos.FileLength(list.ListHandle);
  const int32_t count = RecordCountOfLength(old_length);
  const bool append = n > count;
  if (append) {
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
  list.Status = 0;
  if (commit == Commit::kNow && list.dos.CommitFile(list.ListHandle) != 0) list.Status = kStatusNotCommitted;
  return list.Status;
}

std::string PhoneText(int32_t phone) {
  std::string text = NumberText(phone);
  if (text.size() > 3) text.insert(3, "-");
  return text;
}

FieldTexts TextsOfRecord(const AddressRecord& r) {
  FieldTexts t;
  t[kFieldId] = std::to_string(r.IdNumber);
  t[kFieldEntryDate] = KeyToDate(r.EntryDate);
  t[kFieldLastMailDate] = KeyToDate(r.LastMailDate);
  t[kFieldLastName] = FieldBytes(r.LastName);
  t[kFieldFirstName] = FieldBytes(r.FirstName);
  t[kFieldAttention] = FieldBytes(r.Attention);
  t[kFieldStreet] = FieldBytes(r.Street);
  t[kFieldCity] = FieldBytes(r.City);
  t[kFieldState] = FieldBytes(r.State);
  t[kFieldZipCode] = FieldBytes(r.ZipCode);
  t[kFieldCountry] = FieldBytes(r.Country);
  t[kFieldAreaCode1] = NumberText(r.AreaCode1);
  t[kFieldPhone1] = PhoneText(r.Phone1);
  t[kFieldExtension1] = FieldBytes(r.Extension1);
  t[kFieldAreaCode2] = NumberText(r.AreaCode2);
  t[kFieldPhone2] = PhoneText(r.Phone2);
  t[kFieldExtension2] = FieldBytes(r.Extension2);
  t[kFieldComment] = FieldBytes(r.Comment);
  t[kFieldLabelCount] = std::to_string(r.LabelCount);
  for (auto& text : t) text = TrimSpaces(text);
  return t;
}

void RecordToTexts(AddressList& list, int32_t n) {
  ReadRecord(list, n);
  list.FieldText = TextsOfRecord(list.Record);
}

namespace {

// The record of the texts, which become what the record stores: trailing
// blanks gone, dates as key texts, the phone texts without punctuation, an
// empty number "0".
AddressRecord NormaliseIntoRecord(FieldTexts& t) {
  for (auto& text : t) text = TrimTrailingSpaces(text);
  for (Field date : {kFieldEntryDate, kFieldLastMailDate})
    if (t[date].empty()) t[date] = kNoDate;
  const int32_t entry_date = DateKey(t[kFieldEntryDate]);
  const int32_t last_mail_date = DateKey(t[kFieldLastMailDate]);
  for (Field i : {kFieldAreaCode1, kFieldPhone1, kFieldAreaCode2, kFieldPhone2}) {
    if (i == kFieldPhone1 || i == kFieldPhone2)
      std::erase_if(t[i], [](char c) { return std::string_view("()/\\-. ").find(c) != std::string_view::npos; });
    if (t[i].empty()) t[i] = "0";
  }

  AddressRecord r;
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
  FieldTexts normalised = texts;
  return NormaliseIntoRecord(normalised);
}

void TextsToRecord(AddressList& list) { list.Record = NormaliseIntoRecord(list.FieldText); }

}  // namespace zant::data

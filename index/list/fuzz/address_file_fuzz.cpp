// Arbitrary bytes as a list's address file, and optionally its two index
// files, all in memory, opened as the program opens a working list and then
// walked by name and number, each record read into its texts. Must never
// crash or hang; indexes it rebuilt must pass the integrity check, and the
// rebuild may renumber records and rewrite the header but never change or
// drop a record's texts.
//
// Input: byte 0 flags (1: write ".NAM", 2: write ".NUM", 4: give the three
// files one stamp so the indexes are trusted), bytes 1-2 and 3-4 the
// lengths of the ".LST" and ".NAM" parts (little-endian, cut to what is
// there), then the parts; the rest is the ".NUM" part.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "data/address_file.h"
#include "host/dos.h"
#include "host/dos/dos_file_bytes.h"
#include "index/btree/integrity.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"

namespace {

using zant::host::Dos;

// The whole records of an address file, each with its ID cleared, as the
// rebuild may give a record a fresh one.
std::vector<zant::data::AddressRecord> RecordsOf(std::string_view bytes) {
  std::vector<zant::data::AddressRecord> records;
  records.reserve(bytes.size() / zant::data::kRecordLength);
  for (size_t at = 0; at + zant::data::kRecordLength <= bytes.size(); at += zant::data::kRecordLength) {
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    records.push_back(zant::data::DecodeRecord(std::span<const uint8_t>(image, zant::data::kRecordLength)));
    records.back().IdNumber = 0;
  }
  return records;
}

void CopyStamp(Dos& dos, const char* from, const char* to) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  dos.FileDate(from, month, day, year);
  dos.FileTime(from, hour, minute, second);
  dos.SetFileDateTime(to, month, day, year, hour, minute, second);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "list fault: %s\n", what.c_str());
  __builtin_trap();
}

std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

size_t TakeLength(const uint8_t* data, size_t at, size_t size) {
  if (at + 2 > size) return 0;
  return static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zant;
  if (size < 5) return 0;
  const uint8_t flags = data[0];
  size_t at = 5;
  const size_t list_length = std::min(TakeLength(data, 1, size), size - at);
  const uint8_t* list_part = data + at;
  at += list_length;
  const size_t names_length = std::min(TakeLength(data, 3, size), size - at);
  const uint8_t* names_part = data + at;
  at += names_length;

  Dos dos(host::FileSpace::kMemory);
  host::WriteDosFile(dos, "FUZZ.LST", Bytes(list_part, list_length));
  if (flags & 1) host::WriteDosFile(dos, "FUZZ.NAM", Bytes(names_part, names_length));
  if (flags & 2) host::WriteDosFile(dos, "FUZZ.NUM", Bytes(data + at, size - at));
  if (flags & 4) {
    CopyStamp(dos, "FUZZ.LST", "FUZZ.NAM");
    CopyStamp(dos, "FUZZ.LST", "FUZZ.NUM");
  } else {
    // Stamps that cannot match: the indexes are rebuilt.
    for (const char* name : {"FUZZ.NAM", "FUZZ.NUM"}) {
      int month = 1;
      dos.SetFileDateTime(name, month, 1, 1990, 0, 0, 0);
    }
  }
  data::AddressList list(dos);
  if (dos.OpenFile("FUZZ.LST", 2, 0, list.ListHandle) != 0) return 0;
  index::ListIndexes indexes;
  const index::OpenResult opened = index::OpenListIndexes(list, indexes, "FUZZ", index::RebuildScreen{});
  if (opened.outcome == index::OpenOutcome::kOpened || opened.outcome == index::OpenOutcome::kRebuilt) {
    const int32_t count = data::RecordCount(list);
    // Every step moves to another key; more steps than the file has records
    // plus the header would mean the walk does not end.
    const int32_t limit = 2 * std::max(count, 1) + 64;
    std::string key(static_cast<size_t>(index::kNameKeyLength), '\0');
    list.RecordNumber = 0;
    int32_t steps = 0;
    for (; steps < limit; ++steps) {
      index::NextName(list, indexes, key);
      if (list.Status != 0) break;
      data::RecordToTexts(list, list.RecordNumber);
      indexes.NameKey = key;
      index::FindName(list, indexes);
    }
    if (steps == limit && opened.outcome == index::OpenOutcome::kRebuilt) Fail("the name walk does not end");
    for (int32_t back = 0; back < limit && list.Status == 0; ++back) {
      index::PreviousName(list, indexes, key);
      if (list.Status != 0) break;
      data::RecordToTexts(list, list.RecordNumber);
    }
    for (int32_t id = -2; id < 8; ++id) index::FindNumber(list, indexes, index::NumberKey(id));
    if (count > 1) {
      data::ReadRecord(list, count);
      index::FindNumber(list, indexes, index::NumberKey(list.Record.IdNumber));
    }
  }
  int status = 0;
  index::CloseListIndexes(indexes, status);
  dos.CloseFile(list.ListHandle);
  if (opened.outcome != index::OpenOutcome::kRebuilt) return 0;
  for (const auto& [file, length, order] : {std::tuple{"FUZZ.NAM", index::kNameKeyLength, index::kNameKeyOrder},
                                            std::tuple{"FUZZ.NUM", index::kNumberKeyLength, index::kNumberKeyOrder}}) {
    const index::IndexCheck check = index::CheckIndexFile(dos, file, length, order);
    if (!check.ok) Fail(std::string(file) + " as rebuilt: " + check.problem);
  }
  const std::vector<data::AddressRecord> before = RecordsOf(Bytes(list_part, list_length));
  const std::vector<data::AddressRecord> after = RecordsOf(host::ReadDosFile(dos, "FUZZ.LST").value_or(""));
  if (after.size() < before.size()) Fail("the rebuild dropped records");
  for (size_t n = 1; n < before.size(); ++n) {
    if (!(after[n] == before[n])) Fail("the rebuild changed record " + std::to_string(n + 1));
  }
  return 0;
}

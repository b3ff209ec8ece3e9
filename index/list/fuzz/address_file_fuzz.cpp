// Arbitrary bytes as a list's address file, and optionally its two index
// files, opened as the program opens a working list and then walked by name
// and number, each record read into its texts. Must never crash or hang.
//
// Input: byte 0 flags (1: write ".NAM", 2: write ".NUM", 4: give the three
// files one stamp so the indexes are trusted), bytes 1-2 and 3-4 the
// lengths of the ".LST" and ".NAM" parts (little-endian, cut to what is
// there), then the parts; the rest is the ".NUM" part.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/address_file.h"
#include "host/dos.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDirectory() {
  static const fs::path dir = [] {
    fs::path made = fs::temp_directory_path() / ("zant_list_fuzz_" + std::to_string(getpid()));
    fs::create_directories(made);
    return made;
  }();
  return dir;
}

void WritePart(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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

  const fs::path base = WorkDirectory() / "FUZZ";
  const fs::path lst = base.string() + ".LST", nam = base.string() + ".NAM", num = base.string() + ".NUM";
  std::error_code ignored;
  fs::remove(nam, ignored);
  fs::remove(num, ignored);
  WritePart(lst, list_part, list_length);
  if (flags & 1) WritePart(nam, names_part, names_length);
  if (flags & 2) WritePart(num, data + at, size - at);
  if (flags & 4) {
    const auto stamp = fs::last_write_time(lst, ignored);
    fs::last_write_time(nam, stamp, ignored);
    fs::last_write_time(num, stamp, ignored);
  }

  static host::Dos dos;
  data::AddressList list(dos);
  if (dos.OpenFile(lst.string(), 2, 0, list.ListHandle) != 0) return 0;
  index::ListIndexes indexes;
  const index::OpenResult opened = index::OpenListIndexes(list, indexes, base.string(), index::RebuildScreen{});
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
  return 0;
}

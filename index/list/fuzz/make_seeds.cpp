// Writes seeds for the list target: small lists (live, erased, duplicate
// IDs and names) with and without their indexes, in the target's input
// layout. Run: index_list_fuzz_seeds <corpus directory>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "host/dos/dos_file_bytes.h"
#include "index/list/list_indexes.h"

namespace {

using namespace zant;

// Records 2.. of the list: every `erase`-th erased, IDs repeating after
// `ids` (0: never).
void MakeList(host::Dos& dos, int records, int erase, int ids) {
  // Slot 1 takes a header made from `records`, the same field the rebuild later fills with the
  // highest ID it found.
  data::AddressList list(dos);
  if (dos.CreateFile("SEED.LST", 0, list.ListHandle) != 0) return;
  list.Record = data::MakeHeaderRecord(records, data::kNoDateNumber);
  data::WriteRecord(list, 1);
  for (int i = 1; i <= records; ++i) {
    // An erased record is not given an ID, date or name: the condition on the next line is the
    // negation of this one.
    list.Record = erase > 0 && i % erase == 0 ? data::MakeErasedRecord(i) : data::AddressRecord{};
    if (erase == 0 || i % erase != 0) {
      // With ids 2 (shape taken_ids, record 4 erased), records 1, 2, 3, 5 and 6 get IDs 2, 1, 2, 2
      // and 1, so the rebuild meets IDs that are already taken.
      list.Record.IdNumber = ids > 0 ? 1 + i % ids : i;
      list.Record.EntryDate = 20250101;
      // Names repeat every four records (SMITH1, JONES2, SMITH3, JONES0), so lists longer than
      // four hold duplicate names.
      data::SetText(list.Record.LastName, (i % 2 ? "SMITH" : "JONES") + std::to_string(i % 4));
      data::SetText(list.Record.FirstName, "ANN");
    }
    // Record i goes in slot i + 1 because slot 1 holds the header.
    data::WriteRecord(list, i + 1);
  }
  dos.CloseFile(list.ListHandle);
}

void BuildIndexes(host::Dos& dos) {
  data::AddressList list(dos);
  if (dos.OpenFile("SEED.LST", 2, 0, list.ListHandle) != 0) return;
  index::ListIndexes indexes;
  // The indexes do not exist yet, so opening rebuilds them. This can rewrite the header and
  // renumber records in SEED.LST.
  index::OpenListIndexes(list, indexes, "SEED", index::RebuildScreen{});
  int status = 0;
  index::CloseListIndexes(indexes, status);
  dos.CloseFile(list.ListHandle);
}

// Flags, the ".LST" and ".NAM" lengths (little-endian), then the parts.
std::string Seed(uint8_t flags, const std::string& lst, const std::string& nam, const std::string& num) {
  // A 300-byte list gives the length bytes 2C 01. The ".NUM" part has no length and runs to the
  // end.
  std::string seed(1, static_cast<char>(flags));
  for (size_t length : {lst.size(), nam.size()}) {
    seed += static_cast<char>(length & 0xff);
    seed += static_cast<char>(length >> 8);
  }
  return seed + lst + nam + num;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Shape {
    const char* name;
    int records, erase, ids;
  } shapes[] = {{"three", 3, 0, 0}, {"erased", 8, 3, 0}, {"taken_ids", 6, 4, 2}, {"header_only", 0, 0, 0}};
  for (const Shape& shape : shapes) {
    // Each shape gets its own in-memory file space, so no files carry over from one shape to the
    // next.
    host::Dos dos(host::FileSpace::kMemory);
    MakeList(dos, shape.records, shape.erase, shape.ids);
    const std::string lst = host::ReadDosFile(dos, "SEED.LST").value_or("");
    BuildIndexes(dos);
    const std::string nam = host::ReadDosFile(dos, "SEED.NAM").value_or("");
    const std::string num = host::ReadDosFile(dos, "SEED.NUM").value_or("");
    // SEED.LST is read again because the rebuild may have changed its header and IDs.
    const std::string rebuilt = host::ReadDosFile(dos, "SEED.LST").value_or("");
    for (const auto& [suffix, seed] :
         {std::pair{"", Seed(0, lst, "", "")}, std::pair{"_indexed", Seed(7, rebuilt, nam, num)}}) {
      std::ofstream out(dir / (std::string(shape.name) + suffix), std::ios::binary | std::ios::trunc);
      out << seed;
    }
  }
  return 0;
}

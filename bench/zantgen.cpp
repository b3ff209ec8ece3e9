// zantgen: writes a valid address file (".LST") of generated, realistic
// addresses for benchmarks and trials.
//
//   zantgen OUT.LST COUNT [--seed N] [--erased PERCENT] [--names FILE]
//
// Record 1 is the header (highest ID = COUNT); records 2..COUNT+1 carry IDs
// 1..COUNT. --erased turns about PERCENT % of them into erased slots.
// --names also writes one line per live record, "NAMEPART<TAB>RECORD<TAB>ID",
// for loading the same names into another database.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/name_pool.h"
#include "data/address_record.h"
#include "data/dates.h"
#include "host/ascii_case.h"

namespace {

using zant::data::AddressRecord;
using zant::data::SetText;
using zant::data::kNoDateNumber;

// Defaults to seed 1, so runs without --seed repeat the same file; a count of 0 writes only the
// header, and an empty names path writes no names file.
struct Options {
  std::string out;
  int64_t count = 0;
  uint64_t seed = 1;
  int erased_percent = 0;
  std::string names;
};

// Succeeds only when the whole text is one integer that fits int64: "12x", "" and an out-of-range
// value all fail, and from_chars rejects a leading '+' or blank.
bool ParseNumber(std::string_view text, int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& o) {
  if (argc < 3) return false;
  o.out = argv[1];
  // Counts from 0 to 8,000,000 keep every ID and record number within int32.
  if (!ParseNumber(argv[2], o.count) || o.count < 0 || o.count > 8000000) return false;
  // Flags come in pairs, flag then value; an unknown flag or a bad value ends parsing with
  // failure.
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    int64_t value = 0;
    if (flag == "--names") {
      o.names = argv[i + 1];
    } else if (flag == "--seed" && ParseNumber(argv[i + 1], value)) {
      o.seed = static_cast<uint64_t>(value);
    } else if (flag == "--erased" && ParseNumber(argv[i + 1], value) && value >= 0 && value <= 100) {
      o.erased_percent = static_cast<int>(value);
    } else {
      return false;
    }
  }
  // A valid line is OUT, COUNT and whole pairs, so argc is odd: 5 (seed flag and value) passes,
  // while 4 skips the loop and is refused here.
  return argc % 2 == 1;
}

template <typename Pool>
const auto& Pick(std::mt19937_64& rng, const Pool& pool) {
  // A modulo pick, so the same rng state always yields the same entry.
  return pool[rng() % pool.size()];
}

// Builds a YYYYMMDD number; days stop at 28 so every month is valid without a calendar, e.g. 1990,
// 7, 15 gives 19900715.
int32_t RandomDate(std::mt19937_64& rng, int first_year, int last_year) {
  const auto year = static_cast<int32_t>(first_year + static_cast<int>(rng() % static_cast<uint64_t>(last_year - first_year + 1)));
  const auto month = static_cast<int32_t>(1 + rng() % 12);
  const auto day = static_cast<int32_t>(1 + rng() % 28);
  return year * 10000 + month * 100 + day;
}

// Each field takes its random draws in a fixed sequence, so a given seed and option set reproduce
// the same records.
AddressRecord MakePerson(std::mt19937_64& rng, int32_t id) {
  AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = RandomDate(rng, 1988, 2004);
  // One record in three has no last-mail date.
  r.LastMailDate = rng() % 3 == 0 ? kNoDateNumber : RandomDate(rng, 2000, 2004);
  SetText(r.LastName, Pick(rng, zant::bench::kLastNames));
  SetText(r.FirstName, Pick(rng, zant::bench::kFirstNames));
  // Blank text fields hold blanks, as the program saves them.
  SetText(r.Attention, rng() % 10 == 0 ? "Attn: Accounts Payable" : "");
  const auto& place = Pick(rng, zant::bench::kCities);
  SetText(r.Street, std::to_string(1 + rng() % 9999) + " " + std::string(Pick(rng, zant::bench::kStreets)));
  SetText(r.City, place.city);
  SetText(r.State, place.state);
  SetText(r.ZipCode, place.zip);
  SetText(r.Country, "");
  r.AreaCode1 = static_cast<int16_t>(place.area);
  // A seven-digit number from 2000000 to 9999998, so it never starts with 0 or 1.
  r.Phone1 = static_cast<int32_t>(2000000 + rng() % 7999999);
  // One record in eight gets an extension from 0 to 998.
  SetText(r.Extension1, rng() % 8 == 0 ? std::to_string(rng() % 999) : "");
  // One record in four gets a second phone in the same area code.
  if (rng() % 4 == 0) {
    r.AreaCode2 = static_cast<int16_t>(place.area);
    r.Phone2 = static_cast<int32_t>(2000000 + rng() % 7999999);
  }
  SetText(r.Extension2, "");
  SetText(r.Comment, Pick(rng, zant::bench::kComments));
  // Label counts from 0 to 19.
  r.LabelCount = static_cast<int16_t>(rng() % 20);
  return r;
}

// The name part of a list's name key: last + first name without trailing
// spaces, at most 30 characters, upper-cased.
std::string NamePart(const AddressRecord& r) {
  // Last and first names are joined with no separator, so "Smith" and "Mary" give "SMITHMARY"; the
  // cut to 30 comes before upper-casing.
  std::string name = zant::data::TrimTrailingSpaces(zant::data::FieldBytes(r.LastName)) +
                     zant::data::TrimTrailingSpaces(zant::data::FieldBytes(r.FirstName));
  if (name.size() > 30) name.resize(30);
  zant::host::AsciiUpperInPlace(name);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::cerr << "usage: zantgen OUT.LST COUNT [--seed N] [--erased PERCENT] [--names FILE]\n";
    return 2;
  }
  // Binary, so the encoded record bytes reach the file unchanged.
  std::ofstream out(o.out, std::ios::binary | std::ios::trunc);
  std::ofstream names;
  if (!o.names.empty()) names.open(o.names, std::ios::trunc);
  if (!out || (!o.names.empty() && !names)) {
    std::cerr << "zantgen: cannot create output files\n";
    return 1;
  }
  std::mt19937_64 rng(o.seed);
  std::vector<char> block;
  block.reserve(1 << 20);
  auto put = [&](const AddressRecord& r) {
    const auto bytes = zant::data::EncodeRecord(r);
    block.insert(block.end(), bytes.begin(), bytes.end());
    // Flushes once another record might no longer fit under 1 MiB, keeping the buffer within the
    // size reserved for it.
    if (block.size() >= (1 << 20) - zant::data::kRecordLength) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  };
  // Record 1 is the header, giving COUNT as the highest ID and no date.
  put(zant::data::MakeHeaderRecord(static_cast<int32_t>(o.count), kNoDateNumber));
  for (int64_t i = 1; i <= o.count; ++i) {
    const auto id = static_cast<int32_t>(i);
    // A draw is taken only when erasing is on, so the same seed gives different addresses with and
    // without --erased.
    if (o.erased_percent > 0 && static_cast<int>(rng() % 100) < o.erased_percent) {
      put(zant::data::MakeErasedRecord(id));
      continue;
    }
    const AddressRecord person = MakePerson(rng, id);
    put(person);
    // Record number i + 1 because record 1 is the header; erased slots get no name line.
    if (names) names << NamePart(person) << '\t' << (i + 1) << '\t' << id << '\n';
  }
  // Writes whatever the last partial block holds.
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out.close();
  // Stream errors are checked after close for the list and after a flush for the names file, so
  // failed buffered writes are caught too.
  if (!out || (names.is_open() && !names.flush())) {
    std::cerr << "zantgen: write failed\n";
    return 1;
  }
  return 0;
}

/*
 * Turns DOS directory matches into fixed 34-char display lines, and a chosen line back into a file
 * name. BuildPickList splits the pattern text into words and runs FindFirst/FindNext for each. It
 * formats each hit with PickLine, stores it in slots 1, 2, ..., then sorts on columns 3-10, where
 * the base name sits. PickedName later strips the blanks from the drive and name columns.
 */
#include "files/picker/pick_list.h"

#include <string>

#include "data/address_record.h"
#include "data/dates.h"
#include "files/picker/pick_file.h"
#include "files/picker/sort_fixed_records.h"

namespace zant::files {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;
constexpr size_t kDosNameLength = 12;
constexpr int kSortFirstCol = 3;
constexpr int kSortLastCol = 10;

std::string PaddedTo(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// The size as number text with a sign blank, right-aligned in 8 positions
// of which the first is dropped: 7 wide up to 9,999,999, wider beyond.
std::string SizeText(uint32_t size) {
  // For example, 1234 gives " 1234", padded to "    1234" and cut to "   1234". 12345678 gives "
  // 12345678", not padded, which becomes 8 wide.
  std::string text = " " + std::to_string(size);
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text.substr(1);
}

}  // namespace

std::optional<std::string> PickLine(std::string_view drive, std::string_view found_name, uint32_t size, int month,
                                    int day, int year) {
  const std::string name = data::TrimSpaces(found_name);
  // Empty names, names over 12 chars and names with inner blanks cannot fill the 8.3 columns.
  if (name.empty() || name.size() > kDosNameLength || name.find(' ') != std::string::npos) return std::nullopt;
  std::string base, extension;
  const size_t dot = name.find('.');
  // With no dot, or a leading dot, the whole name is the base and the extension stays empty. The
  // line then shows "README.   ".
  if (dot == std::string::npos || dot == 0) {
    base = name;
  } else {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
  // A second dot in the extension is rejected, as are parts too long for 8 or 3 columns.
  if (base.size() > kBaseLength || extension.size() > kExtensionLength || extension.find('.') != std::string::npos) {
    return std::nullopt;
  }
  std::string date(8, ' ');
  data::FormatDate(month, day, year, date);

  std::string line = PaddedTo(std::string(drive), 2);
  // 12 columns, for example "NAME    .LST".
  line += PaddedTo(base, kBaseLength) + "." + PaddedTo(extension, kExtensionLength);
  line += SizeText(size);
  line += "   " + date + "  ";
  // The parts add up to 2+12+7+3+8+2 = 34. A size wider than 7 makes 35, and resize drops the last
  // trailing blank.
  return PaddedTo(std::move(line), kPickLineLength);
}

std::string PickedName(std::string_view line) {
  std::string name;
  // The first 14 columns are the drive and the name: "C:NAME    .LST" gives "C:NAME.LST".
  for (const char c : line.substr(0, 14)) {
    if (c != ' ') name += c;
  }
  return name;
}

std::vector<std::string> PatternWords(std::string_view patterns) {
  if (patterns.empty()) return {"*.*"};
  // A run of blanks separates two words; leading or trailing blanks give
  // empty words, which find nothing.
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t blank = patterns.find(' ', start);
    if (blank == std::string_view::npos) {
      words.emplace_back(patterns.substr(start));
      return words;
    }
    words.emplace_back(patterns.substr(start, blank - start));
    // For example, "A  B " gives "A", then "B", then an empty word for the trailing blank.
    start = patterns.find_first_not_of(' ', blank);
    if (start == std::string_view::npos) {
      words.emplace_back();
      return words;
    }
  }
}

std::string PatternDrive(std::string_view word) {
  const size_t colon = word.find(':');
  // A colon at position 0 has no drive letter before it.
  if (colon == std::string_view::npos || colon < 1) return "  ";
  // The colon and the char before it: "C:" from "C:*.TXT".
  return std::string(word.substr(colon - 1, 2));
}

size_t BuildPickList(host::Dos& dos, std::string_view patterns, int attribute, kit::SlotStore& lines) {
  size_t count = 0;
  for (const std::string& word : PatternWords(patterns)) {
    // Empty words from stray blanks are skipped, not searched.
    if (word.empty()) continue;
    const std::string drive = PatternDrive(word);
    for (int status = dos.FindFirst(word, attribute); status == host::kDosOk; status = dos.FindNext()) {
      std::string name(kDosNameLength, ' ');
      int length = 0;
      dos.FoundName(name, length);
      // A host name longer than 12 would be cut to another name.
      if (dos.FoundFullName().size() > kDosNameLength) continue;
      int month = 0, day = 0, year = 0;
      dos.FoundDate(month, day, year);
      const std::optional<std::string> line =
          PickLine(drive, std::string_view(name).substr(0, static_cast<size_t>(length)), dos.FoundSize(), month, day, year);
      if (!line) continue;
      // The pre-increment stores lines in slots from 1, matching the 1-based indexes of PickView
      // and DrawRows.
      lines.CopyToFar(++count, *line);
    }
  }
  // Only the count lines just stored are sorted.
  SortFixedRecords(lines, kPickLineLength, kSortFirstCol, kSortLastCol, count);
  return count;
}

}  // namespace zant::files

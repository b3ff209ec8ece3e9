// The picker's list: one 34-character line per matching file, in a slot
// store, sorted on the base name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "kit/console.h"

namespace zant::files {

// The line of one file: drive (2), name as "BASENAME.EXT" (12), size (7),
// 3 blanks, date "MM/DD/YY", 2 blanks. Nothing when the name cannot be
// shown in the 8.3 form: picking its cut-down line would name another,
// missing file.
std::optional<std::string> PickLine(std::string_view drive, std::string_view found_name, uint32_t size, int month,
                                    int day, int year);

// Columns 1-14 of a line with every blank removed: "C:NAME.LST", "README.".
std::string PickedName(std::string_view line);

// The blank-separated words of a pattern text ("" gives "*.*").
std::vector<std::string> PatternWords(std::string_view patterns);

// "C:" for a word with a drive, else two blanks.
std::string PatternDrive(std::string_view word);

// Appends the lines of every match of every pattern, then sorts them.
// Returns the number of lines.
size_t BuildPickList(host::Dos& dos, std::string_view patterns, int attribute, kit::SlotStore& lines);

}  // namespace zant::files

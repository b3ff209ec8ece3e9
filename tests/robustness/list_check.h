// What must hold of a list's files whatever a run did to them: the address
// file on the record grid, and indexes that open, pass the B-tree check and
// hold one name key and one number key per live record.
#pragma once

#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::robustness {

// How the checks take a list's indexes: opened as the program opens them
// (indexes a killed run left are rebuilt first, and the rebuild is what is
// checked), or as they are, for the working list of a run that kept its
// indexes sound to the end (both files there; else they are opened).
enum class IndexesTaken { kOpened, kAsLeft };

// Checks the list whose address file is `list_file` (".LST") and its
// indexes. Answers the first fault found, or "" when the list is sound.
std::string CheckListFiles(host::Dos& dos, std::string_view list_file,
                           IndexesTaken taken = IndexesTaken::kOpened);

}  // namespace zant::robustness

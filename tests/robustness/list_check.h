// What must hold of a list's files whatever a run did to them: the address
// file on the record grid, and indexes that open, pass the B-tree check and
// hold one name key and one number key per live record.
#pragma once

#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::robustness {

// Checks the list whose address file is `list_file` (".LST"); opens it and
// its indexes as the program does (which may rebuild them). Answers the
// first fault found, or "" when the list is sound.
std::string CheckListFiles(host::Dos& dos, std::string_view list_file);

}  // namespace zant::robustness

// A file of the list's own written whole (the import's report), through the
// one output writer: a complete, committed copy takes the name by a rename,
// so a file of that name is never found half-written. A link is followed.
#pragma once

#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::transfer {

// 0, or the failed step's status with any old file of the name untouched.
int WriteWholeFile(host::Dos& dos, const std::string& name, std::string_view bytes);

}  // namespace zant::transfer

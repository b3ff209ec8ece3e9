// A whole file as bytes through the DOS services, for tests and fuzz
// targets that lay out or inspect files wherever the Dos keeps them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::host {

// Creates or cuts the file and writes the bytes: 0, or the failed step's
// status (-1 for a short write).
int WriteDosFile(Dos& dos, std::string_view name, std::string_view bytes);
// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadDosFile(Dos& dos, std::string_view name);

}  // namespace zant::host

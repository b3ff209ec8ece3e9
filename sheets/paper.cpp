/*
 * Asks libpaper for the system paper name and frees its returned copy, falling back to the library
 * default or an empty string.
 */
#include "sheets/paper.h"

#include <paper.h>

#include <cstdlib>

namespace zant::sheets {

std::string SystemPaperName() {
  paperinit();
  std::string name;
  if (char* system = systempapername()) {
    name = system;
    std::free(system);
  } else if (const char* fallback = defaultpapername()) {
    name = fallback;
  }
  paperdone();
  return name;
}

}  // namespace zant::sheets

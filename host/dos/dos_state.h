// What a Dos object keeps between calls, shared by the files that implement
// its services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/dos/dos_faults.h"
#include "host/dos/memory_files.h"
#include "host/dos/stamp_words.h"

namespace zant::host {

struct FoundEntry {
  std::string name;
  uint8_t attribute = 0;
  uint32_t size = 0;
  dos_detail::DosStamp stamp;
};

struct Dos::State {
  dos_detail::FaultList faults;
  int major = 5;
  int minor = 0;
  std::vector<FoundEntry> matches;  // of the last FindFirst, in name order
  size_t next_match = 0;
  FoundEntry found;
  // Set when the files live in memory; every file service then goes there.
  std::unique_ptr<dos_detail::MemoryFiles> memory;
};

}  // namespace zant::host

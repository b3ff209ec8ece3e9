// Defaults of every fuzz target: sanitizer options (ASAN_OPTIONS still
// overrides) and the time zone.
#include <cstdlib>

// A smaller quarantine than the default 256 MB: a fuzz run frees all it
// took, and cycling through fresh pages for millions of runs cost more page
// faults than the runs' own work. Use after free is still found for the
// last 16 MB freed, far more than one run allocates.
//
// Allocation stacks of 4 frames instead of 30: recording them was a tenth of
// a key stream run. A report still names the bad access in full; replay the
// input with ASAN_OPTIONS=malloc_context_size=30 for whole allocation stacks.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:malloc_context_size=4"; }

namespace {

// File stamps go through the local time zone. Without TZ the C library looks
// at /etc/localtime again on every conversion, a twentieth of a list run; a
// fixed zone (unless one is set) gives every run the same stamps as well.
[[maybe_unused]] const bool kZoneFixed = setenv("TZ", "UTC0", 0) == 0;

}  // namespace

// Sanitizer defaults of every fuzz target (ASAN_OPTIONS still overrides).
//
// A smaller quarantine than the default 256 MB: a fuzz run frees all it
// took, and cycling through fresh pages for millions of runs cost more page
// faults than the runs' own work. Use after free is still found for the
// last 16 MB freed, far more than one run allocates.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

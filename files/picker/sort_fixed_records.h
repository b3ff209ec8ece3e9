// In-place quicksort of fixed-length records kept in a slot store, on a key
// of columns compared as signed bytes (codes 128-255 sort before 0-127), as
// the picker's listing has always been ordered.
#pragma once

#include <cstddef>

#include "kit/console.h"

namespace zant::files {

// Records 1..count of block, each record_length long; the key is columns
// first_key_col..last_key_col (from 1).
void SortFixedRecords(kit::SlotStore& block, size_t record_length, int first_key_col, int last_key_col,
                      size_t count);

// The signed-byte comparison of two keys: <0, 0 or >0.
int CompareSignedBytes(const char* a, const char* b, size_t length);

}  // namespace zant::files

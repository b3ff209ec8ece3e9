// How the toolbox judges records: the header it writes, the two validity
// tests, and the key by which duplicates are recognised.
#pragma once

#include <cstdint>
#include <string>

#include "data/address_record.h"
#include "data/duplicate_key.h"

namespace zant::toolbox {

// Every date the system can store passes: two-digit years reach 2049.
inline constexpr int32_t kLowestDate = 19000101;
inline constexpr int32_t kNoDate = 19500101;
inline constexpr int32_t kHighestDate = 20491231;
inline constexpr int32_t kHighestId = 999999;
using data::kDuplicateKeyLength;

// Record 1 of every file the toolbox creates.
data::RecordBytes ToolboxHeader();

// File maintenance's test: true when the record is kept.
bool MaintenanceScreen(const data::AddressRecord& record);
// Merge's test: true when the record is kept.
bool MergeScreen(const data::AddressRecord& record);

// The duplicate key is the list's own (data/duplicate_key.h).
using data::DuplicateKey;
using data::NamePart;

}  // namespace zant::toolbox

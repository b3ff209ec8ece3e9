// The file work of an extraction: a fresh header, then every record of the
// input (its header left out) whose screening value lies in the range, in
// input order and unchanged. The input is only ever read.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/dos.h"
#include "toolbox/blockio/record_block.h"
#include "toolbox/extract/screening.h"

namespace zant::toolbox {

enum class ExtractFailure { kNone, kSameFile, kOpenInput, kCreateOutput, kRead, kWrite, kInUse };

struct ExtractResult {
  ExtractFailure failure = ExtractFailure::kNone;
  int status = 0;         // DOS status of the failed step
  int32_t copied = 0;     // records copied, header not counted
};

// Writes the extraction into `file`, a file of a family whose lock the
// caller holds. On any failure the partly written file is deleted; a file
// that is the input is refused before anything is opened.
ExtractResult WriteExtraction(host::Dos& dos, RecordBlock& block, std::string_view input, std::string_view file,
                              const ScreeningRange& range);

// The whole job under the locks of both lists: the extraction is written
// as the output's successor, which then takes the output's place, so the
// output is replaced whole or not at all.
ExtractResult ExtractToFile(host::Dos& dos, RecordBlock& block, std::string_view input, std::string_view output,
                            const ScreeningRange& range);

}  // namespace zant::toolbox

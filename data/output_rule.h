// The rule every output passes before its first byte, in both programs and
// every command: an output is never a file of any list's family, an input
// of the run, or a file another program holds locked. Judged by what the
// name leads to (device and inode, links followed), not by its spelling:
// a hard link, a symbolic link or another letter case of a list's file is
// that file.
//
// What passes is written one of three ways: "-" is the standard output; a
// FIFO or a character device is a stream; anything else is a regular file
// (a link's target, when the name is a link) replaced whole by
// host::OutputWriter. A folder is refused.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "host/output_writer.h"

namespace zant::data {

enum class OutputWay { kStandardOutput, kStream, kReplace, kRefused };

struct OutputPlan {
  OutputWay way = OutputWay::kRefused;
  std::string target;   // kStream, kReplace: the name written (links followed)
  std::string refusal;  // kRefused: why, naming the output
};

// How `output` may be written, given the run's inputs (read before or while
// it is written).
OutputPlan PlanOutput(host::Dos& dos, std::string_view output, std::span<const std::string> inputs = {});

// PlanOutput, then `writer` begun on what it allows: true, or false with
// `problem` set and nothing changed.
bool BeginOutput(host::Dos& dos, std::string_view output, std::span<const std::string> inputs,
                 host::OutputWriter& writer, std::ostream& standard_output, std::string& problem);

}  // namespace zant::data

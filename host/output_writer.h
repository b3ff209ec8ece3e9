// The one writer of an output: a file that takes the place of another, a
// stream (a FIFO or a device), or the program's standard output.
//
// A file is written beside its target under a working name of its own,
// target + ".part" (checked to be another file, never assumed; a file left
// under it by a stopped run is dropped first), every write checked; Finish
// flushes it to disk, renames it over the target and flushes the folder.
// Until Finish succeeds the target is as it was; a failed or abandoned
// output leaves no working file behind. A stream is written as it comes and
// is complete once its last byte was taken.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "host/dos.h"

namespace zant::host {

class IgnoreSigpipe;

class OutputWriter {
 public:
  explicit OutputWriter(Dos& dos);
  ~OutputWriter();  // abandons an output that was not finished
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Each starts an output; false with problem() set when it cannot.
  // `target` is the file to replace (links already followed; it need not
  // exist).
  bool BeginReplacing(std::string_view target);
  bool BeginStream(std::string_view name);
  bool BeginStandardOutput(std::ostream& out);

  // False once any write has failed; later writes are dropped.
  bool Write(std::string_view bytes);
  // Completes the output: true when every byte is where it belongs.
  bool Finish();
  // Drops a file's working copy; the target stays as it was.
  void Abandon();

  // "NAME: reason" of the first failure.
  const std::string& problem() const { return problem_; }
  // The working name while a file is being written.
  const std::string& working_name() const { return partial_; }

 private:
  enum class Mode { kNone, kFile, kStream, kStandardOutput };
  void Restart();
  bool Fail(const std::string& name, int status);
  void CloseHandle();

  Dos& dos_;
  Mode mode_ = Mode::kNone;
  std::string target_;
  std::string partial_;
  Handle handle_ = -1;
  std::ostream* out_ = nullptr;
  std::unique_ptr<IgnoreSigpipe> no_sigpipe_;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace zant::host

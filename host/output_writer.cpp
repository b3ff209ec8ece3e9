/*
 * Writes one output at a time to a replaced file, a stream or a std::ostream, and keeps the first
 * failure as "NAME: reason". Each Begin call first runs Restart, which abandons whatever was under
 * way. Write then goes to the handle or the ostream until a failure makes every later Write return
 * false. Finish completes the output as its mode needs, and Abandon undoes it, deleting the
 * working file while partial_ still names one.
 */
#include "host/output_writer.h"

#include <ostream>

#include "host/ignore_sigpipe.h"

namespace zant::host {
namespace {

// The working name beside a target. A file already under it is a stopped
// run's leftover and goes: unlinking a name never touches a file that a
// link under it led to.
std::string WorkingName(std::string_view target) { return std::string(target) + ".part"; }

}  // namespace

OutputWriter::OutputWriter(Dos& dos) : dos_(dos) {}

OutputWriter::~OutputWriter() { Abandon(); }

bool OutputWriter::Fail(const std::string& name, int status) {
  // Only the first failure's text is kept; later failures just leave failed_ set.
  if (!failed_) problem_ = name + ": " + DosStatusText(status);
  failed_ = true;
  return false;
}

void OutputWriter::Restart() {
  Abandon();
  failed_ = false;
  problem_.clear();
}

bool OutputWriter::BeginReplacing(std::string_view target) {
  Restart();
  target_ = std::string(target);
  partial_ = WorkingName(target);
  dos_.DeleteFile(partial_);
  const int status = dos_.CreateNewFile(partial_, 0, handle_);
  if (status != kDosOk) {
    partial_.clear();
    handle_ = -1;
    return Fail(target_, status);
  }
  mode_ = Mode::kFile;
  // A working name that leads to the target (a file system that cuts or
  // folds names) would write straight into it.
  if (dos_.SameFile(partial_, target_)) {
    // partial_ is cleared before giving up so that Abandon does not delete the working name, which
    // here leads to the target itself.
    CloseHandle();
    partial_.clear();
    mode_ = Mode::kNone;
    failed_ = true;
    problem_ = target_ + ": no working name beside it is a file of its own";
    return false;
  }
  return true;
}

bool OutputWriter::BeginStream(std::string_view name) {
  Restart();
  target_ = std::string(name);
  // The guard lives until Abandon resets it, so it spans every Write to the stream and the Finish
  // that closes it.
  no_sigpipe_ = std::make_unique<IgnoreSigpipe>();
  if (const int status = dos_.OpenStream(name, handle_); status != kDosOk) {
    handle_ = -1;
    return Fail(target_, status);
  }
  mode_ = Mode::kStream;
  return true;
}

bool OutputWriter::BeginStandardOutput(std::ostream& out) {
  Restart();
  target_ = "standard output";
  out_ = &out;
  mode_ = Mode::kStandardOutput;
  return true;
}

bool OutputWriter::Write(std::string_view bytes) {
  if (failed_ || mode_ == Mode::kNone) return false;
  if (bytes.empty()) return true;
  if (mode_ == Mode::kStandardOutput) {
    out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return *out_ ? true : Fail(target_, kDosWriteFault);
  }
  while (!bytes.empty()) {
    // Blocks of at most 2^30 bytes keep each count within uint32_t; 2.5 GiB goes as 1, 1 and 0.5
    // GiB. A short write counts as a failure, reported as -1 when the status was 0.
    const auto count = static_cast<uint32_t>(std::min<size_t>(bytes.size(), 1u << 30));
    uint32_t done = 0;
    int status = 0;
    dos_.WriteBlock(handle_, bytes.data(), count, done, status);
    if (status != 0 || done != count) return Fail(target_, status == 0 ? -1 : status);
    bytes.remove_prefix(count);
  }
  return true;
}

bool OutputWriter::Finish() {
  if (mode_ == Mode::kNone) return false;
  if (failed_) {
    Abandon();
    return false;
  }
  switch (mode_) {
    case Mode::kStandardOutput:
      out_->flush();
      if (!*out_) Fail(target_, kDosWriteFault);
      break;
    case Mode::kStream:
      CloseHandle();
      break;
    case Mode::kFile:
      // The rename runs only after the data is committed and the handle closed; on any failure
      // partial_ stays set, so the Abandon below deletes the working file.
      if (const int status = dos_.CommitFile(handle_); status != kDosOk) {
        Fail(target_, status);
        break;
      }
      CloseHandle();
      if (const int status = dos_.ReplaceFile(partial_, target_); status != kDosOk) {
        Fail(target_, status);
        break;
      }
      // Cleared after the rename so that Abandon deletes nothing under the working name.
      partial_.clear();
      break;
    case Mode::kNone:
      break;
  }
  const bool good = !failed_;
  Abandon();
  return good;
}

void OutputWriter::CloseHandle() {
  if (handle_ >= 0) dos_.CloseFile(handle_);
  handle_ = -1;
}

void OutputWriter::Abandon() {
  CloseHandle();
  if (mode_ == Mode::kFile && !partial_.empty()) dos_.DeleteFile(partial_);
  partial_.clear();
  out_ = nullptr;
  no_sigpipe_.reset();
  mode_ = Mode::kNone;
}

}  // namespace zant::host

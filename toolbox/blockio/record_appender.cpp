/*
 * Gathers records in pending_ until a block's worth, then writes them at the end of the file in
 * one write; Flush writes a partial block. The first failure is kept in status_, after which every
 * call returns it and writes nothing.
 */
#include "toolbox/blockio/record_appender.h"

#include "toolbox/blockio/record_block.h"

namespace zant::toolbox {

RecordAppender::RecordAppender(host::Dos& dos, host::Handle handle) : dos_(dos), handle_(handle) {
  pending_.reserve(kBlockBytes);
}

int RecordAppender::Append(std::span<const uint8_t> record) {
  if (status_ != 0) return status_;
  // Only the first kRecordLength bytes of `record` are taken.
  pending_.insert(pending_.end(), record.begin(), record.begin() + data::kRecordLength);
  return pending_.size() >= kBlockBytes ? Flush() : 0;
}

int RecordAppender::Flush() {
  if (status_ != 0 || pending_.empty()) return status_;
  const auto count = static_cast<uint32_t>(pending_.size());
  uint32_t put = 0;
  int status = 0;
  dos_.SeekToEnd(handle_);
  dos_.WriteBlock(handle_, pending_.data(), count, put, status);
  pending_.clear();
  if (status > 0) {
    status_ = status;
  } else if (put != count) {
    status_ = -1;
  }
  return status_;
}

}  // namespace zant::toolbox

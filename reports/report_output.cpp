/*
 * Buffers report bytes and writes them to the printer or to a print file in blocks of about 64 KB.
 * Send hands bytes to a converter when one is set; otherwise they go to Deliver. Deliver appends
 * them to the pending buffer, counts them as sent and flushes once the buffer reaches the block
 * size. Flush counts a block as delivered only if it was written, and once a write fails ok_ stays
 * false and later blocks are dropped unwritten. OpenPrinter and OpenFile reset the counts through
 * Start, while Detach forgets the device but keeps them.
 */
#include "reports/report_output.h"

#include <utility>

#include "host/dos.h"

namespace zant::reports {
namespace {

// Bytes are held back until about this many wait.
constexpr size_t kSendBytes = 64 * 1024;

}  // namespace

void ReportOutput::Send(std::string_view bytes) {
  if (destination_ == Destination::kNone) return;
  if (converter_ != nullptr) {
    converter_->Take(bytes);
    return;
  }
  Deliver(bytes);
}

void ReportOutput::PageBreak() {
  if (destination_ != Destination::kNone && converter_ != nullptr) converter_->PageBreak();
}

void ReportOutput::Deliver(std::string_view bytes) {
  if (destination_ == Destination::kNone) return;
  pending_.append(bytes);
  sent_ += bytes.size();
  if (pending_.size() >= kSendBytes) Flush();
}

void ReportOutput::Flush() {
  if (pending_.empty()) return;
  // The buffer keeps its room from block to block: handing it back to the
  // system every 64 KB cost more than writing it.
  const std::string_view bytes = pending_;
  if (!ok_) {
    pending_.clear();
    return;
  }
  if (destination_ == Destination::kPrinter) {
    if (printer_->Write(bytes) != host::PrinterStatus::kOk) {
      ok_ = false;
      problem_ = printer_->Problem();
    }
  } else if (destination_ == Destination::kFile) {
    uint32_t done = 0;
    int status = 0;
    dos_->WriteBlock(handle_, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    if (status != 0) {
      ok_ = false;
      problem_ = "cannot write " + file_name_ + ": " + host::DosStatusText(status);
    }
  }
  // After a failed write, delivered() stays short of sent() by at least this block, which shows
  // how much reached the device.
  if (ok_) delivered_ += bytes.size();
  pending_.clear();
}

void ReportOutput::OpenPrinter(host::PrinterChannel& printer) {
  Start();
  destination_ = Destination::kPrinter;
  printer_ = &printer;
}

void ReportOutput::OpenFile(host::Dos& dos, host::Handle handle, std::string_view file_name) {
  Start();
  destination_ = Destination::kFile;
  dos_ = &dos;
  handle_ = handle;
  file_name_ = std::string(file_name);
}

void ReportOutput::Start() {
  // The buffer is emptied before the new device is set, so bytes held for an earlier device never
  // reach this one.
  Detach();
  sent_ = 0;
  delivered_ = 0;
}

void ReportOutput::Detach() {
  destination_ = Destination::kNone;
  dos_ = nullptr;
  handle_ = -1;
  printer_ = nullptr;
  converter_ = nullptr;
  file_name_.clear();
  pending_.clear();
  problem_.clear();
  ok_ = true;
}

}  // namespace zant::reports

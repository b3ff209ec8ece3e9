// The byte channel of a report: laid-out bytes (see layout_line.h) go to
// the printer or to a print file. Bytes are held back and sent in large
// blocks; the run flushes them at its end, when it stops, before it waits
// for the user, and before it counts labels in their records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "host/printer/printer_channel.h"

namespace zant::reports {

enum class Destination { kNone, kPrinter, kFile };

// Takes the report's bytes in place of the device and makes of them what
// goes there (printed pages as a PDF), through ReportOutput::Deliver.
class ReportConverter {
 public:
  virtual ~ReportConverter() = default;
  virtual void Take(std::string_view bytes) = 0;
  // Where a printed report starts a new sheet without a form feed.
  virtual void PageBreak() = 0;
};

class ReportOutput {
 public:
  bool IsOpen() const { return destination_ != Destination::kNone; }
  Destination destination() const { return destination_; }
  // False once a write failed; the run must end (see PrintSession::CheckRun).
  bool ok() const { return ok_; }

  // Laid-out bytes, every line already ended.
  void Send(std::string_view bytes);
  // A new page here for a converter; the bytes of the printer need none.
  void PageBreak();
  // Bytes for the device as they are, past any converter.
  void Deliver(std::string_view bytes);
  // From now until the output is opened again, reports' bytes go to
  // `converter` (null: to the device).
  void ConvertWith(ReportConverter* converter) { converter_ = converter; }
  // Sends what is held back.
  void Flush();

  // Bytes given to Send and bytes the device took since the channel was
  // opened; they stay readable after Detach until it opens again. A byte is
  // delivered once the block holding it was written whole.
  uint64_t sent() const { return sent_; }
  uint64_t delivered() const { return delivered_; }

  // What went wrong, in plain words, once ok() is false.
  const std::string& problem() const { return problem_; }
  // The print file's handle while the output is a file.
  host::Handle handle() const { return handle_; }

  void OpenPrinter(host::PrinterChannel& printer);
  void OpenFile(host::Dos& dos, host::Handle handle, std::string_view file_name);
  // Drops what is held back and forgets the device; the counts stay.
  void Detach();

 private:
  void Start();

  Destination destination_ = Destination::kNone;
  host::Dos* dos_ = nullptr;
  host::Handle handle_ = -1;
  host::PrinterChannel* printer_ = nullptr;
  ReportConverter* converter_ = nullptr;
  std::string file_name_;
  std::string pending_;
  std::string problem_;
  uint64_t sent_ = 0;
  uint64_t delivered_ = 0;
  bool ok_ = true;
};

}  // namespace zant::reports

// File date and time stamps, read and written on the host's mtime.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/dos.h"
#include "host/dos/dos_open.h"
#include "host/dos/dos_path.h"
#include "host/dos/stamp_words.h"
#include "host/dos/dos_state.h"

namespace zant::host {

namespace {

constexpr int kFirstDosYear = 1980;

// Reads the stamp through an open handle, as DOS does; nothing on failure.
std::optional<dos_detail::DosStamp> ReadStamp(Dos& dos, dos_detail::MemoryFiles* memory, std::string_view name) {
  Handle handle = -1;
  if (name.empty() || dos.OpenFile(name, 0, 2, handle) != kDosOk) return std::nullopt;
  std::optional<time_t> when;
  if (memory != nullptr) {
    when = memory->HandleTime(handle);
  } else if (struct stat info {}; fstat(handle, &info) == 0) {
    when = info.st_mtim.tv_sec;
  }
  dos.CloseFile(handle);
  if (!when) return std::nullopt;
  return dos_detail::StampFromTime(*when);
}

}  // namespace

void Dos::FileDate(std::string_view name, int& month, int& day, int& year) {
  const auto stamp = ReadStamp(*this, state_->memory.get(), name);
  if (!stamp) {
    month = -1;
    return;
  }
  const dos_detail::StampFields f = dos_detail::DecodeStamp(*stamp);
  month = f.month;
  day = f.day;
  year = f.year;
}

void Dos::FileTime(std::string_view name, int& hour, int& minute, int& second) {
  const auto stamp = ReadStamp(*this, state_->memory.get(), name);
  if (!stamp) {
    hour = -1;
    return;
  }
  const dos_detail::StampFields f = dos_detail::DecodeStamp(*stamp);
  hour = f.hour;
  minute = f.minute;
  second = f.second;
}

void Dos::SetFileDateTime(std::string_view name, int& month, int day, int year, int hour, int minute,
                          int second) {
  // Years below 1980 are two-digit years 80-99: 93 and 1993 are one date.
  const int years = year >= kFirstDosYear ? year - kFirstDosYear : year - 80;
  dos_detail::DosStamp stamp;
  stamp.date = static_cast<uint16_t>(day + month * 32 + years * 512);
  stamp.time = static_cast<uint16_t>(second / 2 + minute * 32 + hour * 2048);
  // A word that names no real moment cannot become a host time; refuse it
  // rather than stamp some other date.
  const std::optional<time_t> when = dos_detail::TimeFromStamp(stamp);
  if (!when || years < 0 || years > 127 || name.empty()) {
    month = -1;
    return;
  }
  if (auto* memory = state_->memory.get()) {
    if (memory->SetFileTime(name, *when) != kDosOk) month = -1;
    return;
  }
  const dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk || state_->faults.Take(FaultOp::kSetStamp)) {
    month = -1;
    return;
  }
  int fd = -1;
  if (dos_detail::OpenRegularFile(path.host, O_WRONLY, 0, fd) != kDosOk) {
    month = -1;
    return;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {*when, 0}};
  const bool stamped = futimens(fd, times) == 0;
  if (close(fd) != 0 || !stamped) month = -1;
}

}  // namespace zant::host

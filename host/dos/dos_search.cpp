// Directory search. The whole directory is read at FindFirst and the
// matches are handed out in name order, so a listing does not depend on the
// order the host file system keeps.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/dos.h"
#include "host/dos/dos_errno.h"
#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"
#include "host/dos/dos_wildcard.h"
#include "host/ascii_case.h"

namespace zant::host {

namespace {

// The directory part of a pattern (drive and separators kept) and the name
// pattern after it.
std::pair<std::string_view, std::string_view> SplitPattern(std::string_view pattern) {
  // The cut falls after the last separator, or after the colon of a bare drive. "C:*.TXT" splits
  // into "C:" and "*.TXT", "SUB\*.C" into "SUB\" and "*.C", and "*.C" leaves the directory empty,
  // meaning the current one.
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos) cut = (pattern.size() >= 2 && pattern[1] == ':') ? 1 : std::string_view::npos;
  if (cut == std::string_view::npos) return {{}, pattern};
  return {pattern.substr(0, cut + 1), pattern.substr(cut + 1)};
}

std::string UpperAscii(std::string_view text) { return AsciiUpperCase(text); }

// Orders names ignoring case first and breaks ties by bytes, so "A.TXT" comes before "a.txt" and
// the result does not depend on the listing's order.
void SortByName(std::vector<FoundEntry>& matches) {
  std::sort(matches.begin(), matches.end(), [](const FoundEntry& a, const FoundEntry& b) {
    const std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
}

}  // namespace

// Earlier results are dropped before anything can fail, so after a failed call FindNext reports no
// more files. The whole directory is gathered and sorted, then FindNext hands out the first match.
int Dos::FindFirst(std::string_view pattern, int attributes) {
  State& s = *state_;
  s.matches.clear();
  s.next_match = 0;
  if (pattern.empty()) return kDosPathNotFound;
  if (auto* memory = state_->memory.get()) {
    if (const int status = memory->Matches(pattern, attributes, s.matches); status != kDosOk) return status;
    SortByName(s.matches);
    return FindNext();
  }
  const auto [directory, name_pattern] = SplitPattern(pattern);
  const dos_detail::ResolvedName dir = dos_detail::ResolveName(directory);
  if (dir.status != kDosOk) return dir.status;
  DIR* listing = opendir(dir.host.c_str());
  // A missing directory is reported as path not found, whatever the errno mapping would give.
  if (listing == nullptr) return errno == ENOENT ? kDosPathNotFound : dos_detail::DosStatusFromErrno(errno);
  // "*.*" reaches names without a dot too, as DOS's own names always have
  // an extension field.
  const bool all = name_pattern == "*.*";
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!all && !dos_detail::MatchesDosPattern(name_pattern, name)) continue;
    // dir.host is never empty, because ResolveName gives "." for the current directory, so back()
    // has a character to read. A root of "/" gets no second slash.
    const std::string path = dir.host + (dir.host.back() == '/' ? "" : "/") + std::string(name);
    struct stat info {};
    // stat follows links, so a link is listed as what it points at, and an entry stat cannot reach
    // is left out.
    if (stat(path.c_str(), &info) != 0) continue;
    FoundEntry found;
    // Directories appear only when the caller asks for them. FIFOs, devices and all other kinds
    // are skipped.
    if (S_ISDIR(info.st_mode)) {
      if (!(attributes & kAttrDirectory)) continue;
      found.attribute = kAttrDirectory;
    } else if (S_ISREG(info.st_mode)) {
      found.attribute = kAttrArchive;
      // DOS sizes are 32-bit, so a larger file reports UINT32_MAX.
      found.size = info.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.st_size);
    } else {
      continue;
    }
    // A leading dot marks a hidden name: it is skipped unless hidden entries are asked for, and
    // otherwise carries the hidden bit.
    if (name.front() == '.') {
      if (!(attributes & kAttrHidden)) continue;
      found.attribute |= kAttrHidden;
    }
    // Read-only here means this process may not write the file, as judged by access().
    if (access(path.c_str(), W_OK) != 0) found.attribute |= kAttrReadOnly;
    found.name = std::string(name);
    found.stamp = dos_detail::StampFromTime(info.st_mtim.tv_sec);
    s.matches.push_back(std::move(found));
  }
  closedir(listing);
  SortByName(s.matches);
  return FindNext();
}

// Each call moves the cursor one match on. At the end, found keeps the last match handed out.
int Dos::FindNext() {
  State& s = *state_;
  if (s.next_match >= s.matches.size()) return kDosNoMoreFiles;
  s.found = s.matches[s.next_match++];
  return kDosOk;
}

uint8_t Dos::FoundAttribute() const { return state_->found.attribute; }

// Fills a 12-character DOS field. A shorter text is left as it is, with length untouched.
// Otherwise at most 12 bytes of the name are copied over the start, and the rest of text stays.
void Dos::FoundName(std::string& text, int& length) const {
  constexpr size_t kDosNameLength = 12;
  if (text.size() < kDosNameLength) return;
  const std::string& name = state_->found.name;
  const size_t copied = std::min(name.size(), kDosNameLength);
  text.replace(0, copied, name, 0, copied);
  length = static_cast<int>(copied);
}

std::string Dos::FoundFullName() const { return state_->found.name; }

uint32_t Dos::FoundSize() const { return state_->found.size; }

// The stamp decoded here comes from st_mtim seconds on the host, or from the node's modified time
// in memory.
void Dos::FoundTime(int& hour, int& minute, int& second) const {
  const dos_detail::StampFields f = dos_detail::DecodeStamp(state_->found.stamp);
  hour = f.hour;
  minute = f.minute;
  second = f.second;
}

void Dos::FoundDate(int& month, int& day, int& year) const {
  const dos_detail::StampFields f = dos_detail::DecodeStamp(state_->found.stamp);
  month = f.month;
  day = f.day;
  year = f.year;
}

}  // namespace zant::host

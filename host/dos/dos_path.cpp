/*
 * Turns DOS names into host paths. ResolveName splits off a drive letter and asks RootOfDrive for
 * the drive's host directory: the host tree itself for C: and for no drive, or an environment
 * variable's directory for other letters. It then walks the separated components from there, and
 * MatchEntry finds each existing one whatever its case. Only the last component may be missing.
 */
#include "host/dos/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "host/dos.h"
#include "host/ascii_case.h"

namespace zant::host::dos_detail {

namespace {

// DOS numbers drives from 1 for A, so C is 3; names without a drive resolve as this one.
constexpr int kDriveC = 3;

char FoldAscii(char c) { return AsciiUpper(c); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrivePrefix(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char c = FoldAscii(name[0]);
  return c >= 'A' && c <= 'Z';
}

// An empty dir stands for the current directory, so the leaf alone is relative to it. A dir ending
// in '/', such as the root, gets no second slash.
std::string Join(const std::string& dir, std::string_view leaf) {
  if (dir.empty()) return std::string(leaf);
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += leaf;
  return path;
}

// is_dir is written only when the path exists.
bool Exists(const std::string& path, bool& is_dir) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  is_dir = S_ISDIR(info.st_mode);
  return true;
}

// The directory entry matching leaf: itself when it exists, else the first
// (in byte order, so the choice is stable) that differs only in case.
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view leaf, bool& is_dir) {
  std::string exact(leaf);
  if (Exists(Join(dir, exact), is_dir)) return exact;
  DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(listing)) {
    std::string_view found(entry->d_name);
    // With both "Readme.txt" and "README.TXT" present and leaf "readme.txt", "README.TXT" is
    // chosen, because upper-case letters sort first in byte order.
    if (EqualIgnoringCase(found, leaf) && (!best || found < *best)) best = std::string(found);
  }
  closedir(listing);
  // The chosen entry is stat'ed to set is_dir. If stat fails, as for a link to nothing, there is
  // no match at all.
  if (best && !Exists(Join(dir, *best), is_dir)) return std::nullopt;
  return best;
}

// Empty pieces from leading, trailing or doubled separators are dropped: "\A//B\" gives "A" and
// "B".
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The letter is folded first, so "c:" and "C:" both give 'C' - 'A' + 1 = 3.
int DriveOfName(std::string_view name) { return HasDrivePrefix(name) ? FoldAscii(name[0]) - 'A' + 1 : 0; }

DriveRoot RootOfDrive(int drive) {
  // The host drive and the current drive need no variable; the empty root means the host tree.
  if (drive == 0 || drive == kDriveC) return {};
  if (drive < 1 || drive > 26) return {kDosBadDrive, {}};
  // Drive 4, for example, reads ZANT_DRIVE_D.
  const std::string variable = std::string("ZANT_DRIVE_") + static_cast<char>('A' + drive - 1);
  const char* mapped = std::getenv(variable.c_str());
  if (mapped == nullptr || *mapped == '\0') return {kDosBadDrive, {}};
  bool is_dir = false;
  if (!Exists(mapped, is_dir) || !is_dir) return {kDosNotReady, {}};
  return {kDosOk, mapped};
}

ResolvedName ResolveName(std::string_view name) {
  ResolvedName result;
  const int drive = DriveOfName(name);
  result.drive = drive == 0 ? kDriveC : drive;
  if (drive != 0) name.remove_prefix(2);
  const DriveRoot root = RootOfDrive(result.drive);
  if (root.status != kDosOk) {
    result.status = root.status;
    return result;
  }
  // An absolute name starts at the mapped root, or at "/" on the host drive. A relative name also
  // starts at the mapped root on a mapped drive, but on C: it starts at the empty path, the
  // current directory.
  const bool absolute = !name.empty() && IsSeparator(name.front());
  std::string current = root.root;
  if (current.empty() && absolute) current = "/";
  const std::vector<std::string_view> parts = Components(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string_view part = parts[i];
    // Dot parts are passed on unmatched, for the host to follow.
    if (part == "." || part == "..") {
      current = Join(current, part);
      continue;
    }
    // DOS reads "NAME." as "NAME": a trailing dot only says "no extension".
    while (part.size() > 1 && part.back() == '.') part.remove_suffix(1);
    bool is_dir = false;
    const std::optional<std::string> match = MatchEntry(current, part, is_dir);
    // Every part before the last must exist and be a directory. With DIR present, "DIR\NEW.TXT"
    // resolves even when NEW.TXT does not, but "NEW\X" fails when NEW is missing.
    if (!last && (!match || !is_dir)) {
      result.status = kDosPathNotFound;
      return result;
    }
    current = Join(current, match ? std::string_view(*match) : part);
  }
  // A relative name with no parts left, such as "" or "C:", is the current directory.
  result.host = current.empty() ? "." : current;
  return result;
}

}  // namespace zant::host::dos_detail

/*
 * Matches a DOS wildcard pattern against a name by splitting both at their last dot and matching
 * base and extension separately, with letters folded to upper case.
 */
#include "host/dos/dos_wildcard.h"
#include "host/ascii_case.h"

#include <utility>

namespace zant::host::dos_detail {

namespace {

char Fold(char c) { return AsciiUpper(c); }

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// '?' steps over a character only if one is left, so "A?" matches "A" and "AB" but not "ABC".
// Without a '*', the whole part must be used up.
bool MatchPart(std::string_view pattern, std::string_view part) {
  size_t at = 0;
  for (const char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < part.size()) ++at;
      continue;
    }
    if (at >= part.size() || Fold(p) != Fold(part[at])) return false;
    ++at;
  }
  return at == part.size();
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const auto [pattern_base, pattern_ext] = SplitExtension(pattern);
  const auto [base, ext] = SplitExtension(name);
  return MatchPart(pattern_base, base) && MatchPart(pattern_ext, ext);
}

}  // namespace zant::host::dos_detail

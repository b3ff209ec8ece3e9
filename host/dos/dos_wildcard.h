// DOS wildcard patterns: name and extension are matched apart (split at the
// last dot); '*' matches the rest of its part, '?' one character or the end
// of the part; letters match regardless of case. A pattern without a dot
// matches only names without an extension, as on DOS.
#pragma once

#include <string_view>

namespace zant::host::dos_detail {

bool MatchesDosPattern(std::string_view pattern, std::string_view name);

}  // namespace zant::host::dos_detail

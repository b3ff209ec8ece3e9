#include "transfer/input_text.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "transfer/cp437_text.h"

namespace zant::transfer {
namespace {

// The encodings contact files of other programs come in, most common
// first (a tie keeps this order).
constexpr const char* kCandidates[] = {"windows-1252", "windows-1250", "windows-1251", "ISO-8859-15", "CP437",
                                       "CP850",        "MACINTOSH",    "KOI8-R",       "SHIFT_JIS",   "GB18030",
                                       "EUC-KR",       "BIG5"};

std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    points.push_back(cp);
    i += length;
  }
  return points;
}

bool IsLatinScript(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(cp), &status) == USCRIPT_LATIN;
}

// How plausible a reading is: letters count for it, symbols and control
// characters against it, and so do words that mix scripts ("Mьller") or
// Latin words made mostly of accented letters ("Èâàíîâ", Cyrillic read
// as windows-1252).
int Plausibility(const std::vector<char32_t>& points) {
  int score = 0;
  for (size_t i = 0; i < points.size();) {
    if (!u_isalpha(static_cast<UChar32>(points[i]))) {
      if (points[i] >= 0x80) {
        const auto type = u_charType(static_cast<UChar32>(points[i]));
        score -= (type == U_CONTROL_CHAR || type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED) ? 5 : 1;
      }
      ++i;
      continue;
    }
    size_t end = i;
    int ascii = 0, latin_other = 0, other_script = 0;
    while (end < points.size() && u_isalpha(static_cast<UChar32>(points[end]))) {
      const char32_t cp = points[end++];
      if (cp < 0x80) {
        ++ascii;
      } else if (IsLatinScript(cp)) {
        ++latin_other;
      } else {
        ++other_script;
      }
    }
    if (ascii > 0 && other_script > 0) {
      score -= 3 * other_script + latin_other;
    } else if (latin_other > ascii) {
      score -= latin_other;
    } else {
      score += latin_other + other_script;
    }
    i = end;
  }
  return score;
}

std::string ListOf(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// The whole lines within 32 KiB of the first byte that is not UTF-8: what
// the guess reads, however large the file (a line break is a line break in
// every candidate, so no character is cut).
std::string SampleAround(const std::string& text, size_t bad) {
  constexpr size_t kReach = 32 * 1024;
  size_t begin = bad > kReach ? text.rfind('\n', bad - kReach) : std::string::npos;
  begin = begin == std::string::npos ? 0 : begin + 1;
  size_t end = text.find('\n', std::min(text.size(), bad + kReach));
  end = end == std::string::npos ? text.size() : end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> LikelyEncodings(const std::string& bytes) {
  struct Reading {
    std::string name;
    int score;
  };
  std::vector<Reading> readings;
  for (const char* name : kCandidates) {
    std::string utf8, error;
    if (!ConvertToUtf8(bytes, name, utf8, error)) continue;
    readings.push_back({name, Plausibility(CodePoints(utf8))});
  }
  std::stable_sort(readings.begin(), readings.end(),
                   [](const Reading& a, const Reading& b) { return a.score > b.score; });
  std::vector<std::string> likely;
  for (const Reading& reading : readings) {
    if (likely.size() == 3 || reading.score < readings.front().score) break;
    likely.push_back(reading.name);
  }
  return likely;
}

bool InputToUtf8(std::string& text, const std::optional<std::string>& encoding, bool per_value_charsets,
                 std::string& error) {
  std::string converted;
  if (encoding) {
    if (!ConvertToUtf8(text, *encoding, converted, error)) return false;
    text = std::move(converted);
    return true;
  }
  // UTF-16 with its byte order mark, as some address books save.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    if (!ConvertToUtf8(text, "UTF-16", converted, error)) return false;
    text = std::move(converted);
    return true;
  }
  size_t bad = 0;
  if (per_value_charsets || IsValidUtf8(text, bad)) return true;
  const std::vector<std::string> likely = LikelyEncodings(SampleAround(text, bad));
  error = "not UTF-8 text (byte " + std::to_string(bad + 1) + ")";
  if (!likely.empty()) {
    error += "; it reads best as " + ListOf(likely) + ": name its character set with --encoding, e.g. --encoding " +
             likely.front();
  } else {
    error += "; name its character set with --encoding";
  }
  return false;
}

}  // namespace zant::transfer

#include "transfer/cp437_text.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/compose.h"
#include "host/cp437.h"
#include "host/utf8.h"

namespace zant::transfer {
namespace {

// Decodes one code point at `pos`; an invalid sequence yields nothing and
// moves one byte on.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, lowest = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  if (pos + static_cast<size_t>(extra) >= text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = byte(pos + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

// glibc's transliteration into CP437 under the C.UTF-8 locale, whose
// tables drop accents CP437 cannot show ("c" for a c with caron).
class Transliterator {
 public:
  Transliterator() {
    locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    converter_ = iconv_open("CP437//TRANSLIT", "UTF-8");
  }
  ~Transliterator() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
    if (locale_ != static_cast<locale_t>(nullptr)) freelocale(locale_);
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  // CP437 bytes for one character; "?" when there is no form.
  std::string Convert(char32_t cp) {
    if (converter_ == reinterpret_cast<iconv_t>(-1)) return "?";
    std::string in;
    host::AppendUtf8(in, cp);
    std::array<char, 32> out{};
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    const locale_t previous = locale_ != static_cast<locale_t>(nullptr) ? uselocale(locale_) : nullptr;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    const size_t done = iconv(converter_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (previous != nullptr) uselocale(previous);
    if (done == static_cast<size_t>(-1) || in_left != 0) return "?";
    std::string result(out.data(), out.size() - out_left);
    return result.empty() ? "?" : result;
  }

 private:
  locale_t locale_ = static_cast<locale_t>(nullptr);
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

Transliterator& SharedTransliterator() {
  static Transliterator transliterator;
  return transliterator;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  size_t end = cp437.size();
  while (end > 0 && (cp437[end - 1] == ' ' || cp437[end - 1] == '\0')) --end;
  std::string out;
  out.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<uint8_t>(cp437[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      continue;
    }
    if (byte == 0) {
      out += ' ';
    } else {
      host::AppendUtf8(out, host::kCp437ToUnicode[byte]);
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, bool& changed) {
  // Plain printable ASCII, most text there is, is the same in CP437.
  bool plain = true;
  for (const char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    changed = false;
    return std::string(utf8);
  }
  std::vector<char32_t> points;
  bool invalid = false;
  for (size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> cp = NextCodePoint(utf8, pos);
    if (!cp) {
      invalid = true;
      points.push_back(U'?');
      continue;
    }
    if (host::IsCombiningMark(*cp) && !points.empty()) {
      if (const auto composed = host::Compose(points.back(), *cp)) {
        points.back() = *composed;
        continue;
      }
    }
    points.push_back(*cp);
  }
  std::string out;
  for (const char32_t cp : points) {
    if (cp < 0x20 || cp == 0x7F) {
      // Line breaks and tabs become one space; a CR LF pair counts once.
      if (out.empty() || out.back() != ' ' || cp != '\n') out += ' ';
      continue;
    }
    if (host::IsCombiningMark(cp)) continue;  // an accent CP437 cannot carry
    if (const auto byte = host::UnicodeToCp437(cp); byte && *byte != 0) {
      out += static_cast<char>(*byte);
    } else {
      out += SharedTransliterator().Convert(cp);
    }
  }
  std::string back;
  for (const char byte : out) host::AppendUtf8(back, host::kCp437ToUnicode[static_cast<uint8_t>(byte)]);
  changed = invalid || back != utf8;
  return out;
}

bool IsValidUtf8(std::string_view text, size_t& bad_offset) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    if (!NextCodePoint(text, pos)) {
      bad_offset = at;
      return false;
    }
  }
  return true;
}

bool ConvertToUtf8(std::string_view input, const std::string& encoding, std::string& output, std::string& error) {
  const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    error = "unknown encoding \"" + encoding + "\"";
    return false;
  }
  std::string in(input);
  output.assign(in.size() * 4 + 16, '\0');
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char* out_ptr = output.data();
  size_t out_left = output.size();
  const size_t done = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) {
    error = "the input is not " + encoding + " text at byte " + std::to_string(in.size() - in_left + 1);
    return false;
  }
  output.resize(output.size() - out_left);
  return true;
}

}  // namespace zant::transfer

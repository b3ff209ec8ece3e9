#include "transfer/cp437_text.h"

#include <iconv.h>
#include <locale.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <vector>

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

// ICU's romanisation: any script into Latin letters, then Latin letters
// into plain ASCII ones. Made once; building it reads ICU's rule data.
class Romaniser {
 public:
  Romaniser() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator_.reset();
    UErrorCode nfc_status = U_ZERO_ERROR;
    nfc_ = icu::Normalizer2::getNFCInstance(nfc_status);
    if (U_FAILURE(nfc_status)) nfc_ = nullptr;
  }

  // The code points of `text` in Latin letters; nothing when ICU is missing.
  std::vector<char32_t> Romanise(const std::vector<char32_t>& text) const {
    if (!transliterator_) return {};
    icu::UnicodeString unicode;
    for (const char32_t cp : text) unicode.append(static_cast<UChar32>(cp));
    transliterator_->transliterate(unicode);
    return PointsOf(unicode);
  }

  // NFC: a letter and its combining accents as the one letter they make.
  std::vector<char32_t> Composed(const std::vector<char32_t>& text) const {
    icu::UnicodeString unicode;
    for (const char32_t cp : text) unicode.append(static_cast<UChar32>(cp));
    if (nfc_ == nullptr) return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc_->normalize(unicode, status);
    return U_FAILURE(status) ? text : PointsOf(composed);
  }

 private:
  static std::vector<char32_t> PointsOf(const icu::UnicodeString& unicode) {
    std::vector<char32_t> out;
    for (int32_t i = 0; i < unicode.length();) {
      const UChar32 cp = unicode.char32At(i);
      out.push_back(static_cast<char32_t>(cp));
      i += U16_LENGTH(cp);
    }
    return out;
  }

  std::unique_ptr<icu::Transliterator> transliterator_;
  const icu::Normalizer2* nfc_ = nullptr;
};

// glibc's transliteration into CP437 under the C.UTF-8 locale: the
// symbols ICU leaves as they are ("EUR" for the euro sign).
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

  // CP437 bytes for one character; "" when there is no form.
  std::string Convert(char32_t cp) {
    if (converter_ == reinterpret_cast<iconv_t>(-1)) return "";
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
    if (done == static_cast<size_t>(-1) || in_left != 0) return "";
    std::string result(out.data(), out.size() - out_left);
    return result == "?" ? "" : result;
  }

 private:
  locale_t locale_ = static_cast<locale_t>(nullptr);
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

Transliterator& SharedTransliterator() {
  static Transliterator transliterator;
  return transliterator;
}


const Romaniser& SharedRomaniser() {
  static const Romaniser romaniser;
  return romaniser;
}

bool InCp437(char32_t cp) {
  const auto byte = host::UnicodeToCp437(cp);
  return byte && *byte != 0;
}

// A letter of a script other than Latin: its whole word is romanised, so
// that a Greek or Cyrillic word is not left half in the few letters of its
// alphabet that CP437 has.
bool IsOtherScriptLetter(char32_t cp) {
  if (!u_isalpha(static_cast<UChar32>(cp))) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &status);
  return U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
}

bool IsWordPart(char32_t cp) {
  return u_isalpha(static_cast<UChar32>(cp)) || u_getCombiningClass(static_cast<UChar32>(cp)) != 0;
}

// Appends the CP437 bytes of `points`: each character CP437 has as its
// byte, every other one romanised. A character with no Latin form at all
// (a symbol, say) is left out; the caller reports the change.
void AppendCp437(const std::vector<char32_t>& points, std::string& out) {
  const Romaniser& romaniser = SharedRomaniser();
  const auto append_romanised = [&](const std::vector<char32_t>& run) {
    for (const char32_t cp : romaniser.Romanise(run)) {
      if (cp < 0x20 || cp == 0x7F) continue;
      out += InCp437(cp) ? std::string(1, static_cast<char>(*host::UnicodeToCp437(cp)))
                         : SharedTransliterator().Convert(cp);
    }
  };
  for (size_t i = 0; i < points.size();) {
    const char32_t cp = points[i];
    if (cp < 0x20 || cp == 0x7F) {
      // Line breaks and tabs become one space; a CR LF pair counts once.
      if (out.empty() || out.back() != ' ' || cp != '\n') out += ' ';
      ++i;
      continue;
    }
    if (IsWordPart(cp)) {
      size_t end = i;
      bool other_script = false;
      while (end < points.size() && IsWordPart(points[end])) {
        other_script = other_script || (!InCp437(points[end]) && IsOtherScriptLetter(points[end]));
        ++end;
      }
      if (other_script) {
        append_romanised(std::vector<char32_t>(points.begin() + static_cast<std::ptrdiff_t>(i),
                                               points.begin() + static_cast<std::ptrdiff_t>(end)));
        i = end;
        continue;
      }
    }
    if (InCp437(cp)) {
      out += static_cast<char>(*host::UnicodeToCp437(cp));
      ++i;
      continue;
    }
    // A run of characters CP437 lacks, romanised together.
    size_t end = i;
    while (end < points.size() && !InCp437(points[end]) && points[end] >= 0x20 && points[end] != 0x7F) ++end;
    append_romanised(std::vector<char32_t>(points.begin() + static_cast<std::ptrdiff_t>(i),
                                           points.begin() + static_cast<std::ptrdiff_t>(end)));
    i = end;
  }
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
      // Only text read without its encoding named can hold these; the
      // byte is left out and the change reported.
      invalid = true;
      continue;
    }
    points.push_back(*cp);
  }
  std::string out;
  AppendCp437(SharedRomaniser().Composed(points), out);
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

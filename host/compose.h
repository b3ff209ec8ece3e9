// Accented letters written as a base letter followed by a combining accent
// (the decomposed form some keyboards, terminals and files use), and the
// one letter each pair composes to (its NFC form). The table holds the
// pairs whose letter CP437 has, and the Latin-1 letters transliteration
// knows; other pairs do not compose.
#pragma once

#include <array>
#include <optional>

namespace zant::host {

constexpr bool IsCombiningMark(char32_t cp) { return cp >= 0x300 && cp <= 0x36F; }

struct Composition {
  char32_t base, mark, composed;
};
inline constexpr std::array<Composition, 33> kCompositions = {{
    {'C', 0x327, 0xC7}, {'u', 0x308, 0xFC}, {'e', 0x301, 0xE9}, {'a', 0x302, 0xE2}, {'a', 0x308, 0xE4},
    {'a', 0x300, 0xE0}, {'a', 0x30A, 0xE5}, {'c', 0x327, 0xE7}, {'e', 0x302, 0xEA}, {'e', 0x308, 0xEB},
    {'e', 0x300, 0xE8}, {'i', 0x308, 0xEF}, {'i', 0x302, 0xEE}, {'i', 0x300, 0xEC}, {'A', 0x308, 0xC4},
    {'A', 0x30A, 0xC5}, {'E', 0x301, 0xC9}, {'o', 0x302, 0xF4}, {'o', 0x308, 0xF6}, {'o', 0x300, 0xF2},
    {'u', 0x302, 0xFB}, {'u', 0x300, 0xF9}, {'y', 0x308, 0xFF}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC},
    {'a', 0x301, 0xE1}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3}, {'u', 0x301, 0xFA}, {'n', 0x303, 0xF1},
    {'N', 0x303, 0xD1}, {'I', 0x308, 0xCF}, {'E', 0x300, 0xC8},
}};

// The letter `base` followed by `mark` stands for, or nothing.
constexpr std::optional<char32_t> Compose(char32_t base, char32_t mark) {
  for (const Composition& c : kCompositions) {
    if (c.base == base && c.mark == mark) return c.composed;
  }
  return std::nullopt;
}

// True when some accent composes with `base`.
constexpr bool TakesAccents(char32_t base) {
  for (const Composition& c : kCompositions) {
    if (c.base == base) return true;
  }
  return false;
}

}  // namespace zant::host

// Whole-number division rounded to the nearest, an exact half going to the
// even neighbour: how the program rounds every centring, record count and
// estimate.
#pragma once

#include <concepts>

namespace zant::host {

// denominator > 0; numerators below zero round the same way.
template <std::integral T>
constexpr T HalfToEven(T numerator, T denominator) {
  T quotient = numerator / denominator;
  T remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const T twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace zant::host

// What a user types into the record form, drawn at random: names with
// accents, leading blanks and odd characters, texts filling their fields,
// telephone numbers in the shapes people type them. Texts are CP437 bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/robustness/user_ops.h"

namespace zant::robustness {

// Seeded random choices.
class Dice {
 public:
  explicit Dice(uint32_t seed) : random_(seed) {}
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <typename T>
  const T& OneOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
  }
  std::string Digits(int count);

 private:
  std::mt19937 random_;
};

class UserTexts {
 public:
  UserTexts(Dice& dice, const OperationMix& mix) : dice_(dice), mix_(mix) {}
  // A last or first name of at most `width` characters, never blank.
  std::string Name(int width);
  // A text for form field 6 to 18 that the field accepts.
  std::string FieldValue(int field);

 private:
  std::string Text(int max_length, bool blanks);
  std::string Phone();

  Dice& dice_;
  OperationMix mix_;
};

}  // namespace zant::robustness

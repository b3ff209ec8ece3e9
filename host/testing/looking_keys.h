// Keys that let a test look each time the program waits for a key: its way
// to act or read the screen while the program stands at a question.
// Header only.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "host/machine.h"

namespace zant::host::testing {

class LookingKeys : public KeySource {
 public:
  LookingKeys(KeySource& inner, std::function<void()> look) : inner_(inner), look_(std::move(look)) {}
  std::optional<Key> ReadKey(int timeout_ms) override {
    if (timeout_ms != 0) look_();
    return inner_.ReadKey(timeout_ms);
  }

 private:
  KeySource& inner_;
  std::function<void()> look_;
};

}  // namespace zant::host::testing

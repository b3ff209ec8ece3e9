// A key source for screen tests that keeps a picture of the screen each
// time the program waits for a key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/testing/test_console.h"

namespace zant::toolbox::testing {

// Keeps a picture of the screen each time the program waits for a key, so
// a message that a key took away again can still be found.
class WatchingKeys : public host::KeySource {
 public:
  WatchingKeys(host::KeySource& inner, const kit::TestConsole& t) : inner_(inner), t_(t) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    if (timeout_ms != 0) seen.push_back(t_.Dump());
    return inner_.ReadKey(timeout_ms);
  }
  std::vector<std::string> seen;

 private:
  host::KeySource& inner_;
  const kit::TestConsole& t_;
};

}  // namespace zant::toolbox::testing

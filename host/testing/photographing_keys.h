// Keys that photograph the screen each time a key is handed over, so a test
// can read what stood on the screen while the program waited. Header only,
// for tests on the memory back end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/memory/scripted_keys.h"
#include "host/memory/screen_text.h"

namespace zant::host::testing {

class PhotographingKeys : public KeySource {
 public:
  PhotographingKeys(ScriptedKeys& script, const Video& video) : script_(script), video_(video) {}
  std::optional<Key> ReadKey(int timeout_ms) override {
    const Video before = video_;
    std::optional<Key> key = script_.ReadKey(timeout_ms);
    if (key) photos.push_back(before);
    return key;
  }
  // True when some photo's row holds the text.
  bool Saw(int row, const std::string& text) const {
    for (const Video& photo : photos) {
      if (RowText(photo, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<Video> photos;

 private:
  ScriptedKeys& script_;
  const Video& video_;
};

}  // namespace zant::host::testing

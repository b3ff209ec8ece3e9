// Test helpers of the files folder: a fresh current directory per test, and
// keys that photograph the screen each time a key is handed over, so a test
// can read what stood on the screen while the program waited.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/memory/scripted_keys.h"
#include "host/memory/screen_text.h"

namespace zant::files::testing {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    old_dir_ = std::filesystem::current_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("zant-files-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static bool Exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
};

class PhotographingKeys : public host::KeySource {
 public:
  PhotographingKeys(host::ScriptedKeys& script, const host::Video& video) : script_(script), video_(video) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    const host::Video before = video_;
    std::optional<host::Key> key = script_.ReadKey(timeout_ms);
    if (key) photos.push_back(before);
    return key;
  }
  // True when some photo's row holds the text.
  bool Saw(int row, const std::string& text) const {
    for (const host::Video& photo : photos) {
      if (host::RowText(photo, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<host::Video> photos;

 private:
  host::ScriptedKeys& script_;
  const host::Video& video_;
};

}  // namespace zant::files::testing

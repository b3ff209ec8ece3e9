// Scratch directories for tests: a fresh directory under the system's
// temporary directory, removed with everything in it, and a fixture that
// makes one the current directory for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace zant::host::testing {

class ScratchDirectory {
 public:
  // The directory's name starts with `prefix` and ends in a unique suffix.
  explicit ScratchDirectory(std::string_view prefix = "zant");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Whole files as bytes; a missing file reads as "".
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

// A fixture whose test runs in a scratch directory of its own as the
// current directory; the old current directory comes back afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Write(const std::filesystem::path& path, const std::string& bytes) { WriteFileBytes(path, bytes); }
  static std::string Read(const std::filesystem::path& path) { return ReadFileBytes(path); }
  static bool Exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
};

}  // namespace zant::host::testing

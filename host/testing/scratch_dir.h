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

// A scratch directory that is the current directory while this lives; the
// old current directory comes back before the scratch one is removed.
class ScratchCurrentDirectory {
 public:
  explicit ScratchCurrentDirectory(std::string_view prefix = "zant-test");
  ~ScratchCurrentDirectory();
  ScratchCurrentDirectory(const ScratchCurrentDirectory&) = delete;
  ScratchCurrentDirectory& operator=(const ScratchCurrentDirectory&) = delete;

  const std::filesystem::path& path() const { return scratch_.path(); }
  const std::filesystem::path& old_path() const { return old_path_; }

 private:
  std::filesystem::path old_path_;
  ScratchDirectory scratch_;
};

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
  std::unique_ptr<ScratchCurrentDirectory> scratch_;
};

}  // namespace zant::host::testing

// A fresh directory that is the current directory for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/dos.h"

namespace zant::host::testing {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, which data()
    // of a non-const string gives.
    std::string templ = (std::filesystem::temp_directory_path() / "zant-dos-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    // From here, names used by a test are relative to the new directory.
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Returns to the old directory before the scratch one is removed.
    std::filesystem::current_path(old_dir_);
    std::error_code ignored;
    // Owner permissions are added back first, so removal still works if a test took them away; the
    // error_code forms keep TearDown from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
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

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  Dos dos_;
};

}  // namespace zant::host::testing

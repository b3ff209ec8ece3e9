// A scratch directory and an index in it, for the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/dos.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/btree.h"
#include "index/btree/integrity.h"

namespace zant::index::testing {

// Each test gets its own scratch directory and one work area over TEST.NDX in it. Open records the
// key length and order, and Reopen and Check reuse them, so a Check before any Open passes zeros.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_ + "/TEST.NDX"; }
  // Closes only an area that is still open and ignores the status, so a test that has already
  // closed its index, or never opened one, does not trip teardown.
  void TearDown() override {
    int status = 0;
    if (area_.open) CloseIndex(area_, status);
  }

  // A failed ASSERT_EQ in a void helper returns only from the helper, and the test goes on with
  // the area unopened. The status starts at -9 so that an engine which never sets it fails the
  // check.
  void Open(int key_len, int order, int max_depth = 6) {
    key_len_ = key_len;
    order_ = order;
    int status = -9;
    OpenIndex(dos_, path_, key_len, order, max_depth, area_, status);
    ASSERT_EQ(status, 0);
  }
  void Reopen(int max_depth = 6) {
    int status = -9;
    CloseIndex(area_, status);
    ASSERT_EQ(status, 0);
    OpenIndex(dos_, path_, key_len_, order_, max_depth, area_, status);
    ASSERT_EQ(status, 0);
  }
  // data is a copy, so on a duplicate (status 2) the stored data written back by the engine is
  // dropped, and only the status comes back.
  int Insert(const std::string& key, uint32_t data) {
    int status = -9;
    InsertKey(key, area_, data, status);
    return status;
  }
  int Delete(const std::string& key) {
    uint32_t data = 0;
    int status = -9;
    DeleteKey(key, area_, data, status);
    return status;
  }
  // Reads the disk file outside the engine, so nodes held back in deferred mode are not seen here.
  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteFileBytes(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  IndexCheck Check(bool collect = false) { return CheckIndexFile(dos_, path_, key_len_, order_, collect); }

  // A 4-byte key whose byte order follows the number (big-endian), so
  // that numeric and key order agree in tests.
  static std::string Num(uint32_t n) {
    // Example: Num(300) is the bytes 0, 0, 1, 44, which compare above Num(255), the bytes 0, 0, 0,
    // 255.
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  }

  host::Dos dos_;
  IndexWorkArea area_;
  // scratch_ must stay declared before dir_, since members are built in declaration order and dir_
  // reads the scratch path.
  host::testing::ScratchDirectory scratch_{"zant_btree"};
  std::string dir_ = scratch_.path().string();
  std::string path_;
  int key_len_ = 0;
  int order_ = 0;
};

}  // namespace zant::index::testing

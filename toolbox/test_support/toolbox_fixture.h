// Test helpers of the toolbox: a fresh current directory per test, small
// address lists written byte for byte, and a toolbox state on the memory PC.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/test_support/watching_keys.h"
#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox::testing {

inline data::AddressRecord Person(std::string_view last, std::string_view first, std::string_view street,
                                  int32_t id, int32_t entry = 19990101, int32_t mail = 19500101) {
  // Every person gets the city Springfield; the entry and last-mail dates default to 19990101 and
  // 19500101.
  data::AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = entry;
  r.LastMailDate = mail;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  data::SetText(r.Street, street);
  data::SetText(r.City, "Springfield");
  return r;
}

class ToolboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The serial keeps two tests apart when they start within the same clock tick; with the stamp,
    // each test gets its own directory.
    static std::atomic<int> serial{0};
    old_dir_ = std::filesystem::current_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("zant-toolbox-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    // Tests use bare names such as L.LST, so the test directory is made the current one.
    std::filesystem::current_path(dir_);
    // MapDrive sets these variables, so they are cleared at both ends of each test and no mapping
    // carries over into the next one.
    unsetenv("ZANT_DRIVE_A");
    unsetenv("ZANT_DRIVE_B");
  }
  void TearDown() override {
    unsetenv("ZANT_DRIVE_A");
    unsetenv("ZANT_DRIVE_B");
    // The old directory is entered again before the test's own is removed. Errors go to `ignored`,
    // so a cleanup that cannot delete everything does not throw.
    std::filesystem::current_path(old_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  static std::string Bytes(const data::AddressRecord& r) {
    const data::RecordBytes b = data::EncodeRecord(r);
    return std::string(b.begin(), b.end());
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

  // A list as the main program writes it: its header, then the records.
  static void WriteList(const std::filesystem::path& path, const std::vector<data::AddressRecord>& records,
                        int32_t highest_id = 1005) {
    // The header is made with highest_id, 1005 by default, ahead of the given records.
    std::string bytes = Bytes(data::MakeHeaderRecord(highest_id, 19990101));
    for (const auto& r : records) bytes += Bytes(r);
    Write(path, bytes);
  }
  static std::vector<data::AddressRecord> ReadList(const std::filesystem::path& path) {
    const std::string bytes = Read(path);
    std::vector<data::AddressRecord> out;
    // Only whole slots are decoded, and a trailing part is dropped: 3 × 264 + 140 bytes give three
    // records. The jobs instead count that part as a zero-filled fourth slot.
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      out.push_back(data::DecodeRecord(
          std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + at, data::kRecordLength)));
    }
    return out;
  }
  static std::string LastName(const data::AddressRecord& r) {
    return data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
  }

  // Maps drive letter to a fresh directory under the test's own.
  std::filesystem::path MapDrive(char letter) {
    const std::filesystem::path path = dir_ / (std::string("drive_") + letter);
    std::filesystem::create_directories(path);
    // The mapping points at a folder inside dir_, so TearDown's remove_all deletes it as well.
    setenv((std::string("ZANT_DRIVE_") + letter).c_str(), path.c_str(), 1);
    return path;
  }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  host::Dos dos;
};

// A toolbox run on the memory PC.
class ToolboxScreenTest : public ToolboxTest {
 protected:
  // Every key the program waits for now passes through watching, which records the screen first.
  ToolboxScreenTest() { t.pc.keys = &watching; }

  // t is declared before watching and state because both bind to its members, and members are
  // built in declaration order.
  kit::TestConsole t;
  WatchingKeys watching{t.keys, t};
  ToolboxState state{t.con, dos};

  // ScreenHas looks only at the screen as it is now; ScreenShowed below searches every screen
  // recorded while a key was awaited.
  bool ScreenHas(std::string_view text) const { return t.Dump().find(text) != std::string::npos; }
  // The text was on the screen while the program waited for some key.
  bool ScreenShowed(std::string_view text) const {
    for (const std::string& screen : watching.seen) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int ErrorBeeps() const {
    int n = 0;
    // Only tones at 100 hertz are counted as error beeps.
    for (const auto& tone : t.pc.tones) n += tone.hertz == 100 ? 1 : 0;
    return n;
  }
};

}  // namespace zant::toolbox::testing

// Small address lists on disk for the toolbox job tests, in a scratch
// directory that is also the current directory (the jobs' temporary files
// live there), with the memory PC and the toolbox state on top.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "host/testing/scratch_dir.h"
#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox::testing {

using Bytes = std::vector<uint8_t>;

// Every text field is set, so the record encodes to the same bytes each time. The entry date
// defaults to 19930105 and the mail date to 19500101. B's Adams in the job tests passes an entry
// date of 0.
inline data::AddressRecord Person(std::string_view last, std::string_view first, std::string_view street,
                                  int32_t id, int32_t entry = 19930105, int32_t mail = 19500101) {
  data::AddressRecord r;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  data::SetText(r.Attention, "");
  data::SetText(r.Street, street);
  data::SetText(r.City, "TAMPA");
  data::SetText(r.State, "FL");
  data::SetText(r.ZipCode, "33601");
  data::SetText(r.Country, "");
  data::SetText(r.Extension1, "");
  data::SetText(r.Extension2, "");
  data::SetText(r.Comment, "");
  r.IdNumber = id;
  r.EntryDate = entry;
  r.LastMailDate = mail;
  r.AreaCode1 = 813;
  r.Phone1 = 5551234;
  r.LabelCount = 2;
  return r;
}

// Just the records one after another, with no header added.
inline Bytes Image(const std::vector<data::AddressRecord>& records) {
  Bytes bytes;
  for (const auto& r : records) {
    const data::RecordBytes b = data::EncodeRecord(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

class ToolboxListTest : public ::testing::Test {
 protected:
  // The working directory is switched to the scratch directory, because the jobs' temporary files
  // are created in the current directory.
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  // The old directory is restored so later tests do not run inside a removed scratch directory.
  void TearDown() override { std::filesystem::current_path(old_dir_); }

  // A list file: the main program's header (highest ID 1999), then records.
  void WriteList(const std::string& name, const std::vector<data::AddressRecord>& records) {
    // A list passed with no records still gets this header, so `{}` writes a header-only list.
    std::vector<data::AddressRecord> all{data::MakeHeaderRecord(1999, 19930101)};
    all.insert(all.end(), records.begin(), records.end());
    WriteBytes(name, Image(all));
  }
  void WriteBytes(const std::string& name, const Bytes& bytes) {
    // Opening a std::ofstream this way truncates, so the file ends up holding exactly `bytes`.
    std::ofstream out(dir.File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadBytes(const std::string& name) const {
    std::ifstream in(dir.File(name), std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }
  std::vector<data::AddressRecord> ReadList(const std::string& name) const {
    const Bytes bytes = ReadBytes(name);
    std::vector<data::AddressRecord> records;
    // A trailing part record is ignored. For example, 4 × 264 + 100 bytes gives 4 records.
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      records.push_back(data::DecodeRecord(std::span<const uint8_t>(bytes).subspan(at, data::kRecordLength)));
    }
    return records;
  }

  host::testing::ScratchDirectory dir;
  host::Dos dos;
  kit::TestConsole t;
  // Declared after `t` and `dos`, so both are constructed before `state` is built from them.
  ToolboxState state{t.con, dos};

 private:
  std::filesystem::path old_dir_;
};

}  // namespace zant::toolbox::testing

// Lists on disk for the transfer tests: made from a model of records, read
// back as records, and checked with their indexes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/integrity.h"
#include "index/list/list_keys.h"

namespace zant::transfer::testing {

struct Person {
  int32_t id = 0;
  std::string last{}, first{}, attention{}, street{}, city{}, state{}, zip{}, country{};
  int16_t area1 = 0;
  int32_t phone1 = 0;
  std::string ext1{};
  int16_t area2 = 0;
  int32_t phone2 = 0;
  std::string ext2{}, comment{};
  int32_t entry = 19950321, mailed = data::kNoDateNumber;
  int16_t labels = 0;
};

inline data::AddressRecord RecordOf(const Person& p) {
  data::AddressRecord r;
  r.IdNumber = p.id;
  r.EntryDate = p.entry;
  r.LastMailDate = p.mailed;
  data::SetText(r.LastName, p.last);
  data::SetText(r.FirstName, p.first);
  data::SetText(r.Attention, p.attention);
  data::SetText(r.Street, p.street);
  data::SetText(r.City, p.city);
  data::SetText(r.State, p.state);
  data::SetText(r.ZipCode, p.zip);
  data::SetText(r.Country, p.country);
  r.AreaCode1 = p.area1;
  r.Phone1 = p.phone1;
  data::SetText(r.Extension1, p.ext1);
  r.AreaCode2 = p.area2;
  r.Phone2 = p.phone2;
  data::SetText(r.Extension2, p.ext2);
  data::SetText(r.Comment, p.comment);
  r.LabelCount = p.labels;
  return r;
}

class TransferTest : public host::testing::ScratchDir {
 protected:
  // A list file holding the header and these records, in this order.
  void MakeList(const std::string& name, const std::vector<data::AddressRecord>& records) {
    data::AddressList list(dos_);
    ASSERT_EQ(dos_.CreateFile(name, 0, list.ListHandle), 0);
    int32_t highest = 0;
    for (const auto& r : records) highest = std::max(highest, r.IdNumber);
    list.Record = data::MakeHeaderRecord(highest, data::kNoDateNumber);
    ASSERT_EQ(data::WriteRecord(list, 1), 0);
    for (size_t i = 0; i < records.size(); ++i) {
      list.Record = records[i];
      ASSERT_EQ(data::WriteRecord(list, static_cast<int32_t>(i) + 2), 0);
    }
    dos_.CloseFile(list.ListHandle);
  }

  // The live records of a list, in file order.
  std::vector<data::AddressRecord> LiveRecords(const std::string& name) {
    std::vector<data::AddressRecord> live;
    const std::string bytes = Read(dir_ / name);
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      const data::AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
      if (data::IsLiveRecord(r)) live.push_back(r);
    }
    return live;
  }

  // Both indexes are sound and hold one key per live record.
  void ExpectIndexesOf(const std::string& base, size_t live) {
    const index::IndexCheck names = index::CheckIndexFile(dos_, base + ".NAM", index::kNameKeyLength, index::kNameKeyOrder);
    const index::IndexCheck numbers =
        index::CheckIndexFile(dos_, base + ".NUM", index::kNumberKeyLength, index::kNumberKeyOrder);
    EXPECT_TRUE(names.ok) << names.problem;
    EXPECT_TRUE(numbers.ok) << numbers.problem;
    EXPECT_EQ(names.keys, live + 1);  // the header has keys too
    EXPECT_EQ(numbers.keys, live + 1);
  }

  host::Dos dos_;
};

}  // namespace zant::transfer::testing

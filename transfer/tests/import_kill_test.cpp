// An import killed at any moment leaves the list as it was, or holds the
// whole import: never a part of it, and never indexes that disagree with it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "index/list/list_indexes.h"
#include "transfer/tests/transfer_fixture.h"

namespace zant::transfer {
namespace {

constexpr int kRows = 8000;

class ImportKillTest : public testing::TransferTest {};

TEST_F(ImportKillTest, AKillLeavesTheListWholeBeforeOrAfter) {
  std::vector<data::AddressRecord> club;
  for (int i = 1; i <= 50; ++i) club.push_back(testing::RecordOf({.id = i, .last = "Member" + std::to_string(i)}));
  std::string csv = "Last Name,First Name,City\r\n";
  for (int i = 0; i < kRows; ++i) csv += "Person" + std::to_string(i) + ",Pat,Town\r\n";
  Write(dir_ / "big.csv", csv);

  int before_seen = 0, after_seen = 0;
  for (const char* delay : {"0.05", "0.2", "0.4", "0.7", "1", "1.5", "2", "60"}) {
    SCOPED_TRACE(delay);
    for (const char* name : {"CLUB.LST", "CLUB.NAM", "CLUB.NUM"}) std::filesystem::remove(dir_ / name);
    MakeList("CLUB.LST", club);
    const std::string before = Read(dir_ / "CLUB.LST");
    const std::string line =
        std::string("timeout -s KILL ") + delay + " " IMPORT_CHILD_PATH " '" + dir_.string() + "'";
    const int status = std::system(line.c_str());

    const std::string now = Read(dir_ / "CLUB.LST");
    if (now == before) {
      ++before_seen;
    } else {
      // The whole import: every old record as it was, then every new one.
      const std::vector<data::AddressRecord> live = LiveRecords("CLUB.LST");
      ASSERT_EQ(live.size(), club.size() + kRows);
      EXPECT_TRUE(std::equal(club.begin(), club.end(), live.begin()));
      EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live.back().LastName)), "Person" + std::to_string(kRows - 1));
      ++after_seen;
    }
    if (status == 0) {
      EXPECT_NE(now, before);
    }
    // The next opening trusts or rebuilds the indexes; either way they
    // agree with the address file.
    data::AddressList list(dos_);
    ASSERT_EQ(dos_.OpenFile("CLUB.LST", 2, 0, list.ListHandle), 0);
    index::ListIndexes indexes;
    const index::OpenResult opened = index::OpenListIndexes(list, indexes, "CLUB", {});
    ASSERT_TRUE(opened.outcome == index::OpenOutcome::kOpened || opened.outcome == index::OpenOutcome::kRebuilt);
    int closed = 0;
    index::CloseListIndexes(indexes, closed);
    dos_.CloseFile(list.ListHandle);
    ExpectIndexesOf("CLUB", LiveRecords("CLUB.LST").size());
  }
  EXPECT_GT(before_seen, 0);
  EXPECT_GT(after_seen, 0);
}

}  // namespace
}  // namespace zant::transfer

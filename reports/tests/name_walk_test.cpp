// The walk in name order serves every record as the file holds it, also once
// it reads the file whole, and a record met a second time (a damaged index
// may name it twice) shows what was written to it since.
#include "reports/name_walk.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "index/list/list_store.h"
#include "reports/tests/print_run_fixture.h"

namespace zant::reports {
namespace {

using NameWalkTest = PrintRunTest;

std::string Name(int i) {
  std::string name = "N";
  for (int k = 0; k < 3; ++k, i /= 26) name += static_cast<char>('A' + i % 26);
  return name;
}

TEST_F(NameWalkTest, ServesEveryRecordAsTheFileHoldsIt) {
  constexpr int kPeople = 400;  // more than the walk reads one by one
  std::map<std::string, int32_t> by_name;
  for (int i = 0; i < kPeople; ++i) by_name[Name(i * 7 % kPeople)] = AddPerson(Name(i * 7 % kPeople), "Ann");
  // A record the walk meets after it has read the file whole is also under a
  // key after every name, as a damaged index could hold it.
  const int32_t twice = std::next(by_name.begin(), 300)->second;
  std::string twin(34, 'Z');
  auto data_word = static_cast<uint32_t>(twice);
  int status = 0;
  index::InsertKey(twin, app.indexes.names, data_word, status);
  ASSERT_EQ(status, 0);

  NameWalk walk(app, FirstNameStartKey());
  std::vector<int32_t> order;
  while (walk.NextLive()) {
    const int32_t n = app.list.RecordNumber;
    order.push_back(n);
    data::AddressList file(app.dos);
    file.ListHandle = app.list.ListHandle;
    data::RecordToTexts(file, n);
    ASSERT_EQ(data::EncodeRecord(app.list.Record), data::EncodeRecord(file.Record)) << n;
    ASSERT_EQ(app.list.FieldText, file.FieldText) << n;
    ASSERT_EQ(app.list.Status, 0);
    // A label counted when the walk first meets the record.
    if (n == twice && order.size() < kPeople) {
      index::ListStore store(file, app.indexes, app.BaseName);
      ASSERT_EQ(store.CountLabel(twice, 20261214), 0);
    }
  }
  std::vector<int32_t> expected;
  for (const auto& [name, n] : by_name) expected.push_back(n);
  expected.push_back(twice);
  EXPECT_EQ(order, expected);
  data::ReadRecord(app.list, twice);
  EXPECT_EQ(app.list.Record.LabelCount, 1);
}

}  // namespace
}  // namespace zant::reports

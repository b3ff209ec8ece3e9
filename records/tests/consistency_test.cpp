// After any mix of new records, edits and erasures made through the real
// routines, the indexes hold exactly the keys the list's rules give, and a
// rebuild from the address file agrees on every live record.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "records/edit_delete.h"
#include "records/tests/records_fixture.h"

namespace zant::records {
namespace {

class ConsistencyTest : public testing::RecordsTest {
 protected:
  void EditStreet(int32_t n, const std::string& street) {
    app.CurrentTask = std::string(state::kTaskBrowse);
    data::RecordToTexts(app.list, n);
    app.list.RecordNumber = n;
    // Field 6 Down, the street replaced, Enter to the end, Y.
    std::string script = "{Down}{Home}{CtrlEnd}" + street;
    for (int i = 0; i < 12; ++i) script += "{Enter}";
    t.keys.Script(script + "Y");
    EditRecords(app);
    ASSERT_EQ(t.keys.remaining(), 0u);
  }
  void Erase(int32_t n) {
    app.CurrentTask = std::string(state::kTaskBrowse);
    data::RecordToTexts(app.list, n);
    app.list.RecordNumber = n;
    t.keys.Script("Y{Enter}");
    DeleteRecords(app);
    ASSERT_EQ(t.keys.remaining(), 0u);
  }

  struct Expected {
    std::map<std::string, uint32_t> names, numbers;
  };
  // The keys the rules give for the file as it stands.
  Expected KeysFromFile(bool erased_as_rebuilt) {
    Expected e;
    const data::AddressRecord header = Stored(1);
    e.names[index::NameKey(header, 1)] = 1;
    e.numbers[index::NumberKey(header.IdNumber)] = 1;
    for (int32_t n = 2; n <= data::RecordCount(app.list); ++n) {
      const data::AddressRecord r = Stored(n);
      if (data::IsErasedRecord(r)) {
        e.names[erased_as_rebuilt ? index::NameKey(r, n) : ErasedSlotKey(n)] = static_cast<uint32_t>(n);
        if (erased_as_rebuilt) e.numbers[index::NumberKey(r.IdNumber)] = static_cast<uint32_t>(n);
        continue;
      }
      e.names[index::NameKey(r, n)] = static_cast<uint32_t>(n);
      e.numbers[index::NumberKey(r.IdNumber)] = static_cast<uint32_t>(n);
    }
    return e;
  }
};

TEST_F(ConsistencyTest, RandomNewEditAndEraseKeepTheIndexesInStep) {
  const std::vector<std::string> names = {"Smith", "smith", "SMITH", " Leading", "O'Brien", "Adams", "Zed",
                                          "Van der Berg", "&Co", "Abcdefghijklmnopqrstuvwxyz1234"};
  std::mt19937 random(20260314);
  std::set<int32_t> live;
  int32_t issued = 0;
  for (int step = 0; step < 240; ++step) {
    const unsigned what = random() % 10;
    if (live.empty() || what < 5) {
      const std::string& last = names[random() % names.size()];
      const int32_t n = AddPerson(last, std::string(1, static_cast<char>('A' + random() % 26)));
      ++issued;
      ASSERT_EQ(Stored(n).IdNumber, issued);
      live.insert(n);
    } else {
      auto it = live.begin();
      std::advance(it, static_cast<long>(random() % live.size()));
      const int32_t n = *it;
      if (what < 8) {
        EditStreet(n, std::to_string(random() % 1000) + " Elm St");
      } else {
        Erase(n);
        live.erase(it);
      }
    }
  }
  ASSERT_TRUE(file_errors.empty());
  EXPECT_EQ(Stored(1).LastMailDate, issued);

  const Expected expected = KeysFromFile(false);
  EXPECT_EQ(NameKeys(), expected.names);
  EXPECT_EQ(NumberKeys(), expected.numbers);
  for (int32_t n : live) EXPECT_TRUE(data::IsLiveRecord(Stored(n))) << n;

  // A rebuild gives the same keys for every live record.
  Rebuild();
  const Expected rebuilt = KeysFromFile(true);
  EXPECT_EQ(NameKeys(), rebuilt.names);
  EXPECT_EQ(NumberKeys(), rebuilt.numbers);
  for (const auto& [key, n] : expected.names) {
    if (n != 1 && data::IsLiveRecord(Stored(static_cast<int32_t>(n)))) {
      EXPECT_EQ(rebuilt.names.count(key), 1u);
    }
  }
  EXPECT_EQ(app.HighestId, issued);
}

}  // namespace
}  // namespace zant::records

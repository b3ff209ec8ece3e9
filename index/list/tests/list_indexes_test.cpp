/*
 * Tests opening a list with OpenListIndexes on scratch files. Each test writes a raw .LST file,
 * opens it, and checks the outcome, the header record, and the index contents through
 * CheckIndexFile, FindNumber, FindName and the name steps. The fixture keeps one Dos, one
 * AddressList and one ListIndexes for all of this. Open closes anything still open before it
 * reopens, and TearDown closes everything, so a test may open the same list several times. The
 * rebuild screen's two callbacks count how often a rebuild begins and record each counter value
 * drawn.
 */
#include "index/list/list_indexes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/dates.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/integrity.h"
#include "index/list/list_keys.h"

namespace zant::index {
namespace {

using data::AddressRecord;

// A live address with no last-mail date. The default entry date lies inside the range the rebuild
// accepts, so the record gets keys unless a test passes a date outside it.
AddressRecord Person(int32_t id, const std::string& last, const std::string& first = "",
                     int32_t entry_date = 19950321) {
  AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = entry_date;
  r.LastMailDate = data::kNoDateNumber;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  return r;
}

class ListIndexesTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  std::string Base() const { return dir.File("MAIL"); }
  std::string ListName() const { return Base() + ".LST"; }

  // Writes record 1 (a header claiming highest ID 0) and the given records.
  void WriteList(const std::vector<AddressRecord>& records, bool with_header = true) {
    // Truncates the file, so each call replaces the whole list. With the header, records[i] lands
    // in slot i + 2; without it, records[i] lands in slot i + 1.
    std::ofstream out(ListName(), std::ios::binary | std::ios::trunc);
    if (with_header) Put(out, data::MakeHeaderRecord(0, data::kNoDateNumber));
    for (const auto& r : records) Put(out, r);
  }
  static void Put(std::ofstream& out, const AddressRecord& r) {
    const auto bytes = data::EncodeRecord(r);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Closing first drops the previous handle and index files, so the outcome reflects only the
  // files as they now stand on disk.
  OpenResult Open() {
    Close();
    EXPECT_EQ(dos.OpenFile(ListName(), 2, 2, list.ListHandle), 0);
    return OpenListIndexes(list, indexes, Base(), screen);
  }
  void Close() {
    int status = 0;
    CloseListIndexes(indexes, status);
    if (list.ListHandle != data::kNoHandle) dos.CloseFile(list.ListHandle);
    list.ListHandle = data::kNoHandle;
  }
  // The stamp a normal exit gives all three files.
  void StampAlike() {
    // Giving all three files this identical stamp is what lets the next Open trust the indexes and
    // return kOpened instead of rebuilding.
    for (const char* ext : {".LST", ".NAM", ".NUM"}) {
      int month = 6;
      dos.SetFileDateTime(Base() + ext, month, 15, 2004, 10, 20, 30);
    }
  }
  AddressRecord Header() {
    data::ReadRecord(list, 1);
    return list.Record;
  }
  // Both index kinds are checked with order 20, matching kNameKeyOrder and kNumberKeyOrder. A
  // damaged tree fails the test with the checker's problem text.
  IndexCheck Check(const char* ext, int key_len) {
    IndexCheck check = CheckIndexFile(dos, Base() + ext, key_len, 20, true);
    EXPECT_TRUE(check.ok) << ext << ": " << check.problem;
    return check;
  }

  host::testing::ScratchDirectory dir;
  host::Dos dos;
  data::AddressList list{dos};
  ListIndexes indexes;
  std::vector<int32_t> counts;
  int begun = 0;
  // begun counts rebuild starts. counts collects every record count the rebuild reports to the
  // screen.
  RebuildScreen screen{[this] { ++begun; }, [this](int32_t n) { counts.push_back(n); }};
};

// A zero-length file with drive C becomes one header record of 264 bytes, which is the length of
// one record. That header is the only key in each index.
TEST_F(ListIndexesTest, EmptyFileBecomesAFreshList) {
  WriteList({}, false);
  list.FileDrive = "C";
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(std::filesystem::file_size(ListName()), 264u);
  EXPECT_EQ(data::EncodeRecord(Header()), data::EncodeRecord(data::MakeHeaderRecord(0, data::kNoDateNumber)));
  EXPECT_EQ(Check(".NAM", 34).keys, 1u);  // the header's own name key
  EXPECT_EQ(Check(".NUM", 4).keys, 1u);
}

TEST_F(ListIndexesTest, HeaderOnlyFileRestartsNumbering) {
  // 264 arbitrary bytes count as one record but not as a header. The rebuild writes a real header,
  // and with no addresses the highest ID in LastMailDate is 0.
  std::ofstream(ListName(), std::ios::binary) << std::string(264, 'x');
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(Header().LastMailDate, 0);
  EXPECT_TRUE(data::IsHeaderRecord(Header()));
}

// A list whose first record is an address keeps it: the address moves to
// the end and a fresh header takes its slot.
TEST_F(ListIndexesTest, AnAddressWhereTheHeaderBelongsMovesToTheEnd) {
  // Smith (ID 4) sits in slot 1, where the header belongs. Jones stays in slot 2, Smith moves to
  // slot 3, and the highest ID becomes 5. Each person must then be found by number and by its own
  // name key.
  WriteList({Person(4, "Smith", "Ann"), Person(5, "Jones")}, false);
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_TRUE(data::IsHeaderRecord(Header()));
  EXPECT_EQ(Header().LastMailDate, 5);
  ASSERT_EQ(data::RecordCount(list), 3);
  for (const auto& [id, person] : {std::pair{4, Person(4, "Smith", "Ann")}, std::pair{5, Person(5, "Jones")}}) {
    FindNumber(list, indexes, NumberKey(id));
    ASSERT_EQ(list.Status, 0) << id;
    EXPECT_EQ(data::EncodeRecord(list.Record), data::EncodeRecord(person)) << id;
    indexes.NameKey = NameKey(person, list.RecordNumber);
    FindName(list, indexes);
    EXPECT_EQ(list.Status, 0) << id;
  }
  EXPECT_EQ(Check(".NAM", 34).keys, 3u);
  EXPECT_EQ(Check(".NUM", 4).keys, 3u);

  // A first slot of zero bytes holds nothing: it simply becomes the header.
  Close();
  // Removing the name index forces a rebuild even if the stamps happened to agree.
  std::filesystem::remove(Base() + ".NAM");
  WriteList({AddressRecord{}, Person(5, "Jones")}, false);
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(data::RecordCount(list), 2);
  EXPECT_TRUE(data::IsHeaderRecord(Header()));
}

TEST_F(ListIndexesTest, NoSpaceForAFreshListChangesNothing) {
  WriteList({}, false);
  // With no free space, the empty list is not turned into a fresh list: it stays at 0 bytes and no
  // name index file is created.
  list.FileDrive = "Q";  // no such drive: no free space
  EXPECT_EQ(Open().outcome, OpenOutcome::kNoSpaceForList);
  EXPECT_EQ(std::filesystem::file_size(ListName()), 0u);
  EXPECT_FALSE(std::filesystem::exists(Base() + ".NAM"));
}

TEST_F(ListIndexesTest, NoSpaceForIndexesLeavesThemOpenAndEmpty) {
  WriteList({Person(1, "Smith")});
  list.FileDrive = "Q";
  // The address file is left alone. The indexes end up open but hold no keys at all, not even the
  // header's.
  EXPECT_EQ(Open().outcome, OpenOutcome::kNoSpaceForIndexes);
  EXPECT_TRUE(indexes.open);
  EXPECT_EQ(Check(".NAM", 34).keys, 0u);
}

TEST_F(ListIndexesTest, RebuildIndexesLiveErasedAndHeaderRecords) {
  // Slots 2 to 5 hold Smith, Jones, an erased slot with ID 5, and Adams. The highest ID comes out
  // as 7, and the header gets no entry date.
  WriteList({Person(1, "Smith", "John"), Person(2, "Jones"), data::MakeErasedRecord(5), Person(7, "Adams")});
  const OpenResult result = Open();
  EXPECT_EQ(result.outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(Header().LastMailDate, 7);
  EXPECT_EQ(Header().EntryDate, data::kNoDateNumber);

  const IndexCheck names = Check(".NAM", 34);
  // Keys sort bytewise, so ADAMS comes before ERASED, which comes before HEADER, then JONES and
  // SMITH. Each key carries its own slot as the data word.
  std::vector<std::pair<std::string, uint32_t>> expected = {
      {NameKey(Person(7, "Adams"), 5), 5},
      {NameKey(data::MakeErasedRecord(5), 4), 4},
      {NameKey(data::MakeHeaderRecord(0, 0), 1), 1},
      {NameKey(Person(2, "Jones"), 3), 3},
      {NameKey(Person(1, "Smith", "John"), 2), 2},
  };
  EXPECT_EQ(names.entries, expected);

  const IndexCheck numbers = Check(".NUM", 4);
  // Five number keys: the three addresses, the header's 0, and the erased slot's -5, which points
  // at slot 4.
  ASSERT_EQ(numbers.keys, 5u);  // the header (0) and the erased slot (-5) too
  int status = 0;
  uint32_t word = 0;
  FindKey(NumberKey(-5), indexes.numbers, word, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(word, 4u);
}

TEST_F(ListIndexesTest, ImpossibleDatesAndIdsGetNoKeys) {
  // Entry dates 19491231 and 20500101 and ID 1000000 keep a record out of both indexes, while date
  // 0 and ID 999999 are indexed. That leaves three name keys, and the highest ID is taken only
  // from indexed records.
  WriteList({Person(1, "Early", "", 19491231), Person(2, "Zero", "", 0), Person(3, "Late", "", 20500101),
             Person(1000000, "Big"), Person(999999, "Max")});
  Open();
  const IndexCheck names = Check(".NAM", 34);
  ASSERT_EQ(names.keys, 3u);  // header, "Zero", "Max"
  EXPECT_EQ(names.entries[1].first.substr(0, 3), "MAX");
  EXPECT_EQ(names.entries[2].first.substr(0, 4), "ZERO");
  EXPECT_EQ(Header().LastMailDate, 999999);
}

TEST_F(ListIndexesTest, StampsDecideBetweenOpeningAndRebuilding) {
  // First Open rebuilds because no indexes exist. After StampAlike the next Open trusts the files,
  // so begun stays at 1. A list month that differs forces a rebuild, and so does a missing number
  // index.
  WriteList({Person(1, "Smith")});
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  Close();
  StampAlike();
  EXPECT_EQ(Open().outcome, OpenOutcome::kOpened);
  EXPECT_EQ(begun, 1);
  Close();

  int month = 7;  // the address file changed behind our back
  dos.SetFileDateTime(ListName(), month, 15, 2004, 10, 20, 30);
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  Close();

  StampAlike();
  std::filesystem::remove(Base() + ".NUM");
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  // Two keys (header and Smith), not four, shows the surviving name index was emptied before the
  // rebuild refilled it.
  EXPECT_EQ(Check(".NAM", 34).keys, 2u);  // rebuilt from empty, not added to
  EXPECT_EQ(Check(".NUM", 4).keys, 2u);
}

TEST_F(ListIndexesTest, CounterIsDrawnAtABoundedRate) {
  std::vector<AddressRecord> records;
  // 3000 addresses plus the header make 3001 records. The counter is drawn at 1024, at 2048, and
  // once at the end with the full count.
  for (int32_t i = 1; i <= 3000; ++i) records.push_back(Person(i, "Person" + std::to_string(i % 97)));
  WriteList(records);
  Open();
  EXPECT_EQ(counts, (std::vector<int32_t>{1024, 2048, 3001}));
  EXPECT_EQ(Check(".NAM", 34).keys, 3001u);
  EXPECT_EQ(Check(".NUM", 4).keys, 3001u);
  EXPECT_EQ(Header().LastMailDate, 3000);
}

TEST_F(ListIndexesTest, EveryRecordOfALongListIsReachable) {
  // Several read blocks, erased slots among the live records.
  std::vector<AddressRecord> records;
  // Every ID divisible by 7 is erased. ID 5005 = 7 × 715 is among them, so the highest live ID is
  // 5004.
  for (int32_t id = 1; id <= 5005; ++id)
    records.push_back(id % 7 == 0 ? data::MakeErasedRecord(id) : Person(id, "Name" + std::to_string(id % 313), "x"));
  WriteList(records);
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(Header().LastMailDate, 5004);  // 5005 was erased
  const IndexCheck names = Check(".NAM", 34);
  EXPECT_EQ(names.keys, 5006u);
  // Each slot n = id + 1 must be reachable by number (an erased slot under its negated ID) and by
  // the name key built from what was read.
  for (int32_t id = 1; id <= 5005; ++id) {
    const int32_t n = id + 1;
    FindNumber(list, indexes, NumberKey(id % 7 == 0 ? -id : id));
    ASSERT_EQ(list.Status, 0) << id;
    ASSERT_EQ(list.RecordNumber, n) << id;
    indexes.NameKey = NameKey(list.Record, n);
    FindName(list, indexes);
    ASSERT_EQ(list.Status, 0) << id;
    ASSERT_EQ(list.RecordNumber, n) << id;
  }
}

TEST_F(ListIndexesTest, FailedBlockReadEndsTheRebuild) {
  WriteList({Person(1, "Smith")});
  // A read fault on the first read makes the open fatal, with the rebuild's read tag and
  // kIndexIoError for the error screen.
  dos.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError, true});
  const OpenResult result = Open();
  dos.ClearFaults();
  EXPECT_EQ(result.outcome, OpenOutcome::kFatal);
  EXPECT_EQ(result.tag, kTagRebuildRead);
  EXPECT_EQ(result.status, kIndexIoError);
}

TEST_F(ListIndexesTest, CutLastRecordIsReadOnceAndEndsTheRebuild) {
  WriteList({Person(1, "Smith"), Person(2, "Jones")});
  {
    std::ofstream out(ListName(), std::ios::binary | std::ios::app);
    const auto bytes = data::EncodeRecord(Person(3, "Adams"));
    // A 200-byte tail is a fourth record. The final count is 4, it gets a name key, and its ID 3
    // becomes the highest.
    out.write(reinterpret_cast<const char*>(bytes.data()), 200);  // counts as a record
  }
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(counts.back(), 4);
  EXPECT_EQ(Check(".NAM", 34).keys, 4u);
  EXPECT_EQ(Header().LastMailDate, 3);
}

TEST_F(ListIndexesTest, DuplicateIdIsRenumberedAndStaysReachable) {
  // Brown in slot 4 repeats Smith's ID 4. The first holder keeps the ID, and Brown gets the
  // highest ID plus one: 9 + 1 = 10.
  WriteList({Person(4, "Smith"), Person(9, "Jones"), Person(4, "Brown"), Person(6, "Adams")});
  const OpenResult result = Open();
  EXPECT_EQ(result.outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(result.renumbered, 1);
  EXPECT_EQ(Header().LastMailDate, 10);
  data::ReadRecord(list, 4);
  EXPECT_EQ(list.Record.IdNumber, 10);  // Brown, rewritten with a fresh ID

  FindNumber(list, indexes, NumberKey(4));
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(data::FieldBytes(list.Record.LastName).substr(0, 5), "Smith");
  FindNumber(list, indexes, NumberKey(10));
  EXPECT_EQ(list.RecordNumber, 4);
  // Number keys after the renumbering: header 0, plus 4, 9, 10 and 6.
  EXPECT_EQ(Check(".NUM", 4).keys, 5u);
  Close();

  StampAlike();  // and the next opening is clean
  EXPECT_EQ(Open().outcome, OpenOutcome::kOpened);
}

TEST_F(ListIndexesTest, FindNumberReadsTheRecordOrClearsTheBuffer) {
  WriteList({Person(1, "Smith"), Person(2, "Jones")});
  Open();
  // ID 2 lives in slot 3 because slot 1 is the header. A miss sets Status to 1 and clears the
  // record buffer.
  FindNumber(list, indexes, NumberKey(2));
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.RecordNumber, 3);
  EXPECT_EQ(list.Record, Person(2, "Jones"));
  FindNumber(list, indexes, NumberKey(3));
  EXPECT_EQ(list.Status, 1);
  EXPECT_EQ(list.Record, AddressRecord{});
}

TEST_F(ListIndexesTest, NameStepsByPrefix) {
  // Records 2..7 (record 1 is the header).
  WriteList({Person(1, "Smith", "John"), Person(2, "Adams"), Person(3, "Smith", "Anna"), Person(4, "Smythe"),
             Person(5, "smith", "john"), Person(6, "Taylor")});
  Open();
  // A search for a name start lands between keys.
  indexes.NameKey = "SMITH";
  FindName(list, indexes);
  EXPECT_EQ(list.Status, 1);
  std::string key(34, ' ');
  std::vector<int32_t> forward;
  for (NextName(list, indexes, key); list.Status == 0; NextName(list, indexes, key)) forward.push_back(list.RecordNumber);
  // "smith" is upper-cased like the others, so the two SMITHJOHN keys differ only in their slot
  // bytes: slot 2 sorts before slot 6.
  EXPECT_EQ(forward, (std::vector<int32_t>{4, 2, 6, 5, 7}));  // ANNA, JOHN(2), JOHN(6), SMYTHE, TAYLOR

  indexes.NameKey = NameKey(Person(4, "Smythe"), 5);
  FindName(list, indexes);
  ASSERT_EQ(list.Status, 0);
  EXPECT_EQ(list.RecordNumber, 5);
  // Stepping back from SMYTHE (slot 5) gives slot 6, then slot 2, the reverse of the forward walk.
  PreviousName(list, indexes, key);
  EXPECT_EQ(list.RecordNumber, 6);
  PreviousName(list, indexes, key);
  EXPECT_EQ(list.RecordNumber, 2);

  int beeps = 0;
  indexes.error_beep = [&] { ++beeps; };
  indexes.NameKey = NameKey(Person(2, "Adams"), 3);
  FindName(list, indexes);
  // ADAMS has the smallest key, so stepping back from it fails with Status 1 and sounds exactly
  // one error beep.
  PreviousName(list, indexes, key);
  EXPECT_EQ(list.Status, 1);
  EXPECT_EQ(beeps, 1);
}

TEST_F(ListIndexesTest, PreviousNameSkipsTheKeyJustSeen) {
  WriteList({Person(1, "Adams"), Person(2, "Brown"), Person(3, "Clark")});
  Open();
  // The search for "B" misses. NextName then lands on BROWN in slot 3, and PreviousName must give
  // ADAMS in slot 2, not BROWN again.
  indexes.NameKey = "B";  // absent: between ADAMS and BROWN
  FindName(list, indexes);
  std::string key(34, ' ');
  NextName(list, indexes, key);
  ASSERT_EQ(list.RecordNumber, 3);  // BROWN
  // The engine would hand BROWN back once more; PreviousName moves on.
  PreviousName(list, indexes, key);
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.RecordNumber, 2);  // ADAMS
}


// The exact keys a rebuild files for the header, an erased slot and an
// address: other builds read these indexes.
TEST_F(ListIndexesTest, RebuiltKeysByteForByte) {
  // The erased slot (ID 3) is slot 2, Smith (ID 300) is slot 3, and the header is slot 1.
  WriteList({data::MakeErasedRecord(3), Person(300, "Smith", "John")});
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  const IndexCheck names = Check(".NAM", 34);
  // The header and erased keys keep their zero-byte padding of 17 bytes before the slot bytes.
  // SMITHJOHN (9 bytes) is followed by slot 3 as 03 00 00 00, and then spaces fill the key to 9 +
  // 4 + 21 = 34.
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {std::string("ERASED|RECORD") + std::string(17, '\0') + std::string("\x02\0\0\0", 4), 2},
      {std::string("HEADER|RECORD") + std::string(17, '\0') + std::string("\x01\0\0\0", 4), 1},
      {std::string("SMITHJOHN\x03\0\0\0", 13) + std::string(21, ' '), 3},
  };
  EXPECT_EQ(names.entries, expected);
  const IndexCheck numbers = Check(".NUM", 4);
  ASSERT_EQ(numbers.keys, 3u);
  struct Number {
    std::string key;
    uint32_t word;
  };
  // Number keys are little-endian: 0 goes to slot 1. -3 is FD FF FF FF and goes to slot 2. 300 =
  // 0x012C is 2C 01 00 00 and goes to slot 3.
  for (const Number& n : {Number{std::string("\0\0\0\0", 4), 1}, Number{std::string("\xFD\xFF\xFF\xFF", 4), 2},
                          Number{std::string("\x2C\x01\0\0", 4), 3}}) {
    int status = 0;
    uint32_t word = 0;
    FindKey(n.key, indexes.numbers, word, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(word, n.word);
  }
  // The header is rewritten whole: highest ID in LastMailDate, no date.
  EXPECT_EQ(data::EncodeRecord(Header()), data::EncodeRecord(data::MakeHeaderRecord(300, data::kNoDateNumber)));
}

// Trust needs the very same stamp: parts that merely add up alike belong
// to other moments, and indexes from then would be stale.
TEST_F(ListIndexesTest, StampsWithEqualSumsAreNotTrusted) {
  WriteList({Person(1, "Smith")});
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  Close();
  struct Case {
    int month, day, hour, minute, second;
  };
  // Each case changes only the name index's stamp. The month/day or hour/minute shifts cancel out
  // in a plain sum of the parts, yet every case must still rebuild.
  const Case cases[] = {
      {5, 16, 10, 20, 30},  // a month earlier, a day later
      {6, 15, 9, 21, 30},   // an hour earlier, a minute later
      {6, 15, 11, 19, 30},  // an hour later, a minute earlier
  };
  for (const Case& c : cases) {
    StampAlike();
    int month = c.month;
    dos.SetFileDateTime(Base() + ".NAM", month, c.day, 2004, c.hour, c.minute, c.second);
    EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    Close();
  }
  // Exit at 17:50:00 and a toolbox job ending at 18:01:48 on the same day.
  StampAlike();
  int month = 6;
  // The list is stamped 18:01:48 and both indexes 17:50:00 on the same day. Stamps that differ
  // like this must rebuild, and stamping all three alike again lets the list open.
  dos.SetFileDateTime(ListName(), month, 15, 2004, 18, 1, 48);
  month = 6;
  dos.SetFileDateTime(Base() + ".NAM", month, 15, 2004, 17, 50, 0);
  month = 6;
  dos.SetFileDateTime(Base() + ".NUM", month, 15, 2004, 17, 50, 0);
  EXPECT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  Close();
  StampAlike();
  EXPECT_EQ(Open().outcome, OpenOutcome::kOpened);
}

// A toolbox job may carry an old header over as an ordinary record: a second
// ID 0 that is no address. The list still opens, nothing is renumbered.
TEST_F(ListIndexesTest, CopiedHeaderRecordIsNoDuplicateAddress) {
  AddressRecord old_header = data::MakeHeaderRecord(17, data::kNoDateNumber);
  // The copied header sits in slot 3 with ID 0. It gets a name key, making four name keys, but no
  // second number key: number 0 still finds slot 1.
  WriteList({Person(5, "Smith"), old_header, Person(6, "Jones")});
  const OpenResult result = Open();
  EXPECT_EQ(result.outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(result.renumbered, 0);
  EXPECT_EQ(Header().LastMailDate, 6);
  data::ReadRecord(list, 3);
  EXPECT_EQ(data::EncodeRecord(list.Record), data::EncodeRecord(old_header));  // left as it was
  EXPECT_EQ(Check(".NAM", 34).keys, 4u);
  EXPECT_EQ(Check(".NUM", 4).keys, 3u);
  FindNumber(list, indexes, NumberKey(0));
  EXPECT_EQ(list.RecordNumber, 1);
}

// Only 0 < date < 19500101 and dates past 2049 keep a record out; negative
// IDs and negative dates are indexed as they stand.
TEST_F(ListIndexesTest, NegativeIdsAndDatesAreIndexed) {
  // ID -8, entry date -1, and the boundary dates 20491231 and 19500101 are all accepted. That
  // gives five keys in each index, with 11 as the highest ID.
  WriteList({Person(-8, "Minus"), Person(9, "Negative", "", -1), Person(10, "Last", "", 20491231),
             Person(11, "First", "", 19500101)});
  ASSERT_EQ(Open().outcome, OpenOutcome::kRebuilt);
  EXPECT_EQ(Check(".NAM", 34).keys, 5u);
  EXPECT_EQ(Check(".NUM", 4).keys, 5u);
  EXPECT_EQ(Header().LastMailDate, 11);
  FindNumber(list, indexes, NumberKey(-8));
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.RecordNumber, 2);
}

// ClearFieldTexts must empty every entry of FieldText, not only the first.
TEST(ClearFieldTextsTest, EmptiesAllTexts) {
  host::Dos dos;
  data::AddressList list{dos};
  for (auto& t : list.FieldText) t = "x";
  ClearFieldTexts(list);
  for (const auto& t : list.FieldText) EXPECT_EQ(t, "");
}

}  // namespace
}  // namespace zant::index

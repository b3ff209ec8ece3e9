/*
 * Tests the address file's record layer on a real file in a scratch directory. It covers record
 * positions and counts worked out from a length, reading and writing by number, and appends that
 * are refused or broken off. It also covers conversion both ways between a record and its form
 * texts, and checks the record image byte by byte.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/testing/scratch_dir.h"

namespace zant::data {
namespace {

// Records are 264 bytes and positions count from 1, so record n starts at (n-1)*264+1: record
// 1,000,000 starts at 999,999*264+1 = 263,999,737.
TEST(RecordPositionTest, OneBasedBytePositions) {
  EXPECT_EQ(RecordPosition(1), 1);
  EXPECT_EQ(RecordPosition(2), 265);
  EXPECT_EQ(RecordPosition(1000000), 263999737);
}

// A length counts as length/264 records, with exact halves rounded to the even count: 132 bytes is
// 0.5 → 0, 264*3+132 is 3.5 → 4 and 264*4+132 is 4.5 → 4, while one byte past a half rounds up.
TEST(RecordCountTest, HalvesRoundToEven) {
  struct Case {
    int64_t length;
    int32_t count;
  };
  const std::vector<Case> cases = {
      {0, 0},           {264, 1},         {263, 1},         {131, 0},         {132, 0},
      {133, 1},         {264 + 132, 2},   {264 * 2 + 132, 2}, {264 * 3 + 132, 4}, {264 * 3 + 133, 4},
      {264 * 4 + 131, 4}, {264 * 4 + 132, 4}, {264 * 4 + 133, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordCountOfLength(c.length), c.count) << c.length;
}

class AddressFileTest : public ::testing::Test {
 protected:
  // Each test gets its own list file; TearDown closes the handle unless the test has already set
  // it to kNoHandle.
  void SetUp() override {
    name = dir.File("LIST.LST");
    ASSERT_EQ(dos.CreateFile(name, 0, list.ListHandle), 0);
    list.FileDrive = "C";
  }
  void TearDown() override {
    if (list.ListHandle != kNoHandle) dos.CloseFile(list.ListHandle);
  }

  AddressRecord Person(int32_t id, const std::string& last) {
    AddressRecord r;
    r.IdNumber = id;
    r.EntryDate = 19950321;
    SetText(r.LastName, last);
    SetText(r.FirstName, "John");
    return r;
  }
  int Write(int32_t n, const AddressRecord& r) {
    list.Record = r;
    return WriteRecord(list, n);
  }
  int64_t FileSize() { return static_cast<int64_t>(std::filesystem::file_size(name)); }

  host::testing::ScratchDirectory dir;
  host::Dos dos;
  AddressList list{dos};
  std::string name;
};

TEST_F(AddressFileTest, AppendsOverwritesAndReadsBack) {
  ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
  ASSERT_EQ(Write(2, Person(1, "Smith")), 0);
  ASSERT_EQ(Write(3, Person(2, "Jones")), 0);
  EXPECT_EQ(RecordCount(list), 3);
  // Rewriting record 2 replaces it in place, so the file stays three records long.
  ASSERT_EQ(Write(2, Person(1, "Brown")), 0);
  EXPECT_EQ(FileSize(), 3 * 264);

  ReadRecord(list, 2);
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.Record, Person(1, "Brown"));
  ReadRecord(list, 3);
  EXPECT_EQ(list.Record, Person(2, "Jones"));
  ReadRecord(list, 1);
  EXPECT_TRUE(IsHeaderRecord(list.Record));
}

TEST_F(AddressFileTest, WritingFarBeyondTheEndAppends) {
  ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
  // Record 6 of a one-record file goes into slot 2, the next free one, and leaves no gap.
  ASSERT_EQ(Write(1 + 5, Person(9, "Far")), 0);
  EXPECT_EQ(FileSize(), 2 * 264);
  ReadRecord(list, 2);
  EXPECT_EQ(list.Record, Person(9, "Far"));
}

TEST_F(AddressFileTest, ReadingPastTheEndGivesACleanBuffer) {
  ASSERT_EQ(Write(1, Person(3, "Smith")), 0);
  // The stale buffer shows that a failed read clears list.Record instead of keeping the last
  // record.
  list.Record = Person(4, "Stale");
  ReadRecord(list, 5);
  EXPECT_NE(list.Status, 0);
  EXPECT_EQ(list.Record, AddressRecord{});
}

TEST_F(AddressFileTest, AppendRefusedWithoutFreeSpaceLeavesFileUnchanged) {
  ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
  list.FileDrive = "Q:";  // a drive that does not exist has no free space
  EXPECT_EQ(Write(2, Person(1, "Smith")), kStatusDiskFull);
  EXPECT_EQ(list.Status, kStatusDiskFull);
  EXPECT_EQ(FileSize(), 264);
  // Rewriting an existing record needs no free space.
  EXPECT_EQ(Write(1, MakeHeaderRecord(5, kNoDateNumber)), 0);
}

TEST_F(AddressFileTest, RecordNumbersBelowOneTouchNothing) {
  ASSERT_EQ(Write(1, Person(1, "Smith")), 0);
  ASSERT_EQ(Write(2, Person(2, "Jones")), 0);
  ReadRecord(list, 2);  // leaves the file position after record 2
  // Record numbers 0 and -1 give kStatusSeekError for both writing and reading and leave a cleared
  // buffer; the reads of records 1 and 2 afterwards show the file unchanged.
  for (int32_t n : {0, -1}) {
    EXPECT_EQ(Write(n, Person(3, "Stray")), kStatusSeekError) << n;
    ReadRecord(list, n);
    EXPECT_EQ(list.Status, kStatusSeekError) << n;
    EXPECT_EQ(list.Record, AddressRecord{}) << n;
  }
  EXPECT_EQ(FileSize(), 2 * 264);
  ReadRecord(list, 1);
  EXPECT_EQ(list.Record, Person(1, "Smith"));
  ReadRecord(list, 2);
  EXPECT_EQ(list.Record, Person(2, "Jones"));
}

TEST_F(AddressFileTest, FailedWriteIsReported) {
  ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
  // With a write fault injected, overwriting record 1 reports a nonzero status both as the return
  // value and in list.Status.
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kIoError, false});
  EXPECT_NE(Write(1, Person(1, "Smith")), 0);
  EXPECT_NE(list.Status, 0);
}

// A disk that fills part-way through an append: the record's first bytes
// reach the file, the rest does not. The file is cut back to the record
// grid, so no fragment comes back as a record cut short.
TEST_F(AddressFileTest, AppendBrokenOffByAFullDiskLeavesNoFragment) {
  // Stray bytes shift where the append lands. With 100 the count stays 2, the append starts at
  // byte 528, and the failed write is cut back to 528, dropping the fragment too. With 200 the
  // count rounds to 3, record 4 starts at 792, and the file returns to its 728 bytes.
  struct Case {
    int stray_bytes;        // a broken-off record already at the end
    int64_t size_after;     // the file after the failed append
  };
  for (const Case& c : {Case{0, 2 * 264}, Case{100, 2 * 264}, Case{200, 2 * 264 + 200}}) {
    ASSERT_EQ(dos.CreateFile(name, 0, list.ListHandle), 0);
    ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
    ASSERT_EQ(Write(2, Person(1, "Smith")), 0);
    if (c.stray_bytes > 0) {
      const RecordBytes cut = EncodeRecord(Person(2, "Broken"));
      std::ofstream out(name, std::ios::binary | std::ios::app);
      out.write(reinterpret_cast<const char*>(cut.data()), c.stray_bytes);
    }
    const int32_t next = RecordCount(list) + 1;
    // The file may grow to 100 bytes into the new record, no further.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // test process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    // The limit sits 100 bytes past where record next begins: with no stray bytes next is 3, so
    // the file may reach 2*264+100 = 628 bytes.
    limit.rlim_cur = static_cast<rlim_t>((next - 1) * 264 + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int status = Write(next, Person(3, "Jones"));
    // The old limit and handler come back before any expectation, so the retry below and later
    // tests run under the process's own limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(status, 0) << c.stray_bytes;
    EXPECT_EQ(FileSize(), c.size_after) << c.stray_bytes;
    ReadRecord(list, 2);
    EXPECT_EQ(list.Record, Person(1, "Smith")) << c.stray_bytes;
    ASSERT_EQ(Write(next, Person(3, "Jones")), 0) << c.stray_bytes;
    ReadRecord(list, next);
    EXPECT_EQ(list.Record, Person(3, "Jones")) << c.stray_bytes;
    dos.CloseFile(list.ListHandle);
  }
  // Every case closed its handle inside the loop, so kNoHandle keeps TearDown from closing it a
  // second time.
  list.ListHandle = kNoHandle;
}

// A file cut inside a record (a write broken off) still takes new records at
// their own places: record n always starts at byte (n-1)*264, so the new
// record reads back whole and the index's record number is right.
TEST_F(AddressFileTest, AppendAfterACutRecordStaysOnTheRecordGrid) {
  struct Case {
    int stray_bytes;      // bytes of a broken-off record after two whole ones
    int32_t new_record;   // where the next new record goes (RecordCount + 1)
  };
  // The count rounds the fragment to the nearest whole record. At 100 and 131 stray bytes the
  // count is 2, so the new record is 3 and overwrites the fragment. At 133 and 200 the count is 3,
  // so record 4 starts at byte 792 and the file grows to 4*264 bytes.
  for (const Case& c : {Case{100, 3}, Case{131, 3}, Case{133, 4}, Case{200, 4}}) {
    ASSERT_EQ(dos.CreateFile(name, 0, list.ListHandle), 0);
    ASSERT_EQ(Write(1, MakeHeaderRecord(0, kNoDateNumber)), 0);
    ASSERT_EQ(Write(2, Person(1, "Smith")), 0);
    {
      const RecordBytes cut = EncodeRecord(Person(2, "Broken"));
      std::ofstream out(name, std::ios::binary | std::ios::app);
      out.write(reinterpret_cast<const char*>(cut.data()), c.stray_bytes);
    }
    ASSERT_EQ(RecordCount(list) + 1, c.new_record) << c.stray_bytes;
    ASSERT_EQ(Write(c.new_record, Person(3, "Jones")), 0) << c.stray_bytes;
    EXPECT_EQ(FileSize(), c.new_record * 264) << c.stray_bytes;
    ReadRecord(list, c.new_record);
    EXPECT_EQ(list.Status, 0) << c.stray_bytes;
    EXPECT_EQ(list.Record, Person(3, "Jones")) << c.stray_bytes;
    ReadRecord(list, 2);
    EXPECT_EQ(list.Record, Person(1, "Smith")) << c.stray_bytes;
    dos.CloseFile(list.ListHandle);
  }
  list.ListHandle = kNoHandle;
}

// The form's texts for a stored record: dates as MM/DD/YY with 0 shown as 01/01/50, a zero area
// code shown empty, the phone split after three digits, leading spaces of a text trimmed, and slot
// 20 left empty.
TEST_F(AddressFileTest, TextsOfARecord) {
  AddressRecord r = Person(300, "Smith");
  r.EntryDate = 20050321;
  r.LastMailDate = 0;
  r.AreaCode1 = 0;
  r.Phone1 = 5550123;
  r.AreaCode2 = 217;
  r.Phone2 = 12345;
  r.LabelCount = 4;
  SetText(r.City, "  Paris");
  ASSERT_EQ(Write(1, r), 0);
  RecordToTexts(list, 1);
  const FieldTexts& t = list.FieldText;
  EXPECT_EQ(t[1], "300");
  EXPECT_EQ(t[2], "03/21/05");
  EXPECT_EQ(t[3], "01/01/50");
  EXPECT_EQ(t[4], "Smith");
  EXPECT_EQ(t[5], "John");
  EXPECT_EQ(t[6], std::string(30, '\0'));  // never assigned: zero bytes, not trimmed
  EXPECT_EQ(t[8], "Paris");
  EXPECT_EQ(t[12], "");
  EXPECT_EQ(t[13], "555-0123");
  EXPECT_EQ(t[15], "217");
  EXPECT_EQ(t[16], "123-45");
  EXPECT_EQ(t[19], "4");
  EXPECT_EQ(t[20], "");
}

TEST_F(AddressFileTest, TextsToRecordNormalisesNumbersAndDates) {
  struct Case {
    std::string area, phone;
    int16_t stored_area;
    int32_t stored_phone;
    std::string shown_area, shown_phone;
  };
  // An area code takes only its leading digits, so (21 is 0 and shows empty. A phone keeps every
  // digit and drops the rest, so (555)/0\1 stores 55501 and shows 555-01. 99999 does not fit an
  // int16_t and stores 32767.
  const std::vector<Case> cases = {
      {"217", "555-0123", 217, 5550123, "217", "555-0123"},
      {"", "555 01.23", 0, 5550123, "", "555-0123"},
      {"0", "12", 0, 12, "", "12"},
      {"(21", "(555)/0\\1", 0, 55501, "", "555-01"},
      {"99999", "", 32767, 0, "32767", ""},  // saturates instead of wrapping
  };
  for (const auto& c : cases) {
    list.FieldText = {};
    list.FieldText[1] = "17";
    // Trailing spaces after a date are ignored; once saved, text 2 holds the key 19950321 and the
    // empty text 3 becomes kNoDateNumber.
    list.FieldText[2] = "03/21/95  ";
    list.FieldText[4] = "Smith   ";
    list.FieldText[12] = c.area;
    list.FieldText[13] = c.phone;
    list.FieldText[15] = c.area;
    list.FieldText[16] = c.phone;
    list.FieldText[19] = "3";
    TextsToRecord(list);
    const AddressRecord& r = list.Record;
    EXPECT_EQ(r.AreaCode1, c.stored_area) << c.area;
    EXPECT_EQ(r.Phone1, c.stored_phone) << c.phone;
    EXPECT_EQ(r.AreaCode2, c.stored_area) << c.area;
    EXPECT_EQ(r.Phone2, c.stored_phone) << c.phone;
    EXPECT_EQ(r.IdNumber, 17);
    EXPECT_EQ(r.EntryDate, 19950321);
    EXPECT_EQ(r.LastMailDate, kNoDateNumber);
    EXPECT_EQ(r.LabelCount, 3);
    EXPECT_EQ(list.FieldText[2], "19950321");
    // Texts are stored padded with spaces to the field width, so an empty text becomes all spaces,
    // not zero bytes.
    EXPECT_EQ(FieldBytes(r.LastName), "Smith" + std::string(25, ' '));
    EXPECT_EQ(FieldBytes(r.Attention), std::string(30, ' '));
    EXPECT_EQ(r.reserved[0], 0);

    const FieldTexts back = TextsOfRecord(r);
    EXPECT_EQ(back[12], c.shown_area) << c.area;
    EXPECT_EQ(back[13], c.shown_phone) << c.phone;
  }
}

TEST_F(AddressFileTest, TextsRoundTripThroughTheFile) {
  list.FieldText = {};
  // Every text comes back unchanged after saving, writing and reading, including a leap day and an
  // extension with a letter in it.
  const std::vector<std::string> texts = {"",          "25",       "12/24/04",  "02/29/96", "O'Brien",
                                          "Mary Ann",   "Attn: A", "1 Elm St",  "Dublin",   "OH",
                                          "43017",      "Ireland", "614",       "555-0199", "x12",
                                          "",           "",        "",          "Call first", "7"};
  for (int i = 1; i <= 19; ++i) list.FieldText[i] = texts[i];
  const FieldTexts typed = list.FieldText;
  TextsToRecord(list);
  ASSERT_EQ(WriteRecord(list, 1), 0);
  RecordToTexts(list, 1);
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(list.FieldText[i], typed[i]) << "text " << i;
}

}  // namespace
}  // namespace zant::data

namespace zant::data {
namespace {

// Every one of the 20 texts going in, the exact record image coming out,
// and the texts as saving leaves them (dates as keys, numbers bare).
TEST(TextsToRecordTest, WholeImageAndNormalisedTexts) {
  host::Dos dos;
  AddressList list{dos};
  list.Record.Comment.fill('Z');  // a stale buffer must not leak through
  // Slot 0 is unused, and slot 20 (ignored) has no place in the expected image.
  const FieldTexts typed = {"",          "300  ",      "03/21/95",   "",           "Smith",
                            "John",      "",           "12 Main St", "Springfield", "IL",
                            "62701",     "USA",        "",           "(555) 0123", "12",
                            "217",       "5.5.5",      "",           "Net 30",     "4",
                            "ignored"};
  list.FieldText = typed;
  TextsToRecord(list);

  RecordBytes expected{};
  // Writes v over width bytes at off, low byte first, as the record image stores its numbers.
  auto put = [&expected](size_t off, int64_t v, int width) {
    for (int i = 0; i < width; ++i) expected[off + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
  };
  auto text = [&expected](size_t off, std::string s, size_t width) {
    s.resize(width, ' ');
    std::memcpy(expected.data() + off, s.data(), width);
  };
  // These offsets give the layout: numbers at 0, 4, 8, 169, 171, 181, 183 and 260, texts in
  // between, and the last two of the 264 bytes left zero.
  put(0, 300, 4);
  put(4, 19950321, 4);
  put(8, 19500101, 4);
  text(12, "Smith", 30);
  text(42, "John", 20);
  text(62, "", 30);
  text(92, "12 Main St", 30);
  text(122, "Springfield", 20);
  text(142, "IL", 2);
  text(144, "62701", 10);
  text(154, "USA", 15);
  // An empty area code stores 0, (555) 0123 keeps its digits as 5550123, and 5.5.5 stores 555.
  put(169, 0, 2);
  put(171, 5550123, 4);
  text(175, "12", 6);
  put(181, 217, 2);
  put(183, 555, 4);
  text(187, "", 6);
  text(193, "Net 30", 67);
  put(260, 4, 2);
  EXPECT_EQ(EncodeRecord(list.Record), expected);
  // The same image from the texts as typed, which stay as they were.
  FieldTexts unchanged = typed;
  // RecordOfTexts leaves the texts it is given as typed, while TextsToRecord also rewrites
  // list.FieldText to the saved values.
  EXPECT_EQ(EncodeRecord(RecordOfTexts(unchanged)), expected);
  EXPECT_EQ(unchanged, typed);

  const FieldTexts& t = list.FieldText;
  EXPECT_EQ(t[1], "300");
  EXPECT_EQ(t[2], "19950321");
  EXPECT_EQ(t[3], "19500101");
  // Saved numbers read back bare, so an empty area code becomes 0 and the phone loses its
  // punctuation.
  EXPECT_EQ(t[12], "0");
  EXPECT_EQ(t[13], "5550123");
  EXPECT_EQ(t[15], "217");
  EXPECT_EQ(t[16], "555");
  EXPECT_EQ(t[17], "");
}

TEST(TextsToRecordTest, NumericValueIsTheLeadingDigits) {
  struct Case {
    std::string text;
    int32_t id;
    int16_t label_count;
  };
  // Only digits at the very start count, so a leading space or minus gives 0. Values that are too
  // large saturate: the id at 2147483647 and the int16_t label count at 32767.
  const std::vector<Case> cases = {
      {"17", 17, 17},         {"17abc", 17, 17},          {"abc", 0, 0},
      {"", 0, 0},             {" 5", 0, 0},               {"-5", 0, 0},
      {"999999", 999999, 32767},                          {"2147483648", 2147483647, 32767},
  };
  host::Dos dos;
  AddressList list{dos};
  for (const auto& c : cases) {
    list.FieldText = {};
    list.FieldText[1] = c.text;
    list.FieldText[19] = c.text;
    TextsToRecord(list);
    EXPECT_EQ(list.Record.IdNumber, c.id) << c.text;
    EXPECT_EQ(list.Record.LabelCount, c.label_count) << c.text;
  }
}

TEST(RecordToTextsTest, SpecialRecordsShowTheirRawFields) {
  host::Dos dos;
  struct Case {
    AddressRecord record;
    std::string id, entry, last_mail, last_name;
  };
  // Header and erased records show their fields as stored: ids 0 and -42, a zero date as 01/01/50,
  // zero-byte texts kept whole, and a label count of 0.
  const std::vector<Case> cases = {
      {MakeHeaderRecord(7, kNoDateNumber), "0", "01/01/50", "01/01/50", "HEADER|RECORD"},
      {MakeHeaderRecord(20040315, 0), "0", "01/01/50", "03/15/04", "HEADER|RECORD"},
      {MakeErasedRecord(42), "-42", "01/01/50", "01/01/50", "ERASED|RECORD"},
  };
  for (const auto& c : cases) {
    const FieldTexts t = TextsOfRecord(c.record);
    EXPECT_EQ(t[1], c.id);
    EXPECT_EQ(t[2], c.entry);
    EXPECT_EQ(t[3], c.last_mail);
    EXPECT_EQ(t[4], c.last_name);
    EXPECT_EQ(t[5], std::string(20, '\0'));  // the zero bytes are kept
    for (int i : {12, 13, 15, 16, 20}) EXPECT_EQ(t[static_cast<size_t>(i)], "") << i;
    EXPECT_EQ(t[14], std::string(6, '\0'));
    EXPECT_EQ(t[18], std::string(67, '\0'));
    EXPECT_EQ(t[19], "0");
  }
}

TEST(RecordToTextsTest, PhoneAndAreaCodeTexts) {
  struct Case {
    int16_t area;
    int32_t phone;
    std::string area_text, phone_text;
  };
  // A phone of up to three characters shows bare; a longer one gets a dash after its third
  // character. A minus sign counts as one of those characters, so -12345 shows as -12-345.
  const std::vector<Case> cases = {
      {0, 0, "", ""},          {217, 5550123, "217", "555-0123"}, {1, 12, "1", "12"},
      {5, 123, "5", "123"},    {5, 1234, "5", "123-4"},           {5, 12345, "5", "123-45"},
      {5, 99999999, "5", "999-99999"}, {-2, -12345, "-2", "-12-345"},
  };
  for (const auto& c : cases) {
    AddressRecord r;
    r.AreaCode1 = c.area;
    r.Phone1 = c.phone;
    r.AreaCode2 = c.area;
    r.Phone2 = c.phone;
    const FieldTexts t = TextsOfRecord(r);
    EXPECT_EQ(t[12], c.area_text) << c.area;
    EXPECT_EQ(t[13], c.phone_text) << c.phone;
    EXPECT_EQ(t[15], c.area_text) << c.area;
    EXPECT_EQ(t[16], c.phone_text) << c.phone;
  }
}

}  // namespace
}  // namespace zant::data

/*
 * Tests ImportIntoList and ExportList against lists on disk through the fixture's Dos. Small lists
 * are exported as CSV and as vCard and imported again, and must come back byte for byte. Other
 * tests cover how IDs and entry dates are given, duplicates, --strict, dry runs, locks, a list
 * without a header, the highest ID, unclosed quotes and injected faults. After a failure the list,
 * its indexes and the absent .$$$ file must be as they were. Exports are checked for name order,
 * selection and handing over in pieces.
 */
#include <gtest/gtest.h>

#include "data/list_lock.h"
#include "index/list/list_indexes.h"
#include "transfer/export_list.h"
#include "transfer/import_list.h"
#include "transfer/tests/transfer_fixture.h"

namespace zant::transfer {
namespace {

using testing::Person;
using testing::RecordOf;

// Three records with IDs 7, 12 and 9, so name order differs from ID order. Ann's values need CSV
// quoting for a comma and a quote, and her second phone has no area code.
std::vector<data::AddressRecord> Club() {
  Person ann{.id = 7, .last = "Smith", .first = "Ann", .attention = "Attn: Orders", .street = "12 Oak St, Apt 4",
             .city = "Z\x81rich", .state = "ZH", .zip = "8001", .country = "Switzerland", .area1 = 555,
             .phone1 = 1234567, .ext1 = "12", .area2 = 0, .phone2 = 5550123, .comment = "Says \"hi\"; likes, commas",
             .entry = 19950321, .mailed = 20050101, .labels = 3};
  Person acme{.id = 12, .last = "Acme Tools", .street = "1 Industrial Way", .city = "Peoria", .state = "IL",
              .zip = "61602", .entry = 20010704};
  // An extension without a number, and the PC's own glyphs (a face, a box).
  Person bob{.id = 9, .last = "Brown", .first = "Bob", .ext1 = "5", .comment = "\x01 \xC9\xCD\xBB",
             .entry = 19990101, .labels = 1};
  return {RecordOf(ann), RecordOf(acme), RecordOf(bob)};
}

// The home country is left as ImportOptions gives it, and the clock is pinned to 2026-12-13.
ImportOptions Options(InputFormat format) {
  ImportOptions options;
  options.format = format;
  options.now = {2026, 12, 13, 10, 30, 15, 0};
  return options;
}

// Exports a whole list into one string; the test fails if the export does not finish.
std::string Export(host::Dos& dos, const std::string& list, OutputFormat format) {
  ExportOptions options;
  options.format = format;
  std::string out;
  EXPECT_EQ(ExportList(dos, list, options, out).outcome, ExportOutcome::kDone);
  return out;
}

// Records in name order, as the export writes them.
std::vector<data::AddressRecord> ByName(std::vector<data::AddressRecord> records) {
  // Orders by index::NamePart, the key the export sorts on, so that a round trip can be compared
  // with the list in the export's order.
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return index::NamePart(a) < index::NamePart(b);
  });
  return records;
}

class ImportListTest : public testing::TransferTest {};

// Every field, IDs and entry dates included, must come back with no report line at all, because
// the export's own headings or ID mark the file as the list's own.
TEST_F(ImportListTest, RoundTripsKeepEveryRecordWhole) {
  MakeList("CLUB.LST", Club());
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kVCard}) {
    SCOPED_TRACE(format == OutputFormat::kCsv ? "csv" : "vcard");
    const std::string text = Export(dos_, "CLUB", format);
    // COPY.LST is removed so that each format imports into a new list rather than beside the
    // previous pass's records.
    std::filesystem::remove(dir_ / "COPY.LST");
    const ImportResult result = ImportIntoList(
        dos_, "COPY", text, Options(format == OutputFormat::kCsv ? InputFormat::kCsv : InputFormat::kVCard));
    ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
    EXPECT_EQ(result.report.imported, 3);
    EXPECT_TRUE(result.report.lines.empty()) << result.report.lines.front();
    EXPECT_EQ(LiveRecords("COPY.LST"), ByName(Club()));
    ExpectIndexesOf("COPY", 3);
  }
}

// Every value the record can hold comes back byte for byte: leading
// blanks, the no-date entry date, short telephone numbers, extensions
// with letters and signs, every CP437 character, company words in a
// business name, a region and a country that the import would otherwise
// read.
std::vector<data::AddressRecord> OddValues() {
  // glyphs holds every byte from 0x01 to 0x1F. high holds the 128 bytes from 0x7F to 0xFE, cut
  // below into five text fields; the city's substr(110, 20) gets only the last 18.
  std::string glyphs, high;
  for (int b = 1; b < 0x20; ++b) glyphs += static_cast<char>(b);
  for (int b = 0x7F; b <= 0xFE; ++b) high += static_cast<char>(b);
  // Leading blanks must survive, and kNoDateNumber stands for no date in both date fields.
  Person blanks{.id = 3, .last = "  Smith", .first = " Ann", .street = " 1 Elm", .entry = data::kNoDateNumber,
                .mailed = data::kNoDateNumber};
  // The mixed-case state "Ne" and "United States" written out in full must come back unchanged,
  // even though the home country is US. The phone values include a four-digit number, an area code
  // of 7 and the largest label count.
  Person phones{.id = 4, .last = "Short", .first = "Numbers", .state = "Ne", .country = "United States",
                .area1 = 0, .phone1 = 1111, .ext1 = "12A", .area2 = 7, .phone2 = 12, .ext2 = "#5",
                .entry = 20491231, .mailed = 19991231, .labels = 32767};
  // The largest ID the import accepts, and the largest 16-bit and 32-bit signed values for area
  // code and phone. The ZIP must not get a dash, and the foreign-looking comment must stay a
  // comment.
  Person wide{.id = 999999, .last = "Acme Corp.", .zip = "627041234", .area1 = 32767, .phone1 = 2147483647,
              .comment = "+64 9 555 0000"};
  Person letters{.id = 5, .last = high.substr(0, 30), .first = high.substr(30, 20), .attention = high.substr(50, 30),
                 .street = high.substr(80, 30), .city = high.substr(110, 20), .ext1 = "\x9B\x9C",
                 .comment = glyphs + "\x7F \xFE", .labels = 1};
  // A last name that looks like a company with title and suffix, an empty first name, and an
  // attention line full of quoting characters: quotes, semicolon, comma and backslash.
  Person org{.id = 6, .last = "Dr. Who Jr.", .first = "", .attention = "Attn: \"Q\"; x, y\\z"};
  return {RecordOf(blanks), RecordOf(phones), RecordOf(wide), RecordOf(letters), RecordOf(org)};
}

TEST_F(ImportListTest, RoundTripsKeepEveryOddValueByteForByte) {
  MakeList("ODD.LST", OddValues());
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kVCard}) {
    SCOPED_TRACE(format == OutputFormat::kCsv ? "csv" : "vcard");
    const std::string text = Export(dos_, "ODD", format);
    std::filesystem::remove(dir_ / "COPY.LST");
    ImportOptions options = Options(format == OutputFormat::kCsv ? InputFormat::kCsv : InputFormat::kVCard);
    // With US as the home country, another program's file would lose "United States" and have its
    // ZIP split. Values from the list's own export must pass untouched.
    options.home_country = "US";
    const ImportResult result = ImportIntoList(dos_, "COPY", text, options);
    ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
    EXPECT_EQ(result.report.imported, 5);
    // Any report line at all is a failure, and each line is printed.
    for (const auto& line : result.report.lines) ADD_FAILURE() << line;
    EXPECT_EQ(LiveRecords("COPY.LST"), ByName(OddValues()));
  }
}

TEST_F(ImportListTest, NewRecordsIntoAListGetNewIdsAndToday) {
  MakeList("CLUB.LST", Club());
  // Added to an existing list, the row's ID 7, already Ann's, and its 1990 entry date are
  // replaced. The record gets 13, one past the highest ID 12, and today's date from options.now.
  const std::string csv = "Last Name,First Name,ID,Entry Date\r\nGreen,Gail,7,1990-01-01\r\n";
  const ImportResult result = ImportIntoList(dos_, "club", csv, Options(InputFormat::kCsv));
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  const std::vector<data::AddressRecord> live = LiveRecords("CLUB.LST");
  ASSERT_EQ(live.size(), 4u);
  // The old records keep their file order and bytes, and the new one follows them.
  EXPECT_EQ(std::vector<data::AddressRecord>(live.begin(), live.begin() + 3), Club());
  EXPECT_EQ(live[3].IdNumber, 13);
  EXPECT_EQ(live[3].EntryDate, 20261213);
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live[3].LastName)), "Green");
  ExpectIndexesOf("CLUB", 4);
  // The next opening trusts the new indexes: the three files carry one stamp.
  data::AddressList list(dos_);
  // Opened without a rebuild, the indexes must find the new record by ID 13 at once.
  ASSERT_EQ(dos_.OpenFile("CLUB.LST", 2, 0, list.ListHandle), 0);
  index::ListIndexes indexes;
  EXPECT_EQ(index::OpenListIndexes(list, indexes, "CLUB", {}).outcome, index::OpenOutcome::kOpened);
  index::FindNumber(list, indexes, index::NumberKey(13));
  // FindNumber leaves its status in list.Status and the record found in list.Record.
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.Record, live[3]);
  int closed = 0;
  index::CloseListIndexes(indexes, closed);
  dos_.CloseFile(list.ListHandle);
  EXPECT_TRUE(Exists(dir_ / "club.IMP"));  // the report is named as the list was
  ASSERT_EQ(result.report.lines.size(), 1u);
  EXPECT_NE(result.report.lines[0].find("new ID numbers and today's entry date"), std::string::npos);
}

TEST_F(ImportListTest, AnIdTakenTwiceInTheFileIsReplacedAndReported) {
  // The second 5 collides with the first and gets 6, the next ID past the highest held. Cole's
  // blank ID then gets 7.
  const std::string csv = "ID,Last Name\r\n5,Able\r\n5,Baker\r\n,Cole\r\n";
  const ImportResult result = ImportIntoList(dos_, "NEW", csv, Options(InputFormat::kCsv));
  ASSERT_EQ(result.outcome, ImportOutcome::kDone);
  const std::vector<data::AddressRecord> live = LiveRecords("NEW.LST");
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[0].IdNumber, 5);
  EXPECT_EQ(live[1].IdNumber, 6);
  EXPECT_EQ(live[2].IdNumber, 7);
  ASSERT_EQ(result.report.lines.size(), 1u);
  EXPECT_EQ(result.report.lines[0], "row 3, ID: ID 5 is taken; the record gets ID 6");
  ExpectIndexesOf("NEW", 3);
}

TEST_F(ImportListTest, EveryRefusalCutAndChangeIsReported) {
  MakeList("CLUB.LST", Club());
  const std::string csv =
      "Last Name,First Name,City,Phone,Home Phone,Other Phone,Fax\r\n"
      "Dvo\xC5\x99\xC3\xA1k,Anton,Nelahozeves,,,,\r\n"               // row 2: transliterated
      ",Nobody,Nowhere,,,,\r\n"                                        // row 3: refused
      "Longcity,Lou,Llanfairpwllgwyngyllgogerychwyrndrobwll,,,,\r\n"  // row 4: cut
      "Smith,Ann,Elsewhere,,,,\r\n"                                    // row 5: same person, new street
      "Phones,Pat,,555-0001,555-0002,555-0003,+44 20 7946 0958\r\n";  // row 6: two kept
  const ImportResult result = ImportIntoList(dos_, "CLUB", csv, Options(InputFormat::kCsv));
  ASSERT_EQ(result.outcome, ImportOutcome::kDone);
  const std::string report = [&] {
    std::string all;
    for (const auto& line : result.report.lines) all += line + "\n";
    return all;
  }();
  EXPECT_NE(report.find("row 2, Last Name: \"Dvo\xC5\x99\xC3\xA1k\" stored as \"Dvor\xC3\xA1k\""), std::string::npos)
      << report;
  EXPECT_NE(report.find("row 3: row refused: no last name"), std::string::npos) << report;
  // City holds 20 characters: the 39-letter name keeps its first 20, and the report quotes the 19
  // left out.
  EXPECT_NE(report.find("row 4, City: cut to 20 characters, \"gogerychwyrndrobwll\" left out"), std::string::npos)
      << report;
  // Row 6 has three North American phones for two slots, so the third is reported. Fax is a column
  // nothing takes.
  EXPECT_NE(report.find("row 6, Other Phone: \"555-0003\" not kept"), std::string::npos) << report;
  EXPECT_NE(report.find("column \"Fax\" was not imported (1 values)"), std::string::npos) << report;
  EXPECT_EQ(result.report.refused, 1);
  // The four imported rows are 2, 4, 5 and 6; row 3 is refused.
  EXPECT_EQ(result.report.imported, 4);  // row 5 differs from Ann Smith in its street
  EXPECT_EQ(LiveRecords("CLUB.LST").size(), 7u);
  // The .IMP file holds the same report lines, each ended by a newline.
  EXPECT_EQ(Read(dir_ / "CLUB.IMP"), report);
  ExpectIndexesOf("CLUB", 7);
}

TEST_F(ImportListTest, ALineBreakInAValueIsReportedOnOneLine) {
  // A quoted CRLF inside a value is stored as one space and shown in the report as \r\n.
  const ImportResult result =
      ImportIntoList(dos_, "NEW", "Last Name,Notes\r\nAble,\"two\r\nlines\"\r\n", Options(InputFormat::kCsv));
  ASSERT_EQ(result.report.lines.size(), 1u);
  EXPECT_EQ(result.report.lines[0], "row 2, Notes: \"two\\r\\nlines\" stored as \"two lines\"");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(LiveRecords("NEW.LST").at(0).Comment)), "two lines");
}

TEST_F(ImportListTest, StrictRefusesARowThatWouldBeCut) {
  MakeList("CLUB.LST", Club());
  const std::string before = Read(dir_ / "CLUB.LST");
  ImportOptions options = Options(InputFormat::kCsv);
  options.strict = true;
  const ImportResult result =
      ImportIntoList(dos_, "CLUB", "Last Name,City\r\nLou,Llanfairpwllgwyngyllgogerychwyrndrobwll\r\n", options);
  ASSERT_EQ(result.outcome, ImportOutcome::kDone);
  EXPECT_EQ(result.report.refused, 1);
  EXPECT_EQ(result.report.imported, 0);
  // Under --strict, the row that would be cut is refused and counted, and the list's records stay
  // as they were.
  EXPECT_EQ(LiveRecords("CLUB.LST"), Club());
}

TEST_F(ImportListTest, DuplicatesAreSkippedUnlessAllowed) {
  MakeList("CLUB.LST", Club());
  const std::string csv = "Last Name,First Name,Street\r\n  smith ,Ann,12 Oak St, Apt 4\r\n";
  // The same name and street as Ann's record counts as a duplicate and is not added.
  // allow_duplicates adds it as a fourth record.
  const std::string quoted = "Last Name,First Name,Street\r\nSmith,Ann,\"12 Oak St, Apt 4\"\r\n";
  ImportResult result = ImportIntoList(dos_, "CLUB", quoted, Options(InputFormat::kCsv));
  EXPECT_EQ(result.report.duplicates, 1);
  EXPECT_EQ(LiveRecords("CLUB.LST").size(), 3u);
  ImportOptions options = Options(InputFormat::kCsv);
  options.allow_duplicates = true;
  result = ImportIntoList(dos_, "CLUB", quoted, options);
  EXPECT_EQ(result.report.duplicates, 0);
  EXPECT_EQ(LiveRecords("CLUB.LST").size(), 4u);
  ExpectIndexesOf("CLUB", 4);
}

TEST_F(ImportListTest, PhoneContactsVCard30) {
  // The ADR is folded: the continuation line's leading space is dropped, joining "Sp" and
  // "ringfield". The NOTE's escaped comma becomes a comma, and its \n becomes a space.
  const std::string vcf =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nguyen;Linh;;;\r\nFN:Linh Nguyen\r\n"
      "item1.ADR;TYPE=HOME:;;42 Long Street Name That Is Folded;Sp\r\n ringfield;OR;97477;USA\r\n"
      "TEL;TYPE=CELL:+1 (541) 555-0100\r\nTEL;TYPE=HOME:541-555-0101 ext. 7\r\nTEL;TYPE=WORK:541-555-0102\r\n"
      "NOTE:Met at the fair\\, 2019\\nCall first\r\nEND:VCARD\r\n";
  const ImportResult result = ImportIntoList(dos_, "PHONE", vcf, Options(InputFormat::kVCard));
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  const std::vector<data::AddressRecord> live = LiveRecords("PHONE.LST");
  ASSERT_EQ(live.size(), 1u);
  Person expected{.id = 1, .last = "Nguyen", .first = "Linh", .street = "42 Long Street Name That Is Fol",
                  .city = "Springfield", .state = "OR", .zip = "97477", .country = "USA", .area1 = 541,
                  .phone1 = 5550100, .area2 = 541, .phone2 = 5550101, .ext2 = "7",
                  .comment = "Met at the fair, 2019 Call first", .entry = 20261213};
  // The street holds 30 characters, so the folded street line is cut to "42 Long Street Name That
  // Is Fo", replacing the value set just above.
  expected.street = "42 Long Street Name That Is Fo";
  EXPECT_EQ(live[0], RecordOf(expected));
  bool third_reported = false;
  // Three telephones meet two slots: the +1 cell and the home number with its extension are kept,
  // and the work number must be quoted in some report line.
  for (const auto& line : result.report.lines) third_reported |= line.find("541-555-0102") != std::string::npos;
  EXPECT_TRUE(third_reported);
  ExpectIndexesOf("PHONE", 1);
}

TEST_F(ImportListTest, AListInUseIsRefusedUnchanged) {
  MakeList("CLUB.LST", Club());
  const std::string before = Read(dir_ / "CLUB.LST");
  data::ListLock other(dos_);
  // While another ListLock holds CLUB.LST, both the import and the export answer kInUse, and the
  // list file is not touched.
  ASSERT_EQ(other.Lock("CLUB.LST"), 0);
  const ImportResult result = ImportIntoList(dos_, "CLUB", "Last Name\r\nNew\r\n", Options(InputFormat::kCsv));
  EXPECT_EQ(result.outcome, ImportOutcome::kInUse);
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), before);
  std::string out;
  EXPECT_EQ(ExportList(dos_, "CLUB", {}, out).outcome, ExportOutcome::kInUse);
}

TEST_F(ImportListTest, AFailurePartWayLeavesListAndIndexesByteIdentical) {
  MakeList("CLUB.LST", Club());
  // Indexes as the program leaves them.
  ASSERT_EQ(ImportIntoList(dos_, "CLUB", "Last Name\r\nFirst\r\n", Options(InputFormat::kCsv)).outcome,
            ImportOutcome::kDone);
  const std::string list = Read(dir_ / "CLUB.LST");
  const std::string names = Read(dir_ / "CLUB.NAM");
  const std::string numbers = Read(dir_ / "CLUB.NUM");
  std::string big = "Last Name,First Name,City\r\n";
  for (int i = 0; i < 3000; ++i) big += "Person" + std::to_string(i) + ",Pat,Town\r\n";
  // Faults at each stage: the third write failing as a full disk, and the first commit, rename and
  // create failing as I/O errors. Each must end kFailed, with the list and both indexes
  // byte-identical and no CLUB.$$$ left.
  const host::Fault faults[] = {
      {host::FaultOp::kWrite, 3, host::FaultKind::kDiskFull, true},
      {host::FaultOp::kCommit, 1, host::FaultKind::kIoError, false},
      {host::FaultOp::kRename, 1, host::FaultKind::kIoError, false},
      {host::FaultOp::kCreate, 1, host::FaultKind::kIoError, false},
  };
  for (const host::Fault& fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault.op));
    dos_.InjectFault(fault);
    const ImportResult result = ImportIntoList(dos_, "CLUB", big, Options(InputFormat::kCsv));
    dos_.ClearFaults();
    EXPECT_EQ(result.outcome, ImportOutcome::kFailed);
    EXPECT_NE(result.message.find("the list is as it was"), std::string::npos);
    EXPECT_EQ(Read(dir_ / "CLUB.LST"), list);
    EXPECT_EQ(Read(dir_ / "CLUB.NAM"), names);
    EXPECT_EQ(Read(dir_ / "CLUB.NUM"), numbers);
    EXPECT_FALSE(Exists(dir_ / "CLUB.$$$"));
  }
  ExpectIndexesOf("CLUB", 4);
  // One failed write at every point of the import in turn, until the
  // import makes no more writes and goes through whole.
  int failures = 0;
  // n counts up from 1 until an import makes fewer than n writes and succeeds. Every earlier n
  // must fail and leave everything as it was.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    dos_.InjectFault({host::FaultOp::kWrite, n, host::FaultKind::kIoError, false});
    const ImportResult result = ImportIntoList(dos_, "CLUB", big, Options(InputFormat::kCsv));
    dos_.ClearFaults();
    if (result.outcome == ImportOutcome::kDone) break;
    ++failures;
    ASSERT_EQ(result.outcome, ImportOutcome::kFailed);
    EXPECT_NE(result.message.find("the list is as it was"), std::string::npos);
    ASSERT_EQ(Read(dir_ / "CLUB.LST"), list);
    ASSERT_EQ(Read(dir_ / "CLUB.NAM"), names);
    ASSERT_EQ(Read(dir_ / "CLUB.NUM"), numbers);
    EXPECT_FALSE(Exists(dir_ / "CLUB.$$$"));
  }
  // The final import that succeeds adds the 3000 rows to the four records, giving 3004.
  EXPECT_GE(failures, 10);
  ExpectIndexesOf("CLUB", 3004);
}

// A list whose first record is an address (made or cut by other means):
// the screens move it out of the header's slot; so does the import.
TEST_F(ImportListTest, AListWithoutItsHeaderKeepsItsFirstAddress) {
  const std::vector<data::AddressRecord> club = Club();
  // kept is 1 or 3: a file holding only Ann, or all three records, written as raw record images
  // with no header record first.
  for (const size_t kept : {size_t{1}, club.size()}) {
    SCOPED_TRACE(kept);
    std::string bytes;
    for (size_t i = 0; i < kept; ++i) {
      const data::RecordBytes image = data::EncodeRecord(club[i]);
      bytes.append(image.begin(), image.end());
    }
    Write(dir_ / "BARE.LST", bytes);
    const ImportResult result = ImportIntoList(dos_, "BARE", "Last Name\r\nNewman\r\n", Options(InputFormat::kCsv));
    ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
    const std::vector<data::AddressRecord> live = LiveRecords("BARE.LST");
    ASSERT_EQ(live.size(), kept + 1);
    std::vector<data::AddressRecord> old(live.begin(), live.end() - 1);
    EXPECT_EQ(ByName(old), ByName(std::vector<data::AddressRecord>(club.begin(), club.begin() + kept)));
    // With all three records the highest held ID is 12, so the new record gets 13; with only Ann,
    // ID 7, it gets 8.
    EXPECT_EQ(live.back().IdNumber, 13 - (kept == 1 ? 5 : 0));  // after the highest ID held
    const std::string after = Read(dir_ / "BARE.LST");
    // After the import the first slot holds a header record again.
    EXPECT_TRUE(data::IsHeaderRecord(data::DecodeRecord(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(after.data()), data::kRecordLength))));
    ExpectIndexesOf("BARE", kept + 1);
    // The indexes are removed so that the next pass, with a new BARE.LST, does not meet the
    // previous pass's indexes.
    std::filesystem::remove(dir_ / "BARE.NAM");
    std::filesystem::remove(dir_ / "BARE.NUM");
  }
}

// IDs count in 64 bits against the highest the number index holds; an
// import that would pass it changes nothing and says why.
TEST_F(ImportListTest, AnImportPastTheHighestIdIsRefusedWhole) {
  // Each case is a highest ID written in the header and a number of rows to add. 999998 plus one
  // row reaches 999999 and passes, and plus two passes the limit. 2147483647 plus one would
  // overflow 32 bits, and zero rows need no new ID.
  const struct {
    int32_t header_highest;
    int rows;
    bool refused;
  } cases[] = {
      {999998, 1, false}, {999998, 2, true}, {999999, 1, true}, {2147483647, 1, true}, {2147483647, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.header_highest) + " + " + std::to_string(c.rows));
    MakeList("FULL.LST", Club());
    {
      // The header claims more than the records hold.
      data::AddressList list(dos_);
      ASSERT_EQ(dos_.OpenFile("FULL.LST", 2, 0, list.ListHandle), 0);
      // The header claims a highest ID above the 12 the records hold; the refusals below show that
      // the import counts from the header.
      list.Record = data::MakeHeaderRecord(c.header_highest, data::kNoDateNumber);
      ASSERT_EQ(data::WriteRecord(list, 1), 0);
      dos_.CloseFile(list.ListHandle);
    }
    const std::string before = Read(dir_ / "FULL.LST");
    std::string csv = "Last Name\r\n";
    for (int i = 0; i < c.rows; ++i) csv += "Row" + std::to_string(i) + "\r\n";
    // The limit holds for a dry run too, and a refusal leaves the list unchanged, with no .$$$ and
    // no .IMP file.
    for (const bool dry_run : {true, false}) {
      ImportOptions options = Options(InputFormat::kCsv);
      options.dry_run = dry_run;
      const ImportResult result = ImportIntoList(dos_, "FULL", csv, options);
      if (c.refused) {
        EXPECT_EQ(result.outcome, ImportOutcome::kListFull);
        EXPECT_NE(result.message.find("above 999,999"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("nothing was imported"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("new list"), std::string::npos) << result.message;
        EXPECT_EQ(Read(dir_ / "FULL.LST"), before);
        EXPECT_FALSE(Exists(dir_ / "FULL.$$$"));
        EXPECT_FALSE(Exists(dir_ / "FULL.IMP"));
      } else {
        ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
        if (!dry_run) {
          const std::vector<data::AddressRecord> live = LiveRecords("FULL.LST");
          ASSERT_EQ(live.size(), 3u + static_cast<size_t>(c.rows));
          for (const auto& r : live) {
            EXPECT_GT(r.IdNumber, 0);
            EXPECT_LE(r.IdNumber, 999999);
          }
        }
      }
    }
    // Cleared so that each case starts from the list MakeList writes.
    for (const char* name : {"FULL.LST", "FULL.NAM", "FULL.NUM", "FULL.IMP"}) std::filesystem::remove(dir_ / name);
  }
}

TEST_F(ImportListTest, AQuoteNeverClosedRefusesTheImportOrLeavesItsRowOut) {
  MakeList("CLUB.LST", Club());
  const std::string before = Read(dir_ / "CLUB.LST");
  // Baker's quote never closes, so the rest of the file would otherwise be one value.
  const std::string csv =
      "Last Name,Notes\r\n"
      "Able,\"fine\"\r\n"
      "Baker,\"never closed\r\n"
      "Cole,plain\r\n"
      "Drew,also plain\r\n";
  // Without skip_broken_rows the whole file is refused as bad input. The message names the row and
  // line and points to --skip-broken-rows.
  ImportResult result = ImportIntoList(dos_, "CLUB", csv, Options(InputFormat::kCsv));
  EXPECT_EQ(result.outcome, ImportOutcome::kBadInput);
  EXPECT_NE(result.message.find("row 3 (line 3): a quote opened on line 3 is never closed"), std::string::npos)
      << result.message;
  EXPECT_NE(result.message.find("--skip-broken-rows"), std::string::npos) << result.message;
  EXPECT_EQ(Read(dir_ / "CLUB.LST"), before);

  ImportOptions options = Options(InputFormat::kCsv);
  options.skip_broken_rows = true;
  // With skip_broken_rows only Baker's row is left out, and reading goes on at Cole's line. That
  // gives 4 rows, 3 imported and 1 refused, and the list grows from 3 to 6.
  result = ImportIntoList(dos_, "CLUB", csv, options);
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  EXPECT_EQ(result.report.imported, 3);
  EXPECT_EQ(result.report.refused, 1);
  EXPECT_EQ(result.report.rows, 4);
  ASSERT_EQ(result.report.lines.size(), 1u);
  EXPECT_EQ(result.report.lines[0], "row 3 (line 3): row left out: a quote opened on line 3 is never closed");
  const std::vector<data::AddressRecord> live = LiveRecords("CLUB.LST");
  ASSERT_EQ(live.size(), 6u);
  // The new records follow the three old ones, at positions 3 to 5.
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live[3].LastName)), "Able");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live[4].LastName)), "Cole");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live[4].Comment)), "plain");
  EXPECT_EQ(data::TrimSpaces(data::FieldBytes(live[5].LastName)), "Drew");
}

// The export hands its text on in pieces; a sink that cannot take one
// stops it, and the pieces together are the whole export.
TEST_F(ImportListTest, ExportStreamsInPiecesAndStopsWhenTheSinkFails) {
  // 9000 records make the streamed export hand over more than one piece, as the check below
  // expects.
  std::vector<data::AddressRecord> many;
  for (int i = 1; i <= 9000; ++i)
    many.push_back(RecordOf({.id = i, .last = "Person" + std::to_string(i), .first = "Pat"}));
  MakeList("MANY.LST", many);
  std::string whole;
  ASSERT_EQ(ExportList(dos_, "MANY", {}, whole).exported, 9000);
  std::string pieces;
  int calls = 0;
  const ExportResult streamed = ExportList(dos_, "MANY", {}, [&](std::string_view piece) {
    ++calls;
    pieces += piece;
    return true;
  });
  EXPECT_EQ(streamed.exported, 9000);
  EXPECT_GT(calls, 1);
  EXPECT_EQ(pieces, whole);
  // A sink that returns false stops the export with kFailed.
  const ExportResult stopped = ExportList(dos_, "MANY", {}, [](std::string_view) { return false; });
  EXPECT_EQ(stopped.outcome, ExportOutcome::kFailed);
}

TEST_F(ImportListTest, DryRunChangesNothing) {
  ImportOptions options = Options(InputFormat::kCsv);
  options.dry_run = true;
  // Of the two rows, A is imported and the row with an empty last name is refused, yet neither the
  // list nor the report file is made.
  const ImportResult result = ImportIntoList(dos_, "NEW", "Last Name\r\nA\r\n,x\r\n", options);
  EXPECT_EQ(result.outcome, ImportOutcome::kDone);
  EXPECT_EQ(result.report.imported, 1);
  EXPECT_EQ(result.report.refused, 1);
  EXPECT_FALSE(Exists(dir_ / "NEW.LST"));
  EXPECT_FALSE(Exists(dir_ / "NEW.IMP"));
}

TEST_F(ImportListTest, ExportSelectsAndOrdersByName) {
  MakeList("CLUB.LST", Club());
  ExportOptions options;
  // Low B and high S keep Brown and Smith: Smith counts as within S, and Acme falls below B.
  options.select_field = Field::kLastName;
  options.low = "B";
  options.high = "S";
  std::string out;
  ASSERT_EQ(ExportList(dos_, "CLUB", options, out).exported, 2);
  // Bob's row shows the CSV column order, and his comment's glyphs are written out as UTF-8.
  EXPECT_NE(
      out.find("\r\n9,1999-01-01,,Brown,Bob,,,,,,,,,5,,,,\xE2\x98\xBA \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97,1\r\n"),
      std::string::npos)
      << out;
  EXPECT_LT(out.find("Brown"), out.find("Smith"));
  // Name order is the name index's: bytes unsigned, so a PC letter sorts
  // after Z as it does there.
  std::vector<data::AddressRecord> accented = Club();
  accented.push_back(RecordOf({.id = 20, .last = "\x84" "be"}));
  MakeList("ACC.LST", accented);
  out.clear();
  ASSERT_EQ(ExportList(dos_, "ACC", {}, out).exported, 4);
  EXPECT_LT(out.find("Smith"), out.find("\xC3\xA4" "be"));
  options = {};
  // not_mailed_since 2000-01-01 leaves out Ann, who was mailed on 2005-01-01. Acme and Bob, with
  // no mailed date set here, are exported.
  options.not_mailed_since = 20000101;
  out.clear();
  ASSERT_EQ(ExportList(dos_, "CLUB", options, out).exported, 2);
  EXPECT_EQ(out.find("Smith"), std::string::npos);
}

}  // namespace
}  // namespace zant::transfer

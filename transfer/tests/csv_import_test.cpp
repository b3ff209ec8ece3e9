/*
 * Checks ReadCsvRows on its own, before any record is made. The inputs are a spreadsheet export
 * with a byte order mark, CRLF lines and quoted values; a semicolon file whose columns are set by
 * --map entries; and maps that name nothing. Each test reads the SourceRow values by field slot,
 * along with the row numbers and the notes of columns nothing takes.
 */
#include <gtest/gtest.h>

#include "transfer/source_rows.h"

namespace zant::transfer {
namespace {

// A spreadsheet's "CSV UTF-8" export: a byte order mark, CRLF lines, a
// quoted comma, a line break inside quotes, doubled quotes, two address
// lines, a column nobody takes.
constexpr std::string_view kSpreadsheet =
    "\xEF\xBB\xBF" "First Name,Last Name,Company,Address Line 1,Address Line 2,City,State/Province,ZIP Code,"
    "Phone,Mobile,E-mail,Notes\r\n"
    "Ann,Smith,,\"12 Oak St, Apt 4\",Rear door,Springfield,IL,62701,(217) 555-0101 x12,217-555-0199,"
    "ann@example.com,\"Likes \"\"early\"\" calls\"\r\n"
    ",,Acme Tools,1 Industrial Way,,Peoria,IL,61602,,,,\"two\r\nlines\"\r\n"
    "\r\n"
    "Bob,,,,,,,,,,,\r\n";

TEST(CsvReading, SpreadsheetExportShape) {
  CsvInput input;
  std::string error;
  // With no --map entries, each column is taken by its heading alone.
  ASSERT_TRUE(ReadCsvRows(kSpreadsheet, {}, input, error)) << error;
  ASSERT_EQ(input.rows.size(), 3u);
  const SourceRow& ann = input.rows[0];
  EXPECT_EQ(ann.row, 2);
  EXPECT_EQ(ann.values[Slot(Field::kFirstName)], "Ann");
  EXPECT_EQ(ann.values[Slot(Field::kLastName)], "Smith");
  EXPECT_EQ(ann.values[Slot(Field::kStreet)], "12 Oak St, Apt 4, Rear door");
  EXPECT_EQ(ann.values[Slot(Field::kState)], "IL");
  EXPECT_EQ(ann.values[Slot(Field::kZip)], "62701");
  EXPECT_EQ(ann.values[Slot(Field::kComment)], "Likes \"early\" calls");
  ASSERT_EQ(ann.phones.size(), 2u);
  EXPECT_EQ(ann.phones[0].second, "(217) 555-0101 x12");
  const SourceRow& acme = input.rows[1];
  EXPECT_EQ(acme.row, 3);
  EXPECT_EQ(acme.values[Slot(Field::kLastName)], "Acme Tools");
  // The quoted CRLF is still in the value at this stage; turning it into a space is left to the
  // import.
  EXPECT_EQ(acme.values[Slot(Field::kComment)], "two\r\nlines");
  EXPECT_EQ(input.rows[2].row, 4);  // rows are the records; a blank line is none
  ASSERT_EQ(input.notes.columns.size(), 1u);
  EXPECT_NE(input.notes.columns[0].find("E-mail"), std::string::npos);
}

TEST(CsvReading, SemicolonsAndMapsOverrideRecognition) {
  CsvInput input;
  std::string error;
  // "Ort"="7" names a field by its number, and the test shows that 7 is the street field. "3"=none
  // drops the third column, City, so Bonn goes nowhere and City stays empty.
  const std::vector<ColumnMap> maps = {{"Kunde", "Last Name"}, {"Ort", "7"}, {"3", "none"}};
  ASSERT_TRUE(ReadCsvRows("Kunde;Ort;City\nM\xC3\xBCller;Berlin;Bonn\n", maps, input, error)) << error;
  ASSERT_EQ(input.rows.size(), 1u);
  EXPECT_EQ(input.rows[0].values[Slot(Field::kLastName)], "M\xC3\xBCller");
  EXPECT_EQ(input.rows[0].values[Slot(Field::kStreet)], "Berlin");
  EXPECT_EQ(input.rows[0].values[Slot(Field::kCity)], "");
  // That one note is the City column left out by the map, since Kunde and Ort are both taken.
  ASSERT_EQ(input.notes.columns.size(), 1u);
}

TEST(CsvReading, BadMapsAreRefused) {
  CsvInput input;
  std::string error;
  EXPECT_FALSE(ReadCsvRows("A,B\n1,2\n", {{"C", "City"}}, input, error));
  // The error quotes the column name the map gave.
  EXPECT_NE(error.find("\"C\""), std::string::npos);
  error.clear();
  EXPECT_FALSE(ReadCsvRows("A,B\n1,2\n", {{"A", "Shoe Size"}}, input, error));
  EXPECT_NE(error.find("Shoe Size"), std::string::npos);
}

}  // namespace
}  // namespace zant::transfer

/*
 * Tests that drive the command line through RunCommand in a scratch folder: usage errors, import
 * and export round trips, refused rows, character sets, import options and missing files. The
 * fixture's Run feeds the given text as standard input and clears both output streams, so each
 * check sees only that run's output. LastNames decodes the written list record by record to
 * compare what was stored. A fake clock fixed at one moment keeps runs repeatable.
 */
#include "shell/command/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/address_file.h"
#include "host/memory/fake_time.h"
#include "host/testing/scratch_dir.h"

namespace zant::shell {
namespace {

class CommandLineTest : public host::testing::ScratchDir {
 protected:
  // Returns the command's exit status; the streams are reset here rather than between checks, so a
  // find after a later Run never matches an earlier run's text.
  int Run(const std::vector<std::string>& args, const std::string& input = "") {
    in_.str(input);
    out_.str("");
    err_.str("");
    return RunCommand(args, dos_, time_, {in_, out_, err_});
  }

  // The live records' last names, in file order.
  std::vector<std::string> LastNames(const std::string& list) {
    std::vector<std::string> names;
    const std::string bytes = Read(dir_ / list);
    // The bound stops before a trailing partial record: a file of three records plus five stray
    // bytes gives three passes and never reads past the end.
    for (size_t at = 0; at + data::kRecordLength <= bytes.size(); at += data::kRecordLength) {
      const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      const data::AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
      // Records that are not live are skipped, and the field's padding spaces are trimmed before
      // comparing.
      if (data::IsLiveRecord(r)) names.push_back(data::TrimSpaces(data::FieldBytes(r.LastName)));
    }
    return names;
  }

  host::Dos dos_;
  host::FakeTime time_{host::DateTime{2026, 12, 13, 9, 0, 0, 0}};
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(CommandLineTest, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), kCommandOk);
  EXPECT_NE(out_.str().find("zant import LIST FILE"), std::string::npos);
  EXPECT_EQ(Run({"import", "--help"}), kCommandOk);
  EXPECT_NE(out_.str().find("Exit status"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), kCommandOk);
  // rfind with position 0 only matches at the start, so this checks the version line begins with
  // "zant ".
  EXPECT_EQ(out_.str().rfind("zant ", 0), 0u);
}

TEST_F(CommandLineTest, WrongCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case must return kCommandUsage, name its problem on the error stream and print the usage
  // text.
  const Case cases[] = {
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"export"}, "export wants one LIST"},
      {{"export", "CLUB", "--format", "xml"}, "--format is csv or vcard"},
      {{"export", "CLUB", "--select", "Shoe=1..2"}, "--select names no field"},
      {{"export", "CLUB", "--select", "City"}, "--select wants FIELD=LOW..HIGH"},
      {{"export", "CLUB", "--not-mailed-since", "soon"}, "is not a date"},
      {{"export", "CLUB", "-o"}, "-o needs a value"},
      {{"import", "CLUB"}, "import wants a LIST and a FILE"},
      {{"import", "CLUB", "in.csv", "--map", "nothing"}, "--map wants COLUMN=FIELD"},
      {{"import", "CLUB", "in.csv", "--force"}, "unknown option --force"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kCommandUsage) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("Usage:"), std::string::npos);
  }
  // None of the refused command lines created the list.
  EXPECT_FALSE(Exists(dir_ / "CLUB.LST"));
}

TEST_F(CommandLineTest, ImportThenExportBothWays) {
  Write(dir_ / "in.csv", "Last Name,First Name,City\r\nSmith,Ann,Springfield\r\nBrown,Bob,Peoria\r\n");
  EXPECT_EQ(Run({"import", "CLUB", "in.csv"}), kCommandOk) << err_.str();
  EXPECT_NE(err_.str().find("2 rows read, 2 imported"), std::string::npos) << err_.str();
  EXPECT_EQ(LastNames("CLUB.LST"), (std::vector<std::string>{"Smith", "Brown"}));

  EXPECT_EQ(Run({"export", "CLUB", "--format=vcard", "-o", "club.vcf"}), kCommandOk) << err_.str();
  EXPECT_EQ(Run({"import", "COPY", "club.vcf"}), kCommandOk) << err_.str();  // the name says vCard
  // The copy's records come back in the order Brown then Smith, not the order the CSV gave.
  EXPECT_EQ(LastNames("COPY.LST"), (std::vector<std::string>{"Brown", "Smith"}));

  // The range P..P takes Peoria but not Springfield, so only Brown is exported.
  EXPECT_EQ(Run({"export", "COPY", "--select", "City=P..P"}), kCommandOk);
  EXPECT_NE(out_.str().find("Brown"), std::string::npos);
  EXPECT_EQ(out_.str().find("Smith"), std::string::npos);
}

TEST_F(CommandLineTest, RefusedRowsGiveTheirOwnStatus) {
  // The third row has no last name; one refused row makes the status kCommandIncomplete, and the
  // log names it row 3 because the header is row 1.
  EXPECT_EQ(Run({"import", "CLUB", "-", "--format", "csv"}, "Last Name,City\nSmith,X\n,Nowhere\n"),
            kCommandIncomplete);
  EXPECT_NE(err_.str().find("1 refused"), std::string::npos) << err_.str();
  EXPECT_NE(Read(dir_ / "CLUB.IMP").find("row 3: row refused"), std::string::npos);
}

TEST_F(CommandLineTest, TextInOtherCharacterSets) {
  Write(dir_ / "latin.csv", "Last Name\r\nM\xFCller\r\n");
  // The byte 0xFC alone is not valid UTF-8, so the import fails, points at --encoding and makes no
  // list.
  EXPECT_EQ(Run({"import", "CLUB", "latin.csv"}), kCommandFailed);
  EXPECT_NE(err_.str().find("--encoding"), std::string::npos);
  EXPECT_FALSE(Exists(dir_ / "CLUB.LST"));
  EXPECT_EQ(Run({"import", "CLUB", "latin.csv", "--encoding", "windows-1252"}), kCommandOk) << err_.str();
  // With windows-1252 the letter is stored as byte 0x81, not the input's 0xFC.
  EXPECT_EQ(LastNames("CLUB.LST"), (std::vector<std::string>{"M\x81ller"}));
  EXPECT_EQ(Run({"import", "CLUB", "latin.csv", "--encoding", "klingon"}), kCommandFailed);
  EXPECT_NE(err_.str().find("unknown encoding"), std::string::npos);
}

TEST_F(CommandLineTest, ImportDecisionsOnTheCommandLine) {
  // A quote never closed: refused with its row, or that row left out.
  const std::string csv = "Last Name,Notes\nAble,\"open\nBaker,x\n";
  // Without --skip-broken-rows the unclosed quote fails the whole import; with it only Able's row
  // is dropped and the status is incomplete.
  EXPECT_EQ(Run({"import", "CLUB", "-", "--format", "csv"}, csv), kCommandFailed);
  EXPECT_NE(err_.str().find("row 2 (line 2): a quote opened on line 2 is never closed"), std::string::npos)
      << err_.str();
  EXPECT_FALSE(Exists(dir_ / "CLUB.LST"));
  EXPECT_EQ(Run({"import", "CLUB", "-", "--format", "csv", "--skip-broken-rows"}, csv), kCommandIncomplete);
  EXPECT_EQ(LastNames("CLUB.LST"), (std::vector<std::string>{"Baker"}));
  // The home country by name or code; its name is not stored.
  const std::string home = "Last Name,Country\nHome,Canada\nAway,France\n";
  EXPECT_EQ(Run({"import", "HOME", "-", "--format", "csv", "--home-country", "CA"}, home), kCommandOk) << err_.str();
  EXPECT_NE(Read(dir_ / "HOME.IMP").find("1 record named the home country (CA)"), std::string::npos);
  // "none" turns the home country off, so nothing is logged about it.
  EXPECT_EQ(Run({"import", "NONE", "-", "--format", "csv", "--home-country", "none"}, home), kCommandOk);
  EXPECT_EQ(Read(dir_ / "NONE.IMP"), "");
  EXPECT_EQ(Run({"import", "X", "-", "--home-country", "Atlantis"}, home), kCommandUsage);
  EXPECT_NE(err_.str().find("--home-country names no country"), std::string::npos);
  // A list whose highest ID is taken: refused whole, saying why.
  Write(dir_ / "FULL.LST", std::string(reinterpret_cast<const char*>(
                                           data::EncodeRecord(data::MakeHeaderRecord(999999, 19500101)).data()),
                                       data::kRecordLength));
  // The header claims 999999 as the highest ID; the saved bytes prove the refused import left the
  // file untouched.
  const std::string before = Read(dir_ / "FULL.LST");
  EXPECT_EQ(Run({"import", "FULL", "-", "--format", "csv"}, "Last Name\nNew\n"), kCommandFailed);
  EXPECT_NE(err_.str().find("above 999,999"), std::string::npos) << err_.str();
  EXPECT_EQ(Read(dir_ / "FULL.LST"), before);
}

TEST_F(CommandLineTest, ExportOfAMissingListFails) {
  EXPECT_EQ(Run({"export", "NOPE"}), kCommandFailed);
  EXPECT_NE(err_.str().find("NOPE.LST"), std::string::npos);
  // A missing input file fails too, not only a missing list.
  EXPECT_EQ(Run({"import", "CLUB", "missing.csv"}), kCommandFailed);
}

}  // namespace
}  // namespace zant::shell

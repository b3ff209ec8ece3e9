// Browse over a small list in name order, watching each record it shows.
#include <string>
#include <vector>

#include "records/browse.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include "records/tests/records_fixture.h"

namespace zant::records {
namespace {

class BrowseTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (const char* name : {"Young", "Smithfield-Jones", "&Co", "Adams", "Snow", "Smith", "42nd Street Deli"}) {
      AddPerson(name);
    }
  }

  // Runs browse; returns the last names shown at each choice prompt, and
  // the prompts seen.
  std::vector<std::string> RunBrowse(const std::string& script) {
    std::vector<std::string> shown;
    testing::SnoopingKeys snoop(t.keys, [&] {
      const std::string prompt = t.Row(20);
      if (prompt.find("BROWSE: Delete") != std::string::npos) shown.push_back(Field(6, 40, 30));
      if (prompt.find("BEGINNING OF FILE") != std::string::npos) shown.push_back("<begin>");
      if (prompt.find("END OF FILE - NO MATCH FOUND") != std::string::npos) shown.push_back("<end>");
    });
    t.pc.keys = &snoop;
    t.keys.Script(script);
    app.CurrentTask = std::string(shell::kTaskBrowse);
    Browse(app);
    t.pc.keys = &t.keys;
    EXPECT_EQ(t.keys.remaining(), 0u);
    return shown;
  }
};

using Names = std::vector<std::string>;

TEST_F(BrowseTest, EnterStartsAtZeroAndStepsForwardToTheEnd) {
  EXPECT_EQ(RunBrowse("{Enter}{Down}{Enter}N{PgDn}{Down}{Down}{F1}"),
            (Names{"42nd Street Deli", "Adams", "Smith", "Smithfield-Jones", "Snow", "Young", "<end>"}));
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF1);
}

TEST_F(BrowseTest, TypedCharactersStartAtTheFirstNameAtOrAfterThem) {
  EXPECT_EQ(RunBrowse("sm{Enter}{F1}"), (Names{"Smith"}));
  EXPECT_EQ(RunBrowse("sma{Enter}{F10}"), (Names{"Smith"}));
  EXPECT_EQ(t.con.KeyCode, kit::kKeyF10);
  EXPECT_EQ(RunBrowse("sn{Enter}{F1}"), (Names{"Snow"}));
}

TEST_F(BrowseTest, SteppingBackFromTheFirstShownGivesTheOneBeforeIt) {
  // The header's key lies between Adams and Smith and is passed over.
  EXPECT_EQ(RunBrowse("sm{Enter}{Up}{Down}{F1}"), (Names{"Smith", "Adams", "Smith"}));
}

TEST_F(BrowseTest, BackPastTheFirstNameGivesTheBeginningOfFile) {
  // Names below "0" are not reached forward but are still before.
  EXPECT_EQ(RunBrowse("{Enter}{Up}{Up}{Enter}sm{Enter}{F1}"),
            (Names{"42nd Street Deli", "&Co", "<begin>", "Smith"}));
}

TEST_F(BrowseTest, RestartAsksForNewCharacters) {
  EXPECT_EQ(RunBrowse("y{Enter}Rad{Enter}{F1}"), (Names{"Young", "Adams"}));
}

TEST_F(BrowseTest, AfterAnEditBrowseResumesNearTheEditedName) {
  // Edit Smithfield-Jones: a new street, the other fields as they are, Y.
  std::string script = "smithf{Enter}E{Down}1 Elm St";
  for (int i = 0; i < 12; ++i) script += "{Enter}";
  script += "Y{Down}{F1}";
  EXPECT_EQ(RunBrowse(script), (Names{"Smithfield-Jones", "Smithfield-Jones", "Snow"}));
  const data::AddressRecord r = Stored(3);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.LastName)), "Smithfield-Jones");
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(r.Street)), "1 Elm St");
}

TEST_F(BrowseTest, AnErasedRecordIsNotShownAgain) {
  EXPECT_EQ(RunBrowse("smithf{Enter}DY{Enter}{F1}"), (Names{"Smithfield-Jones", "Snow"}));
  EXPECT_TRUE(data::IsErasedRecord(Stored(3)));
  EXPECT_EQ(RunBrowse("{Enter}{Down}{Down}{Down}{Down}{F1}"),
            (Names{"42nd Street Deli", "Adams", "Smith", "Snow", "Young"}));
}

TEST_F(BrowseTest, PrintsOneLabelAndOneCardOnThePrinterAndCountsTheLabel) {
  const std::string printer = dir.File("printer.out");
  setenv("ZANT_PRINTER", printer.c_str(), 1);
  t.keys.Script("sn{Enter}PLPR{F1}");
  Browse(app);
  unsetenv("ZANT_PRINTER");
  EXPECT_EQ(t.keys.remaining(), 0u);
  std::ifstream in(printer, std::ios::binary);
  const std::string printed((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(printed.rfind("\x12\x1bPSnow", 0), 0u) << printed;
  EXPECT_NE(printed.find("\x1bP\x12Snow"), std::string::npos) << printed;
  int32_t snow = 0;
  for (int32_t n = 2; n <= data::RecordCount(app.list); ++n)
    if (data::TrimTrailingSpaces(data::FieldBytes(Stored(n).LastName)) == "Snow") snow = n;
  ASSERT_GT(snow, 0);
  EXPECT_EQ(Stored(snow).LabelCount, 1);
  EXPECT_EQ(Stored(snow).LastMailDate, 20260314);
}

}  // namespace
}  // namespace zant::records

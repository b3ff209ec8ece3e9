// Browse over a small list in name order, watching each record it shows.
#include <string>
#include <vector>

#include "records/browse.h"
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

TEST_F(BrowseTest, PrintingSaysItIsNotAvailable) {
  bool boxed = false;
  testing::SnoopingKeys snoop(t.keys, [&] { boxed |= t.Row(10).find(kPrintNotAvailable) != std::string::npos; });
  t.pc.keys = &snoop;
  t.keys.Script("sn{Enter}PL{Enter}{F1}");
  Browse(app);
  EXPECT_TRUE(boxed);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

}  // namespace
}  // namespace zant::records

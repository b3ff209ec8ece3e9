// Browse over a small list in name order, watching each record it shows.
#include <string>
#include <vector>

#include "records/browse.h"
#include "records/edit_delete.h"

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
    app.CurrentTask = std::string(state::kTaskBrowse);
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

// A card or a label printed from browse, then an edit of the same record
// with Enter through every field: the record on disk is the one before the
// edit, with only what the labels counted.
TEST_F(BrowseTest, AnEditAfterPrintingStartsFromTheRecordAsStored) {
  struct Case {
    const char* prints;  // keys at the browse prompt before E
    int labels;
  };
  const Case cases[] = {{"PR", 0}, {"PL", 1}, {"PRPL", 1}, {"PLPRPL", 2}};
  const std::string printer = dir.File("printer.out");
  setenv("ZANT_PRINTER", printer.c_str(), 1);
  auto names_before = NameKeys();
  const auto numbers_before = NumberKeys();
  const int32_t slot = data::RecordCount(app.list) + 1;
  for (const Case& c : cases) {
    app.CurrentTask = std::string(state::kTaskNewRecord);
    index::ClearFieldTexts(app.list);
    auto& texts = app.list.FieldText;
    texts[1] = std::to_string(app.HighestId + 1);
    texts[2] = "03/01/26";
    texts[4] = "Quill";
    texts[5] = "Ann";
    texts[7] = "1 Elm St";
    texts[8] = "Dover";
    texts[9] = "DE";
    texts[10] = "19901";
    texts[12] = "302";
    texts[13] = "555-0123";
    texts[14] = "12";
    texts[15] = "302";
    texts[16] = "555-0199";
    texts[18] = "Net 30";
    texts[19] = "4";
    ASSERT_EQ(SaveRecord(app), SaveOutcome::kSaved);
    const int32_t quill = app.list.RecordNumber;
    ASSERT_EQ(quill, slot);
    data::AddressRecord expected = Stored(quill);

    std::string script = std::string("quill{Enter}") + c.prints + "E";
    for (int i = 0; i < 13; ++i) script += "{Enter}";
    script += "Y{F1}";
    RunBrowse(script);

    expected.LabelCount = static_cast<int16_t>(expected.LabelCount + c.labels);
    if (c.labels > 0) expected.LastMailDate = 20260314;
    EXPECT_EQ(Stored(quill), expected) << c.prints;
    EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(Stored(quill).City)), "Dover") << c.prints;
    EXPECT_EQ(Stored(quill).Phone1, 5550123) << c.prints;

    // The next case starts from a fresh record of the same name.
    app.CurrentTask = std::string(state::kTaskBrowse);
    app.list.RecordNumber = quill;
    data::RecordToTexts(app.list, quill);
    t.keys.Script("Y{Enter}");
    DeleteRecords(app);
    EXPECT_EQ(t.keys.remaining(), 0u);
    EXPECT_TRUE(data::IsErasedRecord(Stored(quill))) << c.prints;
  }
  unsetenv("ZANT_PRINTER");
  // The list's keys as before, and the one slot every case used, erased.
  names_before[ErasedSlotKey(slot)] = static_cast<uint32_t>(slot);
  EXPECT_EQ(NameKeys(), names_before);
  EXPECT_EQ(NumberKeys(), numbers_before);
}

TEST_F(BrowseTest, AnEditWhoseRecordCannotBeReadAgainSaysSoAndChangesNothing) {
  const data::AddressRecord snow = Stored(6);
  ASSERT_EQ(data::TrimTrailingSpaces(data::FieldBytes(snow.LastName)), "Snow");
  bool injected = false;
  bool said = false;
  bool edited = false;
  testing::SnoopingKeys snoop(t.keys, [&] {
    if (!injected && t.Row(20).find("BROWSE: Delete") != std::string::npos) {
      // The next read of the file is the edit's.
      dos.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError, false});
      injected = true;
    }
    said |= t.Row(data::kNoDiskSpaceRow).find(kReadFailedMessage) != std::string::npos;
    edited |= t.Row(20).find("EDITING AN EXISTING ADDRESS") != std::string::npos;
  });
  t.pc.keys = &snoop;
  t.keys.Script("sn{Enter}E{Enter}{F1}");
  app.CurrentTask = std::string(state::kTaskBrowse);
  Browse(app);
  dos.ClearFaults();
  t.pc.keys = &t.keys;
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_TRUE(said);
  EXPECT_FALSE(edited);
  EXPECT_EQ(Stored(6), snow);
}

}  // namespace
}  // namespace zant::records

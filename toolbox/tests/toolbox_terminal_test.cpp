// zanttool in a real terminal: reached from zant's main menu with "F", left
// with F10 back to zant; file maintenance on a list with an erased record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "tests/terminal/tmux_session.h"

namespace zant::toolbox {
namespace {

using tests::EnterZantToMainMenu;
using tests::TmuxSession;

// Drives the real zant and zanttool programs inside a tmux session, typing keys and waiting for
// text to appear on its screen. The fixture skips each test when tmux is missing, and places list
// files in the session's folder through Path and WriteFile. The first test goes from zant's main
// menu into the toolbox with "F" and back with F10. The second writes a list holding a header, two
// people and an erased record, runs maintenance, and checks both the new list and the kept old
// one.
const std::string kZant = ZANT_PATH;
const std::string kToolbox = ZANTTOOL_PATH;
constexpr const char* kToolboxTitle = "ZANT's HANDY ADDRESS PROGRAM -- TOOLBOX";

// Encodes one record into its fixed-length bytes, as a string, so that records can be concatenated
// into a whole list file.
std::string Bytes(const data::AddressRecord& r) {
  const data::RecordBytes b = data::EncodeRecord(r);
  return std::string(b.begin(), b.end());
}

// The dates are fixed, so records made here differ only in name and ID number.
data::AddressRecord Person(std::string_view last, std::string_view first, int32_t id) {
  data::AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = 19990101;
  r.LastMailDate = 19500101;
  data::SetText(r.LastName, last);
  data::SetText(r.FirstName, first);
  data::SetText(r.Street, "1 Main St");
  data::SetText(r.City, "Springfield");
  return r;
}

class ToolboxTerminalTest : public testing::Test {
 protected:
  // GTEST_SKIP in SetUp ends the test before its body runs.
  void SetUp() override {
    if (!tmux.ok()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string Path(const std::string& name) const { return tmux.dir() + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }

  TmuxSession tmux;
};

TEST_F(ToolboxTerminalTest, MainMenuFOpensTheToolboxAndF10ComesBackToZant) {
  ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kZant)));
  const std::string failed = EnterZantToMainMenu(tmux);
  ASSERT_TRUE(failed.empty()) << failed;
  // Reaching the main menu must leave ADDRESS.LST in the session's folder.
  EXPECT_TRUE(std::filesystem::exists(Path("ADDRESS.LST")));

  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitFor(kToolboxTitle)) << tmux.Capture();
  EXPECT_NE(tmux.Line(3).find(kToolboxTitle), std::string::npos) << "title on row 3";
  EXPECT_NE(tmux.Capture().find("MAINTENANCE"), std::string::npos);
  EXPECT_NE(tmux.Line(25).find("F10 = Exit Program"), std::string::npos);

  // F10 goes back to zant's title screen rather than to a shell, so Space is needed to reach the
  // file prompt, where the toolbox title must be gone.
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("Hit Any Key")) << "zant's title screen\n" << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitFor("CHOOSE YOUR WORK FILE")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find(kToolboxTitle), std::string::npos);
}

TEST_F(ToolboxTerminalTest, MaintenanceRemovesTheErasedRecordAndKeepsTheOldList) {
  // The test expects maintenance to drop this record, which has a negative ID number.
  data::AddressRecord erased = Person("ERASED|RECORD", "", -1002);
  // Smith is stored before Jones, so the reversed order in the checks below shows that the records
  // were re-sorted.
  const std::string original = Bytes(data::MakeHeaderRecord(1003, 19990101)) + Bytes(Person("Smith", "Ann", 1001)) +
                               Bytes(erased) + Bytes(Person("Jones", "Bob", 1003));
  WriteFile("ADDRESS.LST", original);

  ASSERT_TRUE(tmux.Start(TmuxSession::Quote(kToolbox)));
  ASSERT_TRUE(tmux.WaitFor(kToolboxTitle)) << tmux.Capture();
  tmux.SendKeys({"m"});
  ASSERT_TRUE(tmux.WaitFor("CONTINUE OR QUIT? (C/Q):")) << tmux.Capture();
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitFor("Enter NAME Of Address File:")) << tmux.Capture();
  tmux.SendText("address");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("FILE MAINTENANCE COMPLETE")) << tmux.Capture();

  // The old list must be the original, byte for byte, erased record included.
  EXPECT_EQ(tmux.ReadFile("ADDRESS.OLD"), original);
  const std::string cleaned = tmux.ReadFile("ADDRESS.LST");
  // Three records in all: the header, Jones and Smith.
  ASSERT_EQ(cleaned.size(), 3u * data::kRecordLength) << "header and two addresses";
  // Decodes record n from its fixed-length slice of the cleaned file, counting the header as
  // record 0.
  const auto record = [&](int n) {
    return data::DecodeRecord(std::span(reinterpret_cast<const uint8_t*>(cleaned.data()) + n * data::kRecordLength,
                                        data::kRecordLength));
  };
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(record(0).LastName)), "HEADER|RECORD");
  // Written in key order, the erased record gone, ID numbers kept.
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(record(1).LastName)), "Jones");
  EXPECT_EQ(record(1).IdNumber, 1003);
  EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(record(2).LastName)), "Smith");
  // Neither work file may be left behind after maintenance.
  EXPECT_FALSE(std::filesystem::exists(Path("ADDRESS.$NX")));
  EXPECT_FALSE(std::filesystem::exists(Path("ADDRESS.TMP")));

  tmux.SendKeys({"Space"});
  // Space after the completion message must return to the toolbox menu.
  ASSERT_TRUE(tmux.WaitFor("MAINTENANCE  Kill Deleted")) << "back at the menu\n" << tmux.Capture();
}

}  // namespace
}  // namespace zant::toolbox

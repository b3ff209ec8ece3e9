// A list works on its own files only: names with full stops in folders or
// with ".LST" inside them never reach another list's address file, indexes
// or stamps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/address_file.h"
#include "index/btree/integrity.h"
#include "index/list/list_keys.h"
#include "shell/loop/program.h"
#include "shell/tests/shell_fixture.h"

namespace zant::shell::testing {
namespace {

// Fixture for lists whose names contain full stops. It checks that a run on one list never touches
// another list's files.
class ListFamilyTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }

  // Builds a run of Enter presses that steps through form fields.
  static std::string Enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{Enter}";
    return keys;
  }

  // Last names of the live records of a list file, in file order.
  std::vector<std::string> LastNames(const std::string& name) {
    // A separate Dos reads the file independently of the app's open handles.
    host::Dos reader;
    data::AddressList list(reader);
    EXPECT_EQ(reader.OpenFile(name, 0, 0, list.ListHandle), 0) << name;
    std::vector<std::string> names;
    // Skips record 1, the header, and any deleted record.
    for (int32_t n = 2; n <= data::RecordCount(list); ++n) {
      data::ReadRecord(list, n);
      if (data::IsLiveRecord(list.Record)) names.push_back(data::TrimTrailingSpaces(data::FieldBytes(list.Record.LastName)));
    }
    reader.CloseFile(list.ListHandle);
    return names;
  }

  // Checks both index files for soundness, but compares the key count of the name index only.
  void ExpectSoundIndexes(const std::string& base, uint64_t keys) {
    const index::IndexCheck names = index::CheckIndexFile(dos, base + ".NAM", index::kNameKeyLength, 20);
    EXPECT_TRUE(names.ok) << base << ".NAM: " << names.problem;
    EXPECT_EQ(names.keys, keys) << base << ".NAM";
    const index::IndexCheck numbers = index::CheckIndexFile(dos, base + ".NUM", index::kNumberKeyLength, 20);
    EXPECT_TRUE(numbers.ok) << base << ".NUM: " << numbers.problem;
  }

  void RunAgain(std::string_view script) {
    // Resets the ending so the loop can run again on the same files.
    app.Ending.reset();
    RunLoop(script);
  }
};

TEST_F(ListFamilyTest, ANameWithLstInsideItIsAListOfItsOwn) {
  MakeList("X.LST", 10);
  const std::string before = File("X.LST");
  // "x.lst.lst" completes to X.LST.LST, a new list kept apart from the existing X.LST.
  RunLoop("x.lst.lst{Enter}Y{F10}x");
  EXPECT_TRUE(shown.Showed("\"X.LST.LST\""));
  EXPECT_TRUE(File("X.LST") == before);
  EXPECT_EQ(LastNames("X.LST").size(), 10u);
  // 264 bytes is a fresh list holding only its header, as in the main loop test.
  EXPECT_EQ(File("X.LST.LST").size(), 264u);
  EXPECT_TRUE(Exists("X.LST.NAM"));
  EXPECT_FALSE(Exists("X.NAM"));
  EXPECT_FALSE(Exists("X.NUM"));
}

TEST_F(ListFamilyTest, ARecordSavedInANameLikeAnOldFileStaysOutOfTheOtherList) {
  MakeList("MY.LST", 3);
  RunLoop("my{Enter}Y{F10}Nx");  // MY's indexes built and stamped
  const std::string list = File("MY.LST"), names = File("MY.NAM"), numbers = File("MY.NUM");
  MakeList("MY.LST.OLD", 2);
  const std::string old_file = File("MY.LST.OLD");

  // "my.lst.old" completes to MY.LST.LST, a new list. The rest of the script adds one address with
  // the last name Jones and exits without a backup.
  RunAgain("my.lst.old{Enter}YAA" + std::string("Jones{Enter}") + Enters(14) + "Y{F1}{F1}{F10}Nx");

  EXPECT_TRUE(File("MY.LST") == list);
  EXPECT_TRUE(File("MY.NAM") == names);
  EXPECT_TRUE(File("MY.NUM") == numbers);
  EXPECT_TRUE(File("MY.LST.OLD") == old_file);
  EXPECT_EQ(LastNames("MY.LST.LST"), std::vector<std::string>{"Jones"});
  ExpectSoundIndexes("MY.LST", 2);  // the header and Jones
  // Equal stamps show the exit stamped the new list's own index.
  EXPECT_EQ(StampSum("MY.LST.NAM"), StampSum("MY.LST.LST"));

  // MY itself still opens on its own trusted indexes with its three records.
  RunAgain("my{Enter}Y{F10}Nx");
  EXPECT_EQ(LastNames("MY.LST"), (std::vector<std::string>{"SMITH1", "SMITH2", "SMITH3"}));
  // Four keys: the header and MY's three addresses.
  ExpectSoundIndexes("MY", 4);
}

TEST_F(ListFamilyTest, AFullStopInAFolderNameKeepsTheListInThatFolder) {
  std::filesystem::create_directories(dir_ / "MY.LISTS");
  // The full stop in the folder name is not taken as an extension, so the list and its indexes
  // land inside MY.LISTS.
  RunLoop("my.lists/club{Enter}Y{F10}x");
  EXPECT_TRUE(shown.Showed("\"MY.LISTS/CLUB.LST\""));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "MY.LISTS" / "CLUB.LST"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "MY.LISTS" / "CLUB.NAM"));
  EXPECT_FALSE(Exists("MY.LST"));
  EXPECT_FALSE(Exists("MY.NAM"));
}

}  // namespace
}  // namespace zant::shell::testing

/*
 * Drives FileUtilities with scripted keys in a scratch directory, with the display screens loaded
 * and drive A mapped to a diskette folder. Each test types a whole session and then checks several
 * things: which files exist and what they hold, which result messages appeared on row 20 of the
 * photographed screens, whether the chime sounded and which key code was left. Lock tests use a
 * second Dos and ListLock to hold a list as another program would.
 */
#include "files/utilities/file_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "data/list_lock.h"
#include "kit/testing/test_console.h"
#include "host/testing/photographing_keys.h"
#include "host/testing/scratch_dir.h"
#include "screens/display_screens.h"

namespace zant::files {
namespace {

constexpr std::string_view kCopied = " File Has Been Copied: ";
constexpr std::string_view kCopyFailed = " COPY ROUTINE WAS NOT SUCCESSFUL ";
constexpr std::string_view kDeleted = " File Has Been Deleted: ";
constexpr std::string_view kDeleteFailed = " FILE DELETION WAS NOT SUCCESSFUL ";
constexpr std::string_view kRenamed = " File Has Been Renamed: ";
constexpr std::string_view kRenameFailed = " FILE RENAMING WAS NOT SUCCESSFUL ";
// MessagesSeen reports messages in this order, not in the order they were shown.
const std::vector<std::string_view> kAllMessages = {kCopied, kCopyFailed, kDeleted, kDeleteFailed, kRenamed, kRenameFailed};

class FileUtilitiesTest : public host::testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    t.pc.keys = &photos;
    // ZANT_SCREENS_FILE names the screens file to load; the status facts given to the screens are
    // fixed.
    const std::string path = ZANT_SCREENS_FILE;
    ASSERT_EQ(screens::LoadScreens(t.con, std::span<const std::string>(&path, 1), screens), screens::LoadStatus::kOk);
    screens::InstallShowScreen(t.con, screens, [] { return screens::StatusFacts{"ADDRESS.LST", 1}; });
    std::filesystem::create_directory("diskette");
    ::setenv("ZANT_DRIVE_A", (dir_ / "diskette").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ZANT_DRIVE_A");
    ScratchDir::TearDown();
  }
  void Run(std::string_view script) {
    t.keys.Script(script);
    FileUtilities(t.con, dos);
    // A leftover key means a prompt was skipped or the utilities returned early.
    EXPECT_EQ(t.keys.remaining(), 0u) << "keys left over";
  }
  std::vector<std::string_view> MessagesSeen() const {
    std::vector<std::string_view> seen;
    for (const std::string_view message : kAllMessages) {
      // A message counts if row 20 of any photo holds it.
      if (photos.Saw(20, std::string(message))) seen.push_back(message);
    }
    return seen;
  }
  bool Chimed() const {
    for (const host::Tone& tone : t.pc.tones) {
      // Any 810 Hz tone counts as the chime.
      if (tone.hertz == 810) return true;
    }
    return false;
  }

  kit::TestConsole t;
  host::testing::PhotographingKeys photos{t.keys, t.pc.video};
  screens::DisplayScreens screens;
  host::Dos dos;
};

using FileState = std::pair<std::string, std::optional<std::string>>;  // name, content or absent

struct UtilityCase {
  const char* what;
  std::vector<FileState> before;
  const char* script;  // ends at the menu with Esc
  std::vector<FileState> after;
  std::vector<std::string_view> messages;  // the result messages shown, in the order of kAllMessages
};

class UtilityOutcomes : public FileUtilitiesTest, public ::testing::WithParamInterface<UtilityCase> {};

TEST_P(UtilityOutcomes, LeaveTheFilesAndSayWhatHappened) {
  const UtilityCase& c = GetParam();
  // SUB exists in every case; the folders of the names in before are created as needed.
  std::filesystem::create_directory("SUB");
  for (const auto& [name, content] : c.before) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(name).parent_path());
    Write(name, *content);
  }
  Run(c.script);
  for (const auto& [name, content] : c.after) {
    if (content) {
      EXPECT_TRUE(Exists(name)) << name;
      EXPECT_EQ(Read(name), *content) << name;
    } else {
      // An absent content means the file must not exist.
      EXPECT_FALSE(Exists(name)) << name;
    }
  }
  EXPECT_EQ(MessagesSeen(), c.messages);
  // Every script ends with Esc at the menu, which leaves this key code.
  EXPECT_EQ(t.con.KeyCode, kit::kKeyChoiceEsc);
}

// A blank after an operation answers the key wait after its result message. A declined or nameless
// delete shows none, so no blank follows it. Names are upper-cased, so "name.lst" and "sub" reach
// NAME.LST and SUB. The target is the destination, with a backslash added unless it ends in one,
// then the source as typed. So "A:" with "SUB\NAME.LST" gives "A:\SUB\NAME.LST", a folder the
// diskette lacks, and an empty destination gives the source itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, UtilityOutcomes,
    ::testing::Values(
        UtilityCase{"copy into a directory", {{"NAME.LST", "data"}}, "Aname.lst{Enter}sub{Enter} {Esc}",
                    {{"NAME.LST", "data"}, {"SUB/NAME.LST", "data"}}, {kCopied}},
        UtilityCase{"copy to a drive", {{"NAME.LST", "data"}}, "ANAME.LST{Enter}A:{Enter} {Esc}",
                    {{"diskette/NAME.LST", "data"}}, {kCopied}},
        UtilityCase{"copy's backslash is not doubled", {{"NAME.LST", "data"}, {"diskette/DATA/x", ""}},
                    "ANAME.LST{Enter}A:\\DATA\\{Enter} {Esc}", {{"diskette/DATA/NAME.LST", "data"}}, {kCopied}},
        UtilityCase{"copy over an existing target", {{"NAME.LST", "new"}, {"SUB/NAME.LST", "old"}},
                    "ANAME.LST{Enter}SUB{Enter} {Esc}", {{"SUB/NAME.LST", "new"}}, {kCopied}},
        UtilityCase{"copy of a missing file", {}, "AGONE.LST{Enter}SUB{Enter} {Esc}", {{"SUB/GONE.LST", std::nullopt}},
                    {kCopyFailed}},
        UtilityCase{"copy onto itself leaves it whole", {{"NAME.LST", "keep me"}}, "ANAME.LST{Enter}{Enter} {Esc}",
                    {{"NAME.LST", "keep me"}}, {kCopyFailed}},
        UtilityCase{"copy onto itself by its directory", {{"SUB/NAME.LST", "keep me"}},
                    "ASUB\\NAME.LST{Enter}{Enter} {Esc}", {{"SUB/NAME.LST", "keep me"}}, {kCopyFailed}},
        UtilityCase{"copy of a source with a path", {{"SUB/NAME.LST", "data"}}, "ASUB\\NAME.LST{Enter}A:{Enter} {Esc}",
                    {{"diskette/NAME.LST", std::nullopt}}, {kCopyFailed}},
        UtilityCase{"copy with an empty source", {}, "A{Enter}SUB{Enter} {Esc}", {}, {kCopyFailed}},
        UtilityCase{"delete confirmed", {{"OLD.LST", "x"}}, "BOLD.LST{Enter}Y {Esc}", {{"OLD.LST", std::nullopt}},
                    {kDeleted}},
        UtilityCase{"delete declined", {{"OLD.LST", "x"}}, "BOLD.LST{Enter}N{Esc}", {{"OLD.LST", "x"}}, {}},
        UtilityCase{"delete with no name", {{"OLD.LST", "x"}}, "B{Enter}{Esc}", {{"OLD.LST", "x"}}, {}},
        UtilityCase{"delete of a missing file", {}, "BGONE.LST{Enter}Y {Esc}", {}, {kDeleteFailed}},
        UtilityCase{"rename", {{"OLD.LST", "x"}}, "COLD.LST{Enter}new.lst{Enter} {Esc}",
                    {{"OLD.LST", std::nullopt}, {"NEW.LST", "x"}}, {kRenamed}},
        UtilityCase{"rename moves to another directory", {{"OLD.LST", "x"}}, "COLD.LST{Enter}SUB\\NEW.LST{Enter} {Esc}",
                    {{"OLD.LST", std::nullopt}, {"SUB/NEW.LST", "x"}}, {kRenamed}},
        UtilityCase{"rename onto an existing name", {{"OLD.LST", "x"}, {"NEW.LST", "y"}},
                    "COLD.LST{Enter}NEW.LST{Enter} {Esc}", {{"OLD.LST", "x"}, {"NEW.LST", "y"}}, {kRenameFailed}},
        UtilityCase{"rename of a missing file", {}, "CGONE.LST{Enter}NEW.LST{Enter} {Esc}",
                    {{"NEW.LST", std::nullopt}}, {kRenameFailed}},
        UtilityCase{"delete of a picked file", {{"PICKED.TXT", "x"}}, "B{F2}{Enter}Y {Esc}",
                    {{"PICKED.TXT", std::nullopt}}, {kDeleted}},
        UtilityCase{"picker left with Esc changes nothing", {{"PICKED.TXT", "x"}}, "B{F2}{Esc}A{F2}{Esc}C{F2}{Esc}{Esc}",
                    {{"PICKED.TXT", "x"}}, {}},
        UtilityCase{"two functions in a row", {{"A.LST", "a"}}, "AA.LST{Enter}SUB{Enter} BA.LST{Enter}Y {Esc}",
                    {{"A.LST", std::nullopt}, {"SUB/A.LST", "a"}}, {kCopied, kDeleted}}));

TEST_F(FileUtilitiesTest, DiskFullDuringACopySaysItFailedAndKeepsTheSource) {
  Write("NAME.LST", std::string(5000, 'n'));
  std::filesystem::create_directory("SUB");
  // The first write fails with a full disk.
  dos.InjectFault({host::FaultOp::kWrite, 1, host::FaultKind::kDiskFull, true});
  Run("ANAME.LST{Enter}SUB{Enter} {Esc}");
  EXPECT_EQ(MessagesSeen(), std::vector<std::string_view>{kCopyFailed});
  EXPECT_EQ(Read("NAME.LST"), std::string(5000, 'n'));
  // The failure path sounds the warning, not the chime.
  EXPECT_FALSE(Chimed());
}

// Another program (zant or a toolbox job) holds SUB\CLUB.LST: no file of
// that list is written, deleted or renamed, and the user is told why.
TEST_F(FileUtilitiesTest, FilesOfAListAnotherProgramHoldsAreLeftAlone) {
  std::filesystem::create_directory("SUB");
  Write("CLUB.LST", "a copy from elsewhere");
  Write("SUB/CLUB.LST", "the list in use");
  Write("SUB/CLUB.NAM", "its index");
  host::Dos other_dos;
  data::ListLock other(other_dos);
  // A second Dos and lock hold the list as another program would; 0 is the success status.
  ASSERT_EQ(other.Lock("SUB\\CLUB.LST"), 0);
  // Each operation touches the held list: the copy's target SUB\CLUB.LST is the list itself,
  // CLUB.NAM belongs to the same list, and the rename's source is the list.
  Run("ACLUB.LST{Enter}SUB{Enter} "      // copy over it
      "BSUB\\CLUB.NAM{Enter}Y "          // delete its index
      "CSUB\\CLUB.LST{Enter}GONE.LST{Enter} "  // rename it away
      "{Esc}");
  EXPECT_EQ(Read("SUB/CLUB.LST"), "the list in use");
  EXPECT_EQ(Read("SUB/CLUB.NAM"), "its index");
  EXPECT_FALSE(Exists("GONE.LST"));
  EXPECT_TRUE(photos.Saw(20, std::string(data::kListInUseText)));
  // Refused operations show only the in-use text, none of the result messages.
  EXPECT_TRUE(MessagesSeen().empty());
  other.Release();
  // Once the lock is released, the same delete goes through, so the refusal came from the lock.
  Run("BSUB\\CLUB.NAM{Enter}Y {Esc}");
  EXPECT_FALSE(Exists("SUB/CLUB.NAM"));
}

TEST_F(FileUtilitiesTest, TheCallersOwnListNeedsNoSecondLock) {
  Write("CLUB.LST", "my working list");
  data::ListLock mine(dos);
  ASSERT_EQ(mine.Lock("CLUB.LST"), 0);
  t.keys.Script("ACLUB.LST{Enter}A:{Enter} {Esc}");
  // Passing the caller's lock as held lets the copy run, since a list that lock covers is not
  // locked again.
  FileUtilities(t.con, dos, &mine);
  EXPECT_EQ(Read(dir_ / "diskette" / "CLUB.LST"), "my working list");
  EXPECT_TRUE(Chimed());
}

TEST_F(FileUtilitiesTest, ScreenTextsOfACopy) {
  Write("NAME.LST", "data");
  std::filesystem::create_directory("SUB");
  Run("ANAME.LST{Enter}SUB{Enter} {Esc}");
  ASSERT_GE(photos.photos.size(), 12u);
  // While the first name is typed.
  const host::Video& first = photos.photos.at(1);
  EXPECT_EQ(host::CellText(first, 14, 32, 16), "COPYING OF FILES");
  EXPECT_EQ(host::CellText(first, 16, 14, 25), "File To Be Copied......: ");
  EXPECT_EQ(first.At(16, 14).attr, 14);
  EXPECT_NE(host::RowText(first, 20).find(" Copying Of Files "), std::string::npos);
  EXPECT_NE(host::RowText(first, 25).find("   F2 = Easy File Selection   "), std::string::npos);
  // 143 is the attribute of the blinking hint.
  EXPECT_EQ(first.At(25, 30).attr, 143);
  // While the destination is typed: the grey hint.
  const host::Video& second = photos.photos.at(10);
  EXPECT_EQ(host::CellText(second, 17, 14, 25), "Destination (Path Only): ");
  EXPECT_EQ(host::CellText(second, 25, 1, 80).find("Easy"), std::string::npos);
  EXPECT_NE(host::RowText(second, 25).find("  F2 = Directory Of Files  "), std::string::npos);
  EXPECT_EQ(second.At(25, 30).attr, 7);
  EXPECT_TRUE(Chimed());
}

TEST_F(FileUtilitiesTest, APickedNameKeepsTheFieldsFillAfterIt) {
  Write("PICKED.TXT", "x");
  Run("B{F2}{Enter}N{Esc}");
  const auto asked = std::find_if(photos.photos.begin(), photos.photos.end(), [](const host::Video& v) {
    return host::RowText(v, 20).find("DELETE ABOVE FILE?") != std::string::npos;
  });
  ASSERT_NE(asked, photos.photos.end());
  // The picked name is written over the field's 38 columns: its 10 characters followed by 28 fill
  // characters.
  EXPECT_EQ(host::CellText(*asked, 17, 27, 38), "PICKED.TXT" + std::string(28, static_cast<char>(t.con.fill_char)));
}

struct LeaveCase {
  const char* what;
  const char* script;
  int key_code;
};

class LeavingTheUtilities : public FileUtilitiesTest, public ::testing::WithParamInterface<LeaveCase> {};

// Each leave key returns at once with its code and the file untouched, and Run also requires the
// script to be used up.
TEST_P(LeavingTheUtilities, ReturnsAtOnceWithTheKey) {
  Write("OLD.LST", "x");
  Run(GetParam().script);
  EXPECT_EQ(t.con.KeyCode, GetParam().key_code) << GetParam().what;
  EXPECT_EQ(Read("OLD.LST"), "x");
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingTheUtilities,
                         ::testing::Values(LeaveCase{"F1 at the menu", "{F1}", kit::kKeyF1},
                                           LeaveCase{"F10 at the menu", "{F10}", kit::kKeyF10},
                                           LeaveCase{"Esc at the menu", "{Esc}", kit::kKeyChoiceEsc},
                                           LeaveCase{"F1 in the first field", "COLD{F1}", kit::kKeyF1},
                                           LeaveCase{"F10 in the second field", "COLD.LST{Enter}X{F10}", kit::kKeyF10},
                                           LeaveCase{"F1 at the delete question", "BOLD.LST{Enter}{F1}", kit::kKeyF1},
                                           LeaveCase{"F10 at the delete question", "BOLD.LST{Enter}{F10}",
                                                     kit::kKeyF10}));

}  // namespace
}  // namespace zant::files

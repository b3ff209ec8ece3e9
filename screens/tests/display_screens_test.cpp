/*
 * Checks the loaded screens file and how screens look on a test console. The fixture loads the
 * built screens file for each test, with a fixed clock and a status source of 12 records. The
 * tests show screens and read back text, attributes and clock settings. A key source that
 * photographs the display shows what stood there while the program waited for a key. Further tests
 * cover the status line's text and column, failed or unusual loads, and the list of places where
 * the file is looked for.
 */
#include "screens/display_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/testing/test_console.h"
#include "host/testing/scratch_dir.h"

namespace zant::screens {
namespace {

namespace fs = std::filesystem;

// Keys that also photograph the screen each time the program waits, so a
// test can see what stood on it while the program waited.
class PhotographingKeys : public host::KeySource {
 public:
  explicit PhotographingKeys(const host::Video& video) : video_(video) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    // A zero timeout is a poll: it takes no photo and returns no key, so only real waits are
    // counted.
    if (timeout_ms == 0) return std::nullopt;
    photos.push_back(video_);
    // Each real wait is answered at once with a space.
    return host::Key{' ', 0x39};
  }
  std::vector<host::Video> photos;

 private:
  const host::Video& video_;
};

// Reads a row's 80 character bytes as they are, so CP437 bytes stay single chars.
std::string RowOf(const host::Video& v, int row) {
  std::string s;
  for (int c = 1; c <= 80; ++c) s += static_cast<char>(v.At(row, c).ch);
  return s;
}

class DisplayScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock makes the date text on the bar known in advance.
    t.time.Set(host::DateTime{2026, 3, 7, 13, 5, 0, 0});
    const std::string path = ZANT_SCREENS_FILE;
    ASSERT_EQ(LoadScreens(t.con, std::span<const std::string>(&path, 1), screens), LoadStatus::kOk);
  }
  void Show(int n) { ShowScreen(t.con, screens, status, n); }

  kit::TestConsole t;
  DisplayScreens screens;
  StatusFacts facts{"ADDRESS.LST", 12};
  // The callable reads facts on each call, so a change to facts shows at the next display.
  StatusSource status = [this] { return facts; };
};

TEST_F(DisplayScreensTest, MainMenuCarriesDateVersionAndClock) {
  Show(1);
  EXPECT_EQ(t.Text(2, 4, 8), "03/07/26");
  EXPECT_EQ(t.Text(2, 51, 11), "Version 1.4");
  // The screens, --version of both programs and the package say one number.
  EXPECT_EQ(t.Text(2, 51, 11), "Version " ZANT_VERSION);
  // The version text, columns 51 to 61, is in attribute 112, the same as the clock's.
  for (int c = 51; c <= 61; ++c) EXPECT_EQ(t.Attr(2, c), 112);
  EXPECT_TRUE(t.con.clock_running);
  EXPECT_EQ(t.con.clock.row, 2);
  // The main menu starts the clock at column 71, not at 73 as the record form does.
  EXPECT_EQ(t.con.clock.col, 71);
  EXPECT_EQ(t.con.clock.attr, 112);
  EXPECT_FALSE(t.con.clock.hours24);
  EXPECT_EQ(t.con.clock.interval, 9);
  EXPECT_NE(t.Row(9).find("Address Records"), std::string::npos);
  EXPECT_EQ(t.Text(20, 61, 1), " ");
}

TEST_F(DisplayScreensTest, MainMenuStoreFitsAfterTheVersionText) {
  EXPECT_LE(screens.stores[0].size(), LayoutOf(1).store_length);
  // Every other screen's store is exactly its file length.
  for (int n = 2; n <= kScreenCount; ++n) EXPECT_EQ(screens.stores[static_cast<size_t>(n - 1)].size(), LayoutOf(n).file_length);
}

TEST_F(DisplayScreensTest, RecordFormShowsTheStatusLine) {
  Show(4);
  EXPECT_EQ(t.Text(2, 2, 8), "03/07/26");
  // The 24-character line, 11 addresses from 12 records, starts at column 29 in attribute 23,
  // leaving column 28 blank.
  EXPECT_EQ(t.Text(23, 29, 24), "ADDRESS.LST = 11 Records");
  EXPECT_EQ(t.Attr(23, 29), 23);
  EXPECT_EQ(t.Text(23, 28, 1), " ");
  EXPECT_EQ(t.con.clock.col, 73);
  EXPECT_TRUE(t.con.clock_running);
}

TEST_F(DisplayScreensTest, WindowsTouchOnlyTheirRectangle) {
  struct Window {
    int n, top, left, bottom, right;
  };
  // Each rectangle's far edges are top + rows - 1 and left + cols - 1 from the table, e.g. for
  // screen 6, 4 + 12 - 1 = 15 and 8 + 71 - 1 = 78.
  for (const Window w : {Window{2, 6, 17, 21, 65}, Window{6, 4, 8, 15, 78}, Window{7, 19, 16, 21, 66}}) {
    // Every cell starts as 'Z' on 42h, a marker that each drawn cell is expected to replace and
    // each untouched cell keeps.
    t.pc.video.cells().fill(host::Cell{'Z', 0x42});
    t.con.clock_running = false;
    Show(w.n);
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const bool inside = r >= w.top && r <= w.bottom && c >= w.left && c <= w.right;
        // Screen 6 also writes the date and the status on rows 2 and 23, outside its rectangle, so
        // those rows go unchecked for it.
        const bool status_cell = w.n == 6 && (r == 2 || r == 23);
        if (inside) {
          ASSERT_NE(t.pc.video.At(r, c), (host::Cell{'Z', 0x42})) << w.n << " " << r << "," << c;
        } else if (!status_cell) {
          ASSERT_EQ(t.pc.video.At(r, c), (host::Cell{'Z', 0x42})) << w.n << " " << r << "," << c;
        }
      }
    }
    // Only screen 6 restarts the clock; clearing the flag before each show makes that visible.
    EXPECT_EQ(t.con.clock_running, w.n == 6);
    if (w.n == 6) {
      EXPECT_EQ(t.Text(23, 29, 24), "ADDRESS.LST = 11 Records");
    }
  }
}

TEST_F(DisplayScreensTest, HelpScreenLeavesTheDisplayAsItWas) {
  PhotographingKeys keys(t.pc.video);
  t.pc.keys = &keys;
  Show(3);
  const host::Video before = t.pc.video;
  Show(12);
  // Exactly one wait: the help is shown, waits for a key, and the photo holds its text with the
  // cursor hidden.
  ASSERT_EQ(keys.photos.size(), 1u);
  EXPECT_NE(RowOf(keys.photos[0], 2).find("COMMON ADDRESS ABBREVIATIONS"), std::string::npos);
  EXPECT_FALSE(keys.photos[0].cursor.visible);
  // After the key, every cell matches the record form that was there before.
  EXPECT_EQ(t.pc.video.cells(), before.cells());
}

// The help comes over the record form while its clock goes on from row 2,
// column 73, so its own text must keep clear of the clock's cells.
TEST_F(DisplayScreensTest, HelpScreenLeavesTheClockCellsFree) {
  PhotographingKeys keys(t.pc.video);
  t.pc.keys = &keys;
  Show(3);
  Show(12);
  ASSERT_EQ(keys.photos.size(), 1u);
  // Columns 69 to 80 of row 2 must stay blank in the help.
  EXPECT_EQ(RowOf(keys.photos[0], 2).substr(68), std::string(12, ' '));
  EXPECT_NE(RowOf(keys.photos[0], 2).find("Any Key Returns"), std::string::npos);
}

TEST_F(DisplayScreensTest, TitleScreenCarriesTheVersionLine) {
  Show(13);
  // The version line is written at row 16, column 4, in attribute 112.
  EXPECT_EQ(t.Text(16, 4, 20), "Z.A.N.T. Version 1.4");
  EXPECT_EQ(t.Attr(16, 4), 112);
}

TEST_F(DisplayScreensTest, ReleasedScreenShowsNothing) {
  // Release empties screen 13's store, so showing it, or the out-of-range numbers 0 and 14, leaves
  // the marker in place.
  screens.Release(13);
  t.pc.video.cells().fill(host::Cell{'Z', 0x42});
  Show(13);
  Show(0);
  Show(14);
  EXPECT_EQ(t.Text(16, 4, 4), "ZZZZ");
}

TEST_F(DisplayScreensTest, PromptLineUsesTheStrip) {
  // The callback is installed before the form is shown and the prompt is drawn; the test then
  // looks for a frame corner at row 19, column 16 and the prompt on row 20.
  InstallShowScreen(t.con, screens, status);
  Show(4);
  kit::PromptLine(t.con, " ENTER YOUR CHOICE (A/B): ");
  EXPECT_EQ(t.Text(19, 16, 1), "╔");
  EXPECT_NE(t.Row(20).find(" ENTER YOUR CHOICE (A/B): "), std::string::npos);
}

struct ColumnCase {
  int length, column;
};
class StatusColumn : public testing::TestWithParam<ColumnCase> {};
TEST_P(StatusColumn, CentresWithHalvesToEvenPlusOne) {
  EXPECT_EQ(StatusLineColumn(GetParam().length), GetParam().column);
}
// Worked columns: 23 leaves 57, and 28.5 goes to even 28, giving 29. 25 leaves 55, and 27.5 goes
// to 28, giving 29. 21 leaves 59, and 29.5 goes to 30, giving 31. 80 leaves 0 and gives column 1.
INSTANTIATE_TEST_SUITE_P(Lengths, StatusColumn,
                         testing::Values(ColumnCase{24, 29}, ColumnCase{23, 29}, ColumnCase{25, 29},
                                         ColumnCase{21, 31}, ColumnCase{80, 1}, ColumnCase{0, 41}));

// One record gives 0 addresses, as does an empty file.
TEST(StatusLineText, CountsAddressesNotTheHeader) {
  EXPECT_EQ(StatusLineText({"ADDRESS.LST", 12}), "ADDRESS.LST = 11 Records");
  EXPECT_EQ(StatusLineText({"C:\\LISTS\\A.LST", 1}), "C:\\LISTS\\A.LST = 0 Records");
  EXPECT_EQ(StatusLineText({"NEW.LST", 0}), "NEW.LST = 0 Records");  // never -1
}

class LoadFailure : public testing::Test {
 protected:
  void SetUp() override { t.pc.keys = &keys; }
  std::string CopyOfFile(size_t length) {
    std::string bytes = host::testing::ReadFileBytes(ZANT_SCREENS_FILE);
    // Cuts the real file short, or pads it with zero bytes, to the given length, and writes it as
    // ZANT.OVL in the scratch directory.
    bytes.resize(length);
    const std::string path = (dir / "ZANT.OVL").string();
    host::testing::WriteFileBytes(path, bytes);
    return path;
  }
  // A failed load must have shown the message box once and sounded the warning tone first, and
  // must then leave the whole display blank on attribute 7.
  void ExpectMessageShown() {
    ASSERT_EQ(keys.photos.size(), 1u);
    EXPECT_NE(RowOf(keys.photos[0], 17).find(" MISSING OR CORRUPT FILE - \"ZANT.OVL\" "), std::string::npos);
    EXPECT_NE(RowOf(keys.photos[0], 18).find(" (Unable To Load Display Screens) "), std::string::npos);
    EXPECT_EQ(keys.photos[0].At(15, 17).ch, 0xC9);  // the box's corner
    EXPECT_EQ(keys.photos[0].At(15, 17).attr, 79);
    EXPECT_EQ(t.pc.tones.front(), (host::Tone{75, 4}));  // the warning tone
    for (const host::Cell& c : t.pc.video.cells()) ASSERT_EQ(c, (host::Cell{' ', 7}));
  }

  host::testing::ScratchDirectory scratch{"zant-screens"};
  fs::path dir = scratch.path();
  kit::TestConsole t;
  PhotographingKeys keys{t.pc.video};
  DisplayScreens screens;
};

TEST_F(LoadFailure, OneByteShortStopsWithTheMessage) {
  const std::string path = CopyOfFile(kScreensFileLength - 1);
  EXPECT_EQ(LoadScreens(t.con, std::span<const std::string>(&path, 1), screens), LoadStatus::kFailed);
  ExpectMessageShown();
}

TEST_F(LoadFailure, MissingFileStopsWithTheMessage) {
  const std::vector<std::string> paths = {(dir / "nowhere" / "ZANT.OVL").string()};
  EXPECT_EQ(LoadScreens(t.con, paths, screens), LoadStatus::kFailed);
  ExpectMessageShown();
}

TEST_F(LoadFailure, ExtraBytesAreIgnoredAndLaterCandidatesAreTried) {
  // The first candidate does not exist, so loading goes on to the second; the 100 extra bytes
  // there are ignored and no message appears.
  const std::string path = CopyOfFile(kScreensFileLength + 100);
  const std::vector<std::string> paths = {(dir / "missing" / "ZANT.OVL").string(), path};
  EXPECT_EQ(LoadScreens(t.con, paths, screens), LoadStatus::kOk);
  EXPECT_TRUE(keys.photos.empty());
}

TEST_F(LoadFailure, ReadOnlyFileLoads) {
  const std::string path = CopyOfFile(kScreensFileLength);
  // Read permission alone is enough for loading.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(LoadScreens(t.con, std::span<const std::string>(&path, 1), screens), LoadStatus::kOk);
}

TEST(ScreensFileCandidates, BesideTheProgramFirstThenTheDataDirectory) {
  // From a program directory three places come out: beside the program, the share directory next
  // to bin, and one more ending in /zant/ZANT.OVL. With no program directory only one is left.
  const std::vector<std::string> paths = ScreensFileCandidates(std::string("/opt/zant/bin"));
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], "/opt/zant/bin/ZANT.OVL");
  EXPECT_EQ(paths[1], "/opt/zant/share/zant/ZANT.OVL") << "an installation moved as a whole";
  EXPECT_TRUE(paths[2].ends_with("/zant/ZANT.OVL"));
  EXPECT_EQ(ScreensFileCandidates(std::nullopt).size(), 1u);
}

}  // namespace
}  // namespace zant::screens

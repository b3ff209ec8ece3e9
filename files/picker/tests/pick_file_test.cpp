/*
 * Runs PickFile over files written into a scratch directory, with keys taken from a script. The
 * tests check the listing, its order, scrolling, the name returned and that the screen is put
 * back. Keys pass through PhotographingKeys, which copies the screen just before each key is read.
 * Photo 0 is therefore the first window, and photo n is the screen after n keys.
 */
#include "files/picker/pick_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kit/testing/test_console.h"
#include "host/testing/photographing_keys.h"
#include "host/testing/scratch_dir.h"

namespace zant::files {
namespace {

using host::KeyName;

class PickFileTest : public host::testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // Routing the console's keys through photos is what records the screen before each key.
    t.pc.keys = &photos;
    // Something under the window, to see it restored.
    for (int row = 1; row <= host::kRows; ++row) {
      // Each row gets its own letter in attribute 0x1F, so any cell the window fails to restore
      // shows against the saved screen.
      kit::VideoWrite(t.con, std::string(host::kCols, static_cast<char>('a' + row % 26)), row, 1, 0x1F);
    }
  }
  // Files F01.LST .. Fnn.LST.
  void MakeNumbered(int count) {
    // Three-digit numbers keep name order equal to number order, e.g. F009.LST before F010.LST.
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.LST", i);
      Write(name, "x");
    }
  }
  static std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.LST", i);
    return name;
  }
  // 14, 112 and 79 are the attributes the tests read back for ordinary rows, the bar and the
  // frame.
  PickResult Pick(std::string_view patterns = "*.LST", std::string_view title = "Choice Of Existing Work Files") {
    return PickFile(t.con, dos, patterns, 0, title, 14, 112, 79);
  }
  // The name on window row k of a photo ("" for a blank row).
  static std::string NameOnRow(const host::Video& v, int k) {
    std::string name;
    for (const char c : host::CellText(v, 5 + k, 23, 14)) {
      if (c != ' ') name += c;
    }
    return name;
  }
  // Column 30 has attribute 112 only on the bar row; 0 means no bar was found.
  static int BarRowOf(const host::Video& v) {
    for (int k = 1; k <= 10; ++k) {
      if (v.At(5 + k, 30).attr == 112) return k;
    }
    return 0;
  }

  kit::TestConsole t;
  host::testing::PhotographingKeys photos{t.keys, t.pc.video};
  host::Dos dos;
};

TEST_F(PickFileTest, ListsSortedWithSizeAndDateAndReturnsTheChosenName) {
  Write("B.LST", std::string(264, 'b'));
  Write("A.LST", std::string(528, 'a'));
  Write("Z.LST", "");
  Write("NOTE.TXT", "");
  // Taken before the pick, so the final screen can be compared with what lay under the window.
  const host::Video before = t.pc.video;
  t.keys.Script("{Down}{Enter}");

  const PickResult picked = Pick();

  EXPECT_EQ(picked.count, 1);
  EXPECT_EQ(picked.name, "B.LST");
  // Photo 0 is the window while the first key, Down, was awaited; photo 1 is the screen after it.
  const host::Video& shown = photos.photos.at(0);
  EXPECT_EQ(NameOnRow(shown, 1), "A.LST");
  EXPECT_EQ(NameOnRow(shown, 2), "B.LST");
  EXPECT_EQ(NameOnRow(shown, 3), "Z.LST");
  EXPECT_EQ(NameOnRow(shown, 4), "");
  EXPECT_EQ(host::CellText(shown, 6, 22, 36).substr(0, 22), "   A       .LST    528");
  // The frame, its title, the colours and the shadow.
  EXPECT_EQ(host::CellText(shown, 5, 21, 1), "╔");
  EXPECT_EQ(host::CellText(shown, 16, 58, 1), "╝");
  EXPECT_EQ(host::CellText(shown, 5, 22, 31), "[Choice Of Existing Work Files]");
  EXPECT_EQ(shown.At(5, 21).attr, 79);
  EXPECT_EQ(shown.At(6, 30).attr, 112);
  EXPECT_EQ(shown.At(7, 30).attr, 14);
  // Attribute 8 to the left of and below the frame is the shadow; it changes the attribute only,
  // keeping the character beneath.
  EXPECT_EQ(shown.At(10, 19).attr, 8);
  EXPECT_EQ(shown.At(17, 56).attr, 8);
  EXPECT_EQ(shown.At(17, 57).attr, 0x1F);
  EXPECT_EQ(shown.At(17, 19).ch, before.At(17, 19).ch);
  EXPECT_FALSE(shown.cursor.visible);
  EXPECT_EQ(BarRowOf(photos.photos.at(1)), 2);
  // Everything under the window is back.
  EXPECT_EQ(t.pc.video.cells(), before.cells());
}

TEST_F(PickFileTest, EscReturnsNothingAndFunctionKeysAreIgnored) {
  Write("A.LST", "");
  const host::Video before = t.pc.video;
  t.keys.Script("{F1}{F10}{Esc}");
  const PickResult picked = Pick();
  EXPECT_EQ(picked.count, 0);
  EXPECT_EQ(picked.name, "");
  // One photo per key: F1 and F10 were read and ignored, and only Esc ended the pick.
  EXPECT_EQ(photos.photos.size(), 3u);
  EXPECT_EQ(t.pc.video.cells(), before.cells());
}

TEST_F(PickFileTest, NothingMatchingReturnsAtOnceWithTheScreenUntouched) {
  Write("NOTE.TXT", "");
  const host::Video before = t.pc.video;
  EXPECT_EQ(Pick().count, 0);  // the empty key script would fail a wait
  EXPECT_EQ(Pick("NOSUCHDIR\\*.LST").count, 0);
  EXPECT_EQ(Pick("Q:*.LST").count, 0);
  EXPECT_EQ(t.pc.video.cells(), before.cells());
  // No key was read at all, so each call returned before waiting.
  EXPECT_EQ(t.keys.reads(), 0);
}

TEST_F(PickFileTest, ScrollingThroughTwentyFiveFiles) {
  MakeNumbered(25);
  struct Step {
    const char* keys;
    int first_shown;  // file on window row 1
    int bar_row;
    int last_shown;   // file on window row 10, 0 for blank
  };
  const Step steps[] = {
      {"", 1, 1, 10},
      {"{PgDn}", 11, 1, 20},
      {"{PgDn}", 21, 1, 0},
      {"{PgDn}", 16, 1, 25},
      {"{Home}", 1, 1, 10},
      {"{End}", 16, 1, 25},
      {"{Ctrl-P}{Ctrl-Q}", 1, 1, 10},
      {"{Ctrl-P}{Ctrl-D}", 16, 1, 25},
      {"{Ctrl-R}", 6, 1, 15},
      {"{PgUp}", 1, 1, 10},
      {"{Up}", 1, 1, 10},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}", 1, 10, 10},
      {"{Down}", 2, 10, 11},
      {"{Ctrl-X}", 3, 10, 12},
      {"{Ctrl-E}", 3, 9, 12},
      {"{Ctrl-C}", 13, 9, 22},
      // The bar would pass the last line: it moves up to it.
      {"{PgDn}", 23, 3, 0},
      {"{Ctrl-P}x", 23, 3, 0},  // a prefix cancelled by any other key
  };
  std::string script;
  std::vector<size_t> photo_at;
  size_t keys = 0;
  for (const Step& step : steps) {
    script += step.keys;
    // A throwaway ScriptedKeys counts the keys in a step's text, e.g. 2 for "{Ctrl-P}{Ctrl-Q}";
    // photo_at[i] is the index of the photo taken when the next key is read, which shows the state
    // after step i.
    keys += host::ScriptedKeys().Script(step.keys).remaining();
    photo_at.push_back(keys);  // the photo taken when the next key is read
  }
  t.keys.Script(script + "{Enter}");

  const PickResult picked = Pick();

  // One photo per scripted key, the final Enter included.
  ASSERT_EQ(photos.photos.size(), keys + 1);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const host::Video& v = photos.photos[photo_at[i]];
    EXPECT_EQ(NameOnRow(v, 1), Numbered(steps[i].first_shown)) << "after step " << i << " " << steps[i].keys;
    EXPECT_EQ(BarRowOf(v), steps[i].bar_row) << "after step " << i << " " << steps[i].keys;
    EXPECT_EQ(NameOnRow(v, 10), steps[i].last_shown ? Numbered(steps[i].last_shown) : "") << "after step " << i;
  }
  EXPECT_EQ(picked.count, 1);
  EXPECT_EQ(picked.name, "F025.LST");
}

TEST_F(PickFileTest, EleventhFileIsReachedWithDown) {
  MakeNumbered(11);
  t.keys.Script("{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}");
  EXPECT_EQ(Pick().name, "F011.LST");
  EXPECT_EQ(NameOnRow(photos.photos.back(), 1), "F002.LST");
}

// The old list held 352 lines and dropped the rest without a word; every
// matching file is listed now.
TEST_F(PickFileTest, MoreThan352FilesAreAllListed) {
  MakeNumbered(400);
  t.keys.Script("{End}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}");
  const PickResult picked = Pick();
  EXPECT_EQ(picked.name, "F400.LST");
  EXPECT_EQ(NameOnRow(photos.photos.back(), 1), "F391.LST");
}

TEST_F(PickFileTest, SameBaseNamesFollowTheQuicksort) {
  Write("NAME.LST", "");
  Write("NAME.BAK", "");
  t.keys.Script("{Esc}");
  Pick("*.*");
  // The search hands them over as BAK, LST; the sort's swap of equal keys
  // puts LST first.
  EXPECT_EQ(NameOnRow(photos.photos.at(0), 1), "NAME.LST");
  EXPECT_EQ(NameOnRow(photos.photos.at(0), 2), "NAME.BAK");
}

TEST_F(PickFileTest, NameWithoutExtensionComesBackWithItsDot) {
  Write("README", "");
  t.keys.Script("{Enter}");
  // The dot column stays when the extension is blank, so the name comes back ending in a dot.
  EXPECT_EQ(Pick("*.*").name, "README.");
}

TEST_F(PickFileTest, LongHostNamesAreLeftOut) {
  Write("ADDRESSES.LST", "");
  Write("SHORT.LST", "");
  // ADDRESSES has nine letters and is not listed, so SHORT.LST is the only line and Down has
  // nowhere to go.
  t.keys.Script("{Down}{Enter}");
  EXPECT_EQ(Pick().name, "SHORT.LST");
  EXPECT_EQ(NameOnRow(photos.photos.at(0), 2), "");
}

TEST_F(PickFileTest, DrivePatternsCarryTheirDrive) {
  std::filesystem::create_directory("diskette");
  Write("diskette/NAME.LST", "");
  Write("HERE.LST", "");
  ::setenv("ZANT_DRIVE_A", (dir_ / "diskette").c_str(), 1);
  t.keys.Script("{Enter}{Down}{Enter}");
  const PickResult first = Pick("A:*.LST C:*.LST");
  const PickResult second = Pick("A:*.LST C:*.LST");
  ::unsetenv("ZANT_DRIVE_A");
  // Sorted on the base name only: HERE before NAME.
  EXPECT_EQ(first.name, "C:HERE.LST");
  EXPECT_EQ(second.name, "A:NAME.LST");
}

TEST_F(PickFileTest, LongTitleIsLeftOffAndZeroAttributesTakeTheDefaults) {
  Write("A.LST", "");
  t.keys.Script("{Esc}");
  PickFile(t.con, dos, "*.LST", 0, std::string(34, 'T'), 0, 0, 79);
  const host::Video& v = photos.photos.at(0);
  // A 34-character title is not drawn: the frame keeps its plain line at column 22, where the "["
  // would stand.
  EXPECT_EQ(host::CellText(v, 5, 22, 1), "═");
  // With row and bar attributes of 0, the picker uses 120 for the bar and 47 for the rows.
  EXPECT_EQ(v.At(6, 30).attr, 120);
  EXPECT_EQ(v.At(7, 30).attr, 47);
}

}  // namespace
}  // namespace zant::files

/*
 * Drives ScreenWriter against a model terminal and checks the picture it leaves. The writer gets
 * xterm's strings, and each Update turns the Video's cells and cursor into bytes. The model plays
 * those bytes into its own cells, so a test can compare every cell's CP437 glyph and StyleFor
 * style, plus the cursor's place and visibility. One test counts the bytes sent while typing into
 * a field; another applies seeded random changes at every depth.
 */
#include "host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/cp437.h"

namespace zant::host::terminal {
namespace {

// xterm's strings.
TermStrings XtermStrings() {
  TermStrings s;
  for (int i = 0; i < kCells; ++i) {
    // Addressing is 1-based: cell i is at row i / kCols + 1, column i % kCols + 1.
    s.move_to[static_cast<size_t>(i)] = "\x1b[" + std::to_string(i / kCols + 1) + ";" + std::to_string(i % kCols + 1) + "H";
  }
  s.left = "\b";
  s.reset = "\x1b[0m";
  s.bold = "\x1b[1m";
  s.blink = "\x1b[5m";
  s.reverse = "\x1b[7m";
  // Bright foregrounds 8 to 15 use codes 90 to 97, which 82 + c gives for c from 8 up.
  for (int c = 0; c < 16; ++c) s.foreground[static_cast<size_t>(c)] = "\x1b[" + std::to_string(c < 8 ? 30 + c : 82 + c) + "m";
  for (int c = 0; c < 8; ++c) s.background[static_cast<size_t>(c)] = "\x1b[" + std::to_string(40 + c) + "m";
  s.hide_cursor = "\x1b[?25l";
  s.show_cursor = "\x1b[?25h";
  s.very_visible_cursor = "\x1b[?12;25h";
  s.block_cursor = "\x1b[1 q";
  s.underline_cursor = "\x1b[3 q";
  return s;
}

// A terminal that understands exactly those strings and UTF-8 text; what
// it shows is compared with what was asked for.
struct ModelTerminal {
  struct Shown {
    char32_t glyph = U' ';
    TermStyle style;
  };
  std::array<Shown, kCells> cells{};
  TermStyle style;  // colours -1: the terminal's own
  // The cell the next character lands on, or -1 after a write in the last column, where the
  // position stays unknown until the next move.
  int at = 0;
  bool visible = true;
  bool block = false;

  ModelTerminal() {
    style.fg = -1;
    style.bg = -1;
    for (Shown& c : cells) c.style = style;
  }

  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      // Backspace steps left within a row; stepping past the left edge fails the test.
      if (bytes[i] == '\b') {
        ASSERT_GT(at % kCols, 0) << "backspace at the left edge";
        --at;
        ++i;
        continue;
      }
      if (bytes[i] == '\x1b') {
        // Arguments start after ESC and [, and the first byte from HmlhqX ends the sequence; for
        // "\x1b[1 q" the arguments are "1 ".
        size_t end = bytes.find_first_of("HmlhqX", i + 2);
        ASSERT_NE(end, std::string::npos) << "unfinished sequence";
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(bytes[i]);
      // The lead byte gives the UTF-8 length and keeps its low 0x7F >> length bits (0x1F for two
      // bytes, 0x0F for three); each following byte then adds six bits.
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0x3F);
      i += static_cast<size_t>(length);
      ASSERT_GE(at, 0) << "text written with the cursor in an unknown place";
      cells[static_cast<size_t>(at)] = {cp, style};
      // Past the last column the position becomes -1, so text there needs a move first rather than
      // relying on wrapping.
      at = (at + 1) % kCols == 0 ? -1 : at + 1;
    }
  }

  void Control(const std::string& args, char final) {
    if (final == 'H') {
      const size_t semi = args.find(';');
      // Row 5, column 10 gives 4 × kCols + 9.
      at = (std::stoi(args.substr(0, semi)) - 1) * kCols + std::stoi(args.substr(semi + 1)) - 1;
    } else if (final == 'm') {
      const int n = std::stoi(args);
      if (n == 0) {
        style = TermStyle{};
        // Reset returns to the terminal's own colours, -1, not to colour 0.
        style.fg = style.bg = -1;
      } else if (n == 1) {
        style.bold = true;
      } else if (n == 5) {
        style.blink = true;
      } else if (n == 7) {
        style.reverse = true;
      } else if (n >= 30 && n <= 37) {
        style.fg = n - 30;
      } else if (n >= 90 && n <= 97) {
        style.fg = n - 82;
      } else if (n >= 40 && n <= 47) {
        style.bg = n - 40;
      }
    } else if (args == "?25" || args == "?12;25") {
      // Both ?25 and ?12;25 set visibility: h shows the cursor and l hides it.
      visible = final == 'h';
    } else if (final == 'q') {
      block = args == "1 ";
    }
  }
};

class ScreenWriterTest : public testing::Test {
 protected:
  // Returns the bytes sent, after the model has shown them, so a test can measure them.
  std::string Update() {
    std::string out;
    writer.Update(video.cells(), video.cursor, out);
    term.Feed(out);
    return out;
  }
  void ExpectShown(ColourDepth depth) {
    for (int i = 0; i < kCells; ++i) {
      const Cell& want = video.cells()[static_cast<size_t>(i)];
      const auto& shown = term.cells[static_cast<size_t>(i)];
      ASSERT_EQ(shown.glyph, kCp437ToUnicode[want.ch]) << "cell " << i;
      TermStyle style = StyleFor(want.attr, depth);
      if (depth == ColourDepth::kMono) style.fg = style.bg = shown.style.fg;  // colours never sent
      ASSERT_EQ(shown.style, style) << "cell " << i << " attribute " << int{want.attr};
    }
    // The cursor is 1-based; the model's position must be the matching cell.
    EXPECT_EQ(term.at, (video.cursor.row - 1) * kCols + video.cursor.col - 1);
    EXPECT_EQ(term.visible, video.cursor.visible);
  }

  TermStrings strings = XtermStrings();
  ScreenWriter writer{strings, ColourDepth::kSixteen};
  ModelTerminal term;
  Video video;
};

// Only changed cells are sent, and a character typed where the cursor already stands needs neither
// a move nor colours.
TEST_F(ScreenWriterTest, TypedCharacterIsTheCellAloneAndTheCursorFollows) {
  for (int col = 1; col <= 80; ++col) video.At(1, col) = {'=', 0x70};
  for (int col = 10; col <= 40; ++col) video.At(5, col) = {' ', 0x1F};
  video.At(24, 3) = {'x', 0x4E};  // drawn last: the terminal is left in another colour
  video.cursor = {5, 10, true, 6, 7};
  Update();
  ExpectShown(ColourDepth::kSixteen);

  // The first character typed into the field sets its colours once...
  video.At(5, 10) = {'S', 0x1F};
  video.cursor.col = 11;
  const std::string first = Update();
  // At most a move, colour codes and the character, because the cell drawn last left the terminal
  // in other colours.
  EXPECT_LE(first.size(), 16u) << first;
  ExpectShown(ColourDepth::kSixteen);
  // ...the next ones are the character alone: the cursor moves by itself.
  video.At(5, 11) = {'m', 0x1F};
  video.cursor.col = 12;
  EXPECT_EQ(Update(), "m");
  // Nothing changed: nothing sent.
  EXPECT_EQ(Update(), "");
  // A backspace: the blank, then the cursor back on it.
  video.At(5, 11) = {' ', 0x1F};
  video.cursor.col = 11;
  // Writing the blank at column 11 moves the cursor on to 12, so one \b brings it back.
  EXPECT_EQ(Update(), "\b \b");
  ExpectShown(ColourDepth::kSixteen);
}

TEST_F(ScreenWriterTest, RandomUpdatesLeaveThePictureAsked) {
  // Attributes that switch bold, blink and reverse on and off between
  // neighbours, on every depth.
  const uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x8F, 0x4E, 0x17, 0xF0, 0x0F, 0x31, 0x00};
  // Seed 7 makes the rounds repeat. Every tenth round rewrites all cells; the other rounds change
  // up to 39 random ones.
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight, ColourDepth::kMono}) {
    SCOPED_TRACE(static_cast<int>(depth));
    ScreenWriter w{strings, depth};
    term = ModelTerminal{};
    video = Video{};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
      const int changes = round % 10 == 0 ? kCells : static_cast<int>(random() % 40);
      for (int k = 0; k < changes; ++k) {
        const int i = static_cast<int>(random() % kCells);
        video.cells()[static_cast<size_t>(i)] = {static_cast<uint8_t>(random() % 256), attrs[random() % 10]};
      }
      video.cursor = {static_cast<int>(random() % kRows) + 1, static_cast<int>(random() % kCols) + 1,
                      random() % 4 != 0, static_cast<uint8_t>(random() % 2 == 0 ? 0 : 6), 7};
      if (round == 100) {
        // After Forget, and with a blank model, this Update must redraw every cell that differs
        // from the blank model.
        w.Forget();  // as after the terminal was cleared
        term = ModelTerminal{};
      }
      std::string out;
      w.Update(video.cells(), video.cursor, out);
      term.Feed(out);
      ExpectShown(depth);
      if (video.cursor.visible) {
        // A first line of 0 must give the block cursor, and any other value the underline one.
        EXPECT_EQ(term.block, video.cursor.first_line == 0);
      }
    }
  }
}

}  // namespace
}  // namespace zant::host::terminal

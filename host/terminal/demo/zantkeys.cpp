// zantkeys: the smallest real program on the terminal back end. It draws a
// double-line frame, a line in each PC colour and the attributes the screens
// use, then shows the BIOS pair of every key pressed until F10.
#include <cstdio>
#include <string>
#include <string_view>

#include "host/machine.h"
#include "host/terminal/terminal.h"

namespace {

using zant::host::Cell;
using zant::host::Key;
using zant::host::Video;

// Scan codes are compared only when ascii is 0, so these keys are told apart from characters.
constexpr uint8_t kF10Scan = 68;
constexpr uint8_t kInsScan = 82;
constexpr uint8_t kAltXScan = 45;
constexpr int kKeyRow = 21;

// Columns are 1-based; characters past column kCols are dropped.
void Write(Video& video, int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) {
    if (col > zant::host::kCols) break;
    video.At(row, col++) = Cell{static_cast<uint8_t>(c), attr};
  }
}

// Fills the screen first, then overwrites only the character bytes for the lines, so their
// attribute stays the fill one.
void DrawFrame(Video& video) {
  constexpr uint8_t kAttr = 31;
  for (int row = 1; row <= zant::host::kRows; ++row) {
    for (int col = 1; col <= zant::host::kCols; ++col) video.At(row, col) = Cell{' ', kAttr};
  }
  for (int col = 2; col < zant::host::kCols; ++col) {
    video.At(1, col).ch = 0xCD;   // ═
    video.At(25, col).ch = 0xCD;
    // Row 20 is a single-line divider above the key display, joined to the sides by the tee
    // characters set below.
    video.At(20, col).ch = 0xC4;  // ─
  }
  for (int row = 2; row < zant::host::kRows; ++row) {
    video.At(row, 1).ch = 0xBA;   // ║
    video.At(row, 80).ch = 0xBA;
  }
  video.At(1, 1).ch = 0xC9;   // ╔
  video.At(1, 80).ch = 0xBB;  // ╗
  video.At(25, 1).ch = 0xC8;  // ╚
  video.At(25, 80).ch = 0xBC; // ╝
  video.At(20, 1).ch = 0xC7;  // ╟
  video.At(20, 80).ch = 0xB6; // ╢
  Write(video, 2, 3, "ZANTKEYS  -  colours, box characters and keys.  F10 ends.", 31);
}

// Sixteen lines, one per foreground value on attribute's upper bits left zero, from row 4 to row
// 19; the attribute samples share rows 4 to 13 at column 40.
void DrawColours(Video& video) {
  for (int colour = 0; colour < 16; ++colour) {
    char line[32];
    std::snprintf(line, sizeof line, "Colour %2d on black", colour);
    Write(video, 4 + colour, 3, line, static_cast<uint8_t>(colour));
  }
  constexpr uint8_t kAttrs[] = {7, 14, 15, 23, 31, 47, 63, 79, 112, 143};
  int row = 4;
  for (uint8_t attr : kAttrs) {
    char line[32];
    std::snprintf(line, sizeof line, " Attribute %3d ", attr);
    Write(video, row++, 40, line, attr);
  }
  // Glyphs of the control range and the shades; byte 0 shows as a blank.
  const uint8_t glyphs[] = {0x18, 0x19, 0x1A, 0x1B, 0x01, 0x03, 0x00, 0xB0, 0xB1, 0xB2, 0xDB};
  Write(video, 15, 40, "Glyphs:", 31);
  int col = 48;
  // Set cell by cell rather than through Write, which would take its bytes as a string.
  for (uint8_t g : glyphs) video.At(15, col++) = Cell{g, 31};
}

// Redraws rows 21 to 23 for one key and parks the cursor on the character just shown.
void ShowKey(Video& video, const Key& key, int count, bool insert) {
  char line[64];
  std::snprintf(line, sizeof line, "KEY ascii=%3d scan=%3d char=", key.ascii, key.scan);
  Write(video, kKeyRow, 3, line, 14);
  // The character cell goes right after "char=", whose column depends on how wide the formatted
  // numbers made the line.
  const int char_col = 3 + static_cast<int>(std::string_view(line).size());
  // Control values below 32 show as a blank.
  video.At(kKeyRow, char_col) = Cell{key.ascii >= 32 ? key.ascii : uint8_t{' '}, 14};
  std::snprintf(line, sizeof line, "KEYS %d", count);
  Write(video, 22, 3, line, 31);
  Write(video, 23, 3, insert ? "INSERT   " : "OVERWRITE", 31);
  video.cursor.row = kKeyRow;
  video.cursor.col = char_col;
  video.cursor.first_line = insert ? 0 : 4;
  video.cursor.last_line = 7;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<zant::host::terminal::Terminal> terminal = zant::host::terminal::Terminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "zantkeys: %s\n", error.c_str());
    return 1;
  }
  Video video;
  DrawFrame(video);
  DrawColours(video);
  bool insert = true;
  int count = 0;
  // An all-zero key fills the display before any key is pressed.
  ShowKey(video, Key{}, count, insert);
  terminal->Present(video);
  for (;;) {
    std::optional<Key> key = terminal->ReadKey(-1);
    // A read that brings no key is skipped and the loop reads again.
    if (!key) continue;
    if (key->ascii == 0 && key->scan == kF10Scan) break;
    if (key->ascii == 0 && key->scan == kInsScan) insert = !insert;
    // Alt-X with a program named on the command line: the terminal is suspended, then execv
    // replaces this process, with argv[1] as the new program's argv[0]. execv returns only on
    // failure.
    if (key->ascii == 0 && key->scan == kAltXScan && argc > 1) {
      terminal->Suspend();
      execv(argv[1], argv + 1);
      std::fprintf(stderr, "zantkeys: cannot start %s\n", argv[1]);
      return 1;
    }
    ShowKey(video, *key, ++count, insert);
    terminal->Present(video);
  }
  return 0;
}

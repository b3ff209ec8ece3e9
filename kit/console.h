// The screen and keyboard kit: everything the screens are drawn and read
// with. Texts are CP437 bytes in std::string. Rows 1-25, columns 1-80.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine.h"

namespace zant::kit {

// KeyCode values: 13 Enter, 27 Esc (from EditField), minus the scan code of
// an extended key. GetChoice reports Esc as -27.
enum KeyCodes : int {
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyChoiceEsc = -27,
  kKeyShiftTab = -15,
  kKeyF1 = -59, kKeyF2 = -60, kKeyF3 = -61, kKeyF4 = -62, kKeyF5 = -63,
  kKeyF6 = -64, kKeyF7 = -65, kKeyF8 = -66, kKeyF9 = -67, kKeyF10 = -68,
  kKeyHome = -71, kKeyUp = -72, kKeyPgUp = -73, kKeyLeft = -75, kKeyRight = -77,
  kKeyEnd = -79, kKeyDown = -80, kKeyPgDn = -81, kKeyIns = -82, kKeyDel = -83,
  kKeyCtrlLeft = -115, kKeyCtrlRight = -116, kKeyCtrlEnd = -117, kKeyCtrlHome = -119,
};

// F1 (back to the menu) or F10 (quit): the task or dialogue returns at once.
inline bool IsLeaveKey(int key_code) { return key_code == kKeyF1 || key_code == kKeyF10; }

// Attribute bytes the screens use.
enum Attr : uint8_t {
  kAttrGrey = 7, kAttrYellow = 14, kAttrWhite = 15, kAttrGreyOnBlue = 23,
  kAttrWhiteOnBlue = 31, kAttrWhiteOnGreen = 47, kAttrWhiteOnCyan = 63,
  kAttrRedOnRed = 76, kAttrWhiteOnRed = 79, kAttrBlackOnGrey = 112, kAttrBlinkWhite = 143,
};

// Character classes of EditField (bits of one byte).
enum CharClass : uint8_t {
  kClassLetters = 1, kClassDigits = 2, kClassPunct = 4, kClassHigh = 16, kClassBlank = 32,
  kClassAll = 255,
};

struct ClockSettings {
  bool hours24 = false;
  bool seconds = false;
  int interval = 9;  // ticks between updates
  int row = 1;
  int col = 0;       // 0: right-aligned
  uint8_t attr = 112;
};

// The kit's state for one run: the stand-in PC plus the shared variables
// the kit sets (KeyCode, Reply) and its options.
struct Console {
  explicit Console(host::Machine& machine) : pc(machine) {}

  host::Machine& pc;
  int KeyCode = 0;
  std::string Reply;

  // Editor options, set once at start-up.
  char fill_char = '_';
  bool end_tone = true;
  bool refuse_tone = true;
  bool extended_ends = true;
  // The toolbox's editor differs in three ways the user meets: keys typed
  // ahead survive the end of a field, keys only the enhanced keyboard
  // service reports (F11, F12, scans from 133 on) are passed over as the
  // standard service drops them, and the cursor has its own shapes.
  bool editor_flushes_keys = true;
  bool editor_enhanced_keys = true;
  struct CursorShape {
    uint8_t first_line;
    uint8_t last_line;
  };
  CursorShape insert_shape{0, 7};
  CursorShape overwrite_shape{4, 7};

  // Colours GetChoice echoes in (the console output colours).
  uint8_t console_attr = kAttrWhiteOnBlue;

  // Clock. The cell is fixed when the clock is switched on.
  ClockSettings clock;
  bool clock_running = false;
  int64_t clock_next_ms = 0;
  int clock_cell_row = 1;
  int clock_cell_col = 1;

  // Monotonic time of the last picture sent to the display.
  int64_t last_present_ms = 0;

  // Shows display screen n; installed once the screens are loaded.
  std::function<void(int)> show_screen;
};

// --- text screen primitives ---
void VideoWrite(Console& con, std::string_view text, int row, int col, uint8_t attr);
// -1 when bottom < top or right < left.
int RegionCells(int top, int left, int bottom, int right);
std::vector<host::Cell> SaveRegion(const Console& con, int top, int left, int bottom, int right);
void RestoreRegion(Console& con, std::span<const host::Cell> saved, int top, int left, int bottom, int right);
void FillAttr(Console& con, int top, int left, int bottom, int right, uint8_t attr);
// Writes into a 2000-cell screen image held in memory, not the display.
void BufferWrite(std::span<host::Cell> image, std::string_view text, int row, int col, uint8_t attr);
uint8_t MakeAttr(int fg, int bg);
void SplitAttr(uint8_t attr, int& fg, int& bg);
void SetCursor(Console& con, int row, int col);
void ShowCursor(Console& con, bool visible);
void SetCursorShape(Console& con, uint8_t first_line, uint8_t last_line);

// --- boxes, prompts, messages, tones ---
// Column 0 centres: (80 - length) / 2, halves to even, at least 1.
int CentreColumn(int length);
// cursor_after >= 1 adds a white blank after the text and puts the cursor
// on it.
void PrintAt(Console& con, std::string_view text, int row, int col, uint8_t attr, int cursor_after);
inline void PrintCentred(Console& con, std::string_view text, int row, uint8_t attr, int cursor_after = 0) {
  PrintAt(con, text, row, 0, attr, cursor_after);
}
void DrawBox(Console& con, int top, int left, int bottom, int right, uint8_t frame_attr, uint8_t fill_attr);
// zant and the toolbox draw their red boxes alike but for the colour inside
// the frame.
struct RedBoxStyle {
  uint8_t fill_attr;
};
inline constexpr RedBoxStyle kZantRedBoxes{kAttrWhite};

// The text with a blank either side in a red box (column 0 centres), the
// cursor after it. CloseAlert puts back the screen under the box.
struct ShownAlert {
  int top, left, bottom, right;
  std::vector<host::Cell> saved;
};
ShownAlert ShowAlert(Console& con, std::string_view text, int row, int col, const RedBoxStyle& style);
void CloseAlert(Console& con, const ShownAlert& shown);
// An alert asking Y, N or Enter, closed after the answer.
void AlertBox(Console& con, std::string_view text, int row, int col);
void HitAnyKeyBox(Console& con, int row);
// Red box on rows row-1..row+1, columns 32-48, blinking "W O R K I N G";
// shown at once, since the job that follows does not wait for keys.
void ShowWorking(Console& con, int row, const RedBoxStyle& style = kZantRedBoxes);
void PromptLine(Console& con, std::string_view text);
void ErrorBeep(Console& con);
void WarningTone(Console& con);
void ChimeTone(Console& con);

// --- field editor and choice prompt ---
// The editor's refusals and the end-of-field tone ring the display's bell
// (the BIOS bell) and add nothing to Machine::tones; ErrorBeep is the one
// that records a 100 Hz tone.
void EditField(Console& con, std::string& text, int& width, int row, int col, uint8_t classes,
               bool must_fill, uint8_t attr);
void GetChoice(Console& con, std::string_view choices);
void WaitKey(Console& con);
void FlushKeys(Console& con);

// --- keyboard, timer, clock ---
// Sends the picture to the display now. Waits do this themselves; long jobs
// that show progress without waiting call PresentSoon, which sends at most
// one picture per kPresentIntervalMs.
inline constexpr int64_t kPresentIntervalMs = 100;
void PresentNow(Console& con);
void PresentSoon(Console& con);
// Waits for a key, running the clock while it waits. The picture is sent to
// the display before waiting. The Ins key switches Machine::insert_on here,
// as the BIOS switches its flag whenever Ins is pressed.
host::Key WaitInput(Console& con);
// A waiting key, or nothing; never waits. Shows the picture at a bounded
// rate so a long job that polls for a cancel key still shows progress.
std::optional<host::Key> PollInput(Console& con);
// Shows the picture, then returns after the tick count changed n times.
void WaitTicks(Console& con, int ticks);
// BIOS ticks since midnight (18.2 a second) of the machine's clock.
int64_t TicksSinceMidnight(Console& con);
// The clock's text for a tick count, e.g. " 1:05pm".
std::string ClockText(int64_t ticks, bool hours24, bool seconds);
void ClockSetup(Console& con, const ClockSettings& settings);
void ClockSwitch(Console& con, bool on);

// --- text helpers (work in place; the result is the first n characters) ---
int RemoveChars(std::string& text, std::string_view set);
int TrimBlanks(std::string& text, int flags);

// Fixed-size slots in one large block (the picker's list of names).
class SlotStore {
 public:
  explicit SlotStore(size_t slot_size) : slot_size_(slot_size) {}
  // Slot index from 1; the text's length is the slot size.
  void CopyToFar(size_t index, std::string_view text);
  void CopyFromFar(size_t index, std::string& text) const;

 private:
  size_t slot_size_;
  std::vector<char> bytes_;
};

}  // namespace zant::kit

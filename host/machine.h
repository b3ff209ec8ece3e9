// The stand-in for the PC beneath everything: text-mode video memory (an
// 80x25 grid of CP437 cells), the keyboard, the timer and the speaker.
// Back ends (terminal, memory) implement the small interfaces below; nothing
// above the host layer talks to ncurses or POSIX directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zant::host {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kCells = kRows * kCols;

// One character cell: a CP437 code and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Cursor as the BIOS video service keeps it. Rows and columns from 1.
// The shape is a pair of scan lines: insert 0-7, overwrite 4-7.
struct Cursor {
  int row = 1;
  int col = 1;
  bool visible = true;
  uint8_t first_line = 6;
  uint8_t last_line = 7;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Video memory: what the program has written. Back ends only read it.
class Video {
 public:
  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  std::array<Cell, kCells>& cells() { return cells_; }
  const std::array<Cell, kCells>& cells() const { return cells_; }
  Cursor cursor;

  static constexpr int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }

 private:
  std::array<Cell, kCells> cells_{};
};

// A key as the BIOS keyboard service reports it: ASCII code (0 for an
// extended key) and scan code. F1-F10 are scans 59-68.
struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Where the picture goes. Present sends what changed since the last call.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present(const Video& video) = 0;
  virtual void Bell() = 0;
  // Gives the display back before another program takes its place.
  virtual void Suspend() {}
};

// Where keys come from. timeout_ms < 0 waits for ever, 0 only polls.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual std::optional<Key> ReadKey(int timeout_ms) = 0;
};

// Wall-clock time as the program sees it (host clock plus the run's offset).
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual DateTime Now() = 0;
  // Milliseconds on a monotonic clock.
  virtual int64_t MonotonicMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

// One tone of the PC speaker, recorded so that tests can read them back.
struct Tone {
  int hertz = 0;
  int ticks = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

// The whole stand-in PC. The Insert state is the keyboard's own flag, kept
// across fields and programs as on the PC. Back ends only report the Ins key;
// the kit's key reading switches the flag, as the BIOS did on every press.
struct Machine {
  Video video;
  Display* display = nullptr;
  KeySource* keys = nullptr;
  TimeSource* time = nullptr;
  std::vector<Tone> tones;
  bool insert_on = true;

  // Sends the current picture to the display (done before waiting for input).
  void Present() {
    if (display) display->Present(video);
  }
};

}  // namespace zant::host

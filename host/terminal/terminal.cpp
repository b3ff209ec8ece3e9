#include "host/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "host/cp437.h"
#include "host/terminal/curses_keys.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/pc_colours.h"
#include "host/terminal/restore_guard.h"
#include "host/terminal/size_notice.h"

namespace zant::host::terminal {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kDecscusrBlinkingBlock = 1;
constexpr int kDecscusrBlinkingUnderline = 3;

// A terminfo string capability, or "" when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Box characters need a UTF-8 locale; when the environment names none, the
// C.UTF-8 locale every Debian system has is the sensible stand-in.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool IsBlock(const Cursor& cursor) { return cursor.first_line == 0; }

Terminal::Session* g_active = nullptr;

}  // namespace

struct Terminal::Session {
  SCREEN* screen = nullptr;
  ColourDepth depth = ColourDepth::kMono;
  CursesKeys keys;
  KeyDecoder decoder;
  std::deque<std::optional<Key>> decoded;  // read and decoded, not yet handed out
  std::string cursor_style;  // "Ss": DECSCUSR, when the terminal has it
  std::string cursor_reset;  // "Se"
  bool suspended = false;
  bool too_small = false;

  // What the program last presented, and what the terminal shows.
  std::array<Cell, kCells> wanted{};
  Cursor wanted_cursor;
  std::array<Cell, kCells> shown{};
  bool shown_valid = false;
  std::optional<Cursor> shown_cursor;

  ~Session() { Restore(); }

  void Restore() {
    if (screen == nullptr || suspended) return;
    if (!cursor_reset.empty()) putp(cursor_reset.c_str());
    curs_set(1);
    endwin();
    std::fflush(stdout);
    suspended = true;
    DisarmRestoreGuard();
  }

  void Take() {
    suspended = false;
    ArmRestoreGuard(ResetSequence());
    reset_prog_mode();
    clearok(stdscr, TRUE);
    shown_valid = false;
    shown_cursor.reset();
    CheckSize();
    Draw();
  }

  std::string ResetSequence() const {
    std::string reset;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) reset += StripPadding(Capability(name));
    reset += StripPadding(cursor_reset);
    return reset;
  }

  void SetUpColours() {
    // COLORS and COLOR_PAIRS are known only once colour is started.
    depth = ColourDepth::kMono;
    if (!has_colors() || start_color() != OK) return;
    depth = DepthFor(true, COLORS, COLOR_PAIRS);
    if (depth == ColourDepth::kMono) return;
    // Pair 0 cannot be defined like the others; it is black on black.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int pair = 1; pair < PairCount(depth); ++pair) {
      int fg = 0, bg = 0;
      PairColours(pair, depth, fg, bg);
      init_pair(static_cast<short>(pair), static_cast<short>(CursesColour(depth == ColourDepth::kEight ? fg & 7 : fg)),
                static_cast<short>(CursesColour(bg)));
    }
  }

  void CheckSize() {
    const bool small = !LargeEnough(COLS, LINES);
    if (small) {
      erase();
      for (const NoticeLine& line : SizeNotice(COLS, LINES)) {
        mvaddnstr(line.row, line.col, line.text.c_str(), std::max(0, COLS - line.col));
      }
      curs_set(0);
      shown_cursor.reset();
      wnoutrefresh(stdscr);
      doupdate();
    } else if (too_small) {
      erase();
      clearok(stdscr, TRUE);
      shown_valid = false;
      shown_cursor.reset();
    }
    too_small = small;
  }

  void PutCell(int index, const Cell& cell) {
    const TermStyle style = StyleFor(cell.attr, depth);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    if (style.reverse) attrs |= A_REVERSE;
    const wchar_t glyph[2] = {static_cast<wchar_t>(kCp437ToUnicode[cell.ch]), L'\0'};
    cchar_t cc;
    setcchar(&cc, glyph, attrs, static_cast<short>(PairFor(cell.attr, depth)), nullptr);
    mvadd_wch(index / kCols, index % kCols, &cc);
  }

  void Draw() {
    if (suspended || too_small) return;
    for (int i = 0; i < kCells; ++i) {
      if (shown_valid && shown[static_cast<size_t>(i)] == wanted[static_cast<size_t>(i)]) continue;
      PutCell(i, wanted[static_cast<size_t>(i)]);
    }
    shown = wanted;
    shown_valid = true;

    const Cursor& c = wanted_cursor;
    move(std::clamp(c.row, 1, kRows) - 1, std::clamp(c.col, 1, kCols) - 1);
    if (!shown_cursor || shown_cursor->visible != c.visible || IsBlock(*shown_cursor) != IsBlock(c)) {
      if (!c.visible) {
        curs_set(0);
      } else if (IsBlock(c)) {
        // Some terminals (tmux, screen) give "very visible" only a blink
        // change and no show sequence, so a hidden cursor would stay hidden.
        curs_set(1);
        curs_set(2);
      } else {
        curs_set(1);
      }
      if (c.visible && !cursor_style.empty()) {
        putp(tparm(cursor_style.c_str(), IsBlock(c) ? kDecscusrBlinkingBlock : kDecscusrBlinkingUnderline));
      }
    }
    shown_cursor = c;
    wnoutrefresh(stdscr);
    doupdate();
    std::fflush(stdout);
  }

  // Ends the program's wait as a hang-up would when the terminal is gone.
  static void CheckHangUp() {
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLNVAL | POLLERR))) {
      raise(SIGHUP);
    }
  }
};

std::unique_ptr<Terminal> Terminal::Open(std::string& error) {
  if (g_active != nullptr) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  ChooseLocale();
  SaveTtySettings();
  auto session = std::make_unique<Session>();
  session->screen = newterm(nullptr, stdout, stdin);
  if (session->screen == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
    return nullptr;
  }
  set_escdelay(kEscDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  session->SetUpColours();
  session->keys.LoadExtended();
  session->cursor_style = Capability("Ss");
  session->cursor_reset = Capability("Se");
  session->Take();

  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit([] {
      if (g_active != nullptr) g_active->Restore();
    });
    exit_hook = true;
  }
  g_active = session.get();
  return std::unique_ptr<Terminal>(new Terminal(std::move(session)));
}

Terminal::Terminal(std::unique_ptr<Session> session) : session_(std::move(session)) {}

Terminal::~Terminal() {
  session_->Restore();
  delscreen(session_->screen);
  session_->screen = nullptr;
  g_active = nullptr;
}

void Terminal::Present(const Video& video) {
  session_->wanted = video.cells();
  session_->wanted_cursor = video.cursor;
  session_->Draw();
}

void Terminal::Bell() {
  if (session_->suspended) return;
  beep();
  std::fflush(stdout);
}

void Terminal::Suspend() { session_->Restore(); }

void Terminal::Resume() {
  if (session_->suspended) session_->Take();
}

bool Terminal::large_enough() const { return !session_->too_small; }

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  Session& s = *session_;
  if (s.suspended) return std::nullopt;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
  std::vector<std::optional<Key>> keys;
  for (;;) {
    if (!s.decoded.empty()) {
      const std::optional<Key> key = s.decoded.front();
      s.decoded.pop_front();
      if (!key) {
        Bell();
        continue;
      }
      if (s.too_small) continue;
      return key;
    }
    int wait = -1;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::max<long long>(0, left));
    }
    // A held letter only looks for an accent already there (a letter and its
    // accent come in one write): waiting longer would hold back the letter,
    // and keys typed after it would count as typed ahead.
    if (s.decoder.holding()) wait = 0;
    timeout(wait);
    wint_t ch = 0;
    const int got = get_wch(&ch);
    keys.clear();
    if (got == ERR) {
      if (s.decoder.holding()) {
        s.decoder.Flush(keys);
        s.decoded.insert(s.decoded.end(), keys.begin(), keys.end());
        continue;
      }
      if (wait >= 0) return std::nullopt;
      Session::CheckHangUp();
      continue;
    }

    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        s.CheckSize();
        s.Draw();
        continue;
      }
      // Keys the PC lacks (mouse events, F13 and beyond) pass unheard.
      const std::optional<TermInput> input = s.keys.Lookup(static_cast<int>(ch));
      if (input && DecodeKey(*input)) s.decoder.Feed(*input, keys);
    } else if (ch == 27) {
      // Esc followed at once by a letter or digit is that key with Alt.
      timeout(0);
      wint_t next = 0;
      const int more = get_wch(&next);
      bool alt = false;
      if (more == OK) {
        alt = DecodeKey(TermInput::Alt(static_cast<char32_t>(next))).has_value();
        if (!alt) unget_wch(static_cast<wchar_t>(next));
      } else if (more == KEY_CODE_YES) {
        ungetch(static_cast<int>(next));
      }
      s.decoder.Feed(alt ? TermInput::Alt(static_cast<char32_t>(next)) : TermInput::Char(27), keys);
    } else {
      s.decoder.Feed(TermInput::Char(static_cast<char32_t>(ch)), keys);
    }
    s.decoded.insert(s.decoded.end(), keys.begin(), keys.end());
  }
}

}  // namespace zant::host::terminal

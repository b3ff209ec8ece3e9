#include "host/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <vector>

#include "host/cp437.h"
#include "host/terminal/curses_keys.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/key_sequences.h"
#include "host/terminal/pc_colours.h"
#include "host/terminal/restore_guard.h"
#include "host/terminal/screen_writer.h"
#include "host/terminal/size_notice.h"

namespace zant::host::terminal {
namespace {

constexpr int kDecscusrBlinkingBlock = 1;
constexpr int kDecscusrBlinkingUnderline = 3;
constexpr char32_t kCtrlL = 12;
constexpr char32_t kCtrlZ = 26;
constexpr char32_t kRefusedCharacter = 0xFFFD;  // no CP437 form: the bell rings

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A terminfo string capability, or "" when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// What to set TERM to: the type of the terminal the program runs in, which
// the multiplexers announce in the environment.
std::string TermAdvice() {
  const char* suggestion = "xterm-256color";
  if (std::getenv("TMUX") != nullptr) {
    suggestion = "tmux-256color";
  } else if (std::getenv("STY") != nullptr) {
    suggestion = "screen-256color";
  }
  return std::string("; set TERM to the type of this terminal, for example TERM=") + suggestion +
         " (TERM=linux on the Linux console)";
}

// Output and keys follow the locale's character set. When the environment
// names no locale (plain ASCII, or one that is not installed), the C.UTF-8
// locale every Debian system has is the sensible stand-in. The codeset in
// use is the answer.
std::string ChooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || *codeset == '\0') {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    codeset = nl_langinfo(CODESET);
  }
  return codeset == nullptr ? "UTF-8" : codeset;
}

std::string Expanded(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return text == nullptr ? std::string() : StripPadding(text);
}

// The control strings the screen writer uses, expanded for this terminal.
TermStrings LoadTermStrings(int colours, const std::string& codeset) {
  TermStrings s;
  s.glyphs = MakeGlyphSet(codeset, Capability("acsc"));
  s.enter_line_drawing = StripPadding(Capability("smacs"));
  s.leave_line_drawing = StripPadding(Capability("rmacs"));
  const std::string cup = Capability("cup");
  for (int i = 0; i < kCells; ++i) s.move_to[static_cast<size_t>(i)] = Expanded(cup, i / kCols, i % kCols);
  s.left = StripPadding(Capability("cub1"));
  s.reset = StripPadding(Capability("sgr0"));
  s.bold = StripPadding(Capability("bold"));
  s.blink = StripPadding(Capability("blink"));
  s.reverse = StripPadding(Capability("rev"));
  const std::string setaf = Capability("setaf");
  const std::string setab = Capability("setab");
  for (int c = 0; c < 16 && c < colours; ++c) s.foreground[static_cast<size_t>(c)] = Expanded(setaf, c);
  for (int c = 0; c < 8 && c < colours; ++c) s.background[static_cast<size_t>(c)] = Expanded(setab, c);
  s.hide_cursor = StripPadding(Capability("civis"));
  s.show_cursor = StripPadding(Capability("cnorm"));
  s.very_visible_cursor = StripPadding(Capability("cvvis"));
  const std::string style = Capability("Ss");
  s.block_cursor = Expanded(style, kDecscusrBlinkingBlock);
  s.underline_cursor = Expanded(style, kDecscusrBlinkingUnderline);
  return s;
}

// Sends bytes to the terminal in one write where the terminal takes them.
void Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      struct pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
      poll(&fd, 1, -1);
    } else {
      return;  // the terminal is gone; the hang-up check ends the program
    }
  }
}

Terminal::Session* g_active = nullptr;

}  // namespace

struct Terminal::Session {
  SCREEN* screen = nullptr;
  ColourDepth depth = ColourDepth::kMono;
  SequenceReader reader{EscDelayFromEnvironment(std::getenv("ESCDELAY"))};
  std::mbstate_t multibyte{};  // a character split between reads
  KeyDecoder decoder;
  std::deque<std::optional<Key>> decoded;  // read and decoded, not yet handed out
  std::string cursor_reset;  // "Se"
  TermStrings strings;
  std::unique_ptr<ScreenWriter> writer;
  bool suspended = false;
  bool too_small = false;

  // What the program last presented; the writer knows what the terminal
  // shows, unless shown_valid is false (curses cleared it first).
  std::array<Cell, kCells> wanted{};
  Cursor wanted_cursor;
  bool shown_valid = false;

  ~Session() { Restore(); }

  void Restore() {
    if (screen == nullptr || suspended) return;
    // Curses does not know what the writer left set; undo it here.
    std::string out;
    if (writer) {
      writer->ResetAttributes(out);
      writer->Forget();
    }
    out += strings.show_cursor;
    out += StripPadding(cursor_reset);
    std::fflush(stdout);
    Send(out);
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
    shown_valid = false;
    CheckSize();
    Draw();
  }

  std::string ResetSequence() const {
    std::string reset;
    for (const char* name : {"rmacs", "sgr0", "cnorm", "rmkx", "rmcup"}) reset += StripPadding(Capability(name));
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
      // Curses draws the notice from plain attributes.
      std::string out;
      if (writer) writer->ResetAttributes(out);
      Send(out);
      erase();
      for (const NoticeLine& line : SizeNotice(COLS, LINES)) {
        mvaddnstr(line.row, line.col, line.text.c_str(), std::max(0, COLS - line.col));
      }
      curs_set(0);
      wnoutrefresh(stdscr);
      doupdate();
      shown_valid = false;
    } else if (too_small) {
      erase();
      shown_valid = false;
    }
    too_small = small;
  }

  // The whole update goes out in one write. After the terminal was taken,
  // resized or showed the notice, curses clears it first (and so knows its
  // own picture is blank; it is never asked to draw again until then).
  void Draw() {
    if (suspended || too_small) return;
    if (!shown_valid) {
      erase();
      clearok(stdscr, TRUE);
      wnoutrefresh(stdscr);
      doupdate();
      writer->Forget();
    }
    std::string out;
    writer->Update(wanted, wanted_cursor, out);
    shown_valid = true;
    Send(out);
  }

  // Ctrl-L: the terminal may show anything (a message written over it);
  // the whole picture is sent again from the program's own copy.
  void Repaint() {
    shown_valid = false;
    Draw();
  }

  // After a stop, or a change of the window's size, the picture is taken
  // back; called at every wait and picture, so that a long job repaints too.
  void CheckSignals() {
    if (TakeContinued() && !suspended) {
      Restore();
      Take();
    }
    if (TakeResized()) {
      struct winsize size {};
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
      }
      if (!suspended) {
        shown_valid = false;
        CheckSize();
        Draw();
      }
    }
  }

  // Waits up to wait_ms (<0 for ever) for the terminal to send something
  // and hands what came to the sequence reader. A signal ends the wait.
  void ReadInput(int wait_ms, std::vector<TermInput>& inputs) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, WakeFd() >= 0 ? 2 : 1, wait_ms);
    if (ready <= 0) return;
    if (fds[1].revents & POLLIN) DrainWake();
    if (fds[0].revents & POLLIN) {
      char bytes[256];
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        Decode(std::string_view(bytes, static_cast<size_t>(n)), NowMs(), inputs);
        return;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
      raise(SIGHUP);  // the terminal is gone
    } else if (fds[0].revents & (POLLHUP | POLLNVAL | POLLERR)) {
      raise(SIGHUP);
    }
  }

  // Reads what came within wait_ms and decodes it into keys; Ctrl-L and
  // Ctrl-Z act at once. False when nothing came.
  bool Gather(int wait_ms) {
    std::vector<TermInput> inputs;
    ReadInput(wait_ms, inputs);
    if (inputs.empty() && reader.pending() && NowMs() >= reader.deadline_ms()) reader.Expire(inputs);
    std::vector<std::optional<Key>> keys;
    if (inputs.empty() && decoder.holding()) decoder.Flush(keys);
    for (const TermInput& input : inputs) {
      if (input.kind == TermInput::Kind::kChar && input.ch == kCtrlL) {
        Repaint();
      } else if (input.kind == TermInput::Kind::kChar && input.ch == kCtrlZ) {
        raise(SIGTSTP);
      } else {
        decoder.Feed(input, keys);
      }
    }
    decoded.insert(decoded.end(), keys.begin(), keys.end());
    return !inputs.empty() || !keys.empty();
  }

  // Bytes in the locale's character set, into characters for the reader.
  // A byte that starts no character is refused on its own.
  void Decode(std::string_view bytes, int64_t now, std::vector<TermInput>& inputs) {
    for (char byte : bytes) {
      wchar_t wc = 0;
      const size_t used = std::mbrtowc(&wc, &byte, 1, &multibyte);
      if (used == static_cast<size_t>(-2)) continue;
      if (used == static_cast<size_t>(-1)) {
        multibyte = std::mbstate_t{};
        if (reader.pending()) reader.Expire(inputs);
        inputs.push_back(TermInput::Char(kRefusedCharacter));
        continue;
      }
      reader.Feed(static_cast<char32_t>(wc), now, inputs);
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
  const std::string codeset = ChooseLocale();
  SaveTtySettings();
  InstallJobControlHandlers();
  const char* term_variable = std::getenv("TERM");
  const std::string term = term_variable == nullptr ? "" : term_variable;
  if (term.empty()) {
    error = "TERM is not set" + TermAdvice();
    return nullptr;
  }
  auto session = std::make_unique<Session>();
  session->screen = newterm(nullptr, stdout, stdin);
  if (session->screen == nullptr) {
    error = "the terminal type \"" + term + "\" is not known here" + TermAdvice();
    return nullptr;
  }
  if (Capability("cup").empty()) {
    // A dumb terminal (or a printing one) cannot show a screen.
    endwin();
    delscreen(session->screen);
    session->screen = nullptr;
    error = "the terminal type \"" + term + "\" cannot place the cursor" + TermAdvice();
    return nullptr;
  }
  // Keys are read and decoded here, not by curses (keypad stays off, so the
  // cursor keys send their normal-mode sequences); curses must not look at
  // the input while it draws either.
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  typeahead(-1);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  SaveProgramTtySettings();
  session->SetUpColours();
  session->reader.AddKnown(TerminfoKeySequences());
  session->cursor_reset = Capability("Se");
  session->strings = LoadTermStrings(session->depth == ColourDepth::kMono ? 0 : COLORS, codeset);
  session->writer = std::make_unique<ScreenWriter>(session->strings, session->depth);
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
  session_->CheckSignals();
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

void Terminal::Attend() {
  Session& s = *session_;
  if (s.suspended) return;
  s.CheckSignals();
  s.Gather(0);
  s.CheckSignals();  // a stop asked for by Ctrl-Z
}

std::optional<Key> Terminal::ReadKey(int timeout_ms) {
  Session& s = *session_;
  if (s.suspended) return std::nullopt;
  const int64_t deadline = NowMs() + std::max(0, timeout_ms);
  for (;;) {
    s.CheckSignals();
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
    const int64_t now = NowMs();
    int64_t wait = timeout_ms < 0 ? -1 : std::max<int64_t>(0, deadline - now);
    if (s.reader.pending()) {
      const int64_t left = std::max<int64_t>(0, s.reader.deadline_ms() - now);
      wait = wait < 0 ? left : std::min(wait, left);
    }
    // A held letter only looks for an accent already there (a letter and its
    // accent come in one write): waiting longer would hold back the letter,
    // and keys typed after it would count as typed ahead.
    if (s.decoder.holding()) wait = 0;
    const bool came = s.Gather(static_cast<int>(wait));
    // An unfinished sequence stays with the reader for the next wait.
    if (!came && s.decoded.empty() && timeout_ms >= 0 && NowMs() >= deadline) return std::nullopt;
  }
}

}  // namespace zant::host::terminal

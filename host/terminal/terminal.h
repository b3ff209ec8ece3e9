// The real screen and keyboard: the 80x25 cell grid drawn at the top left
// of the terminal through ncursesw, and keys read from it as BIOS pairs.
//
// One Terminal owns the curses session; while it lives the terminal is in
// raw mode (Ctrl-C, Ctrl-S and Ctrl-Q arrive as keys 3, 19 and 17). Curses
// only draws; keys are read and their sequences decoded here
// (key_sequences.h), in the locale's character set, as is the output
// (glyph_set.h). However the program ends - destruction, exit(), SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, abort(), a crash - the terminal is given back
// as it was found. Ctrl-L repaints the screen from the program's own copy;
// Ctrl-Z and SIGTSTP give the terminal back and stop, and on SIGCONT (or a
// change of the window's size) the screen is taken back and repainted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/machine.h"

namespace zant::host::terminal {

class Terminal final : public Display, public KeySource {
 public:
  // Takes over the terminal on standard input and output. Nothing, with
  // the reason in error, when they are not a usable terminal (TERM unset,
  // unknown, or without cursor addressing: the error names a TERM to use).
  static std::unique_ptr<Terminal> Open(std::string& error);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Sends the cells that changed since the last call, then the cursor's
  // place, visibility and shape (a block for insert - first scan line 0 -
  // an underline for overwrite).
  void Present(const Video& video) override;
  void Bell() override;

  // Waits up to timeout_ms (<0 for ever, 0 only looks). A typed character
  // with no CP437 form, or one that is a control code there, is refused:
  // the terminal bell rings and the wait goes on, so the caller never sees
  // it; what was typed or pasted after it comes as usual. A letter followed
  // at once by a combining accent comes as the accented letter (KeyDecoder).
  // While the terminal is too small for the screen a notice stands in
  // for the picture, and keys typed meanwhile are dropped: the user cannot
  // see what they would do.
  std::optional<Key> ReadKey(int timeout_ms) override;

  // Hands the terminal back (before another program is started in this
  // one's place); Resume takes it again and redraws everything.
  void Suspend() override;
  void Resume();

  bool large_enough() const;

  // While the program is busy elsewhere (a printer that does not take its
  // data): a stop, a resize or Ctrl-L is dealt with at once, and keys typed
  // meanwhile are read and kept for ReadKey.
  void Attend();

  struct Session;

 private:
  explicit Terminal(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

}  // namespace zant::host::terminal

// The choice prompt: one key out of a list of letters, echoed.
#include "kit/console.h"
#include "host/ascii_case.h"

namespace zant::kit {
namespace {

constexpr uint8_t kEsc = 27, kEnter = 13;

// Extended keys that end a choice prompt, reported as minus their scan code.
bool EndsChoice(uint8_t scan) {
  switch (scan) {
    case 59: case 68: case 72: case 73: case 80: case 81: return true;
    default: return false;
  }
}

char Upper(uint8_t c) { return host::AsciiUpper(static_cast<char>(c)); }

}  // namespace

void GetChoice(Console& con, std::string_view choices) {
  con.KeyCode = 0;
  con.Reply.clear();
  for (;;) {
    const host::Key key = WaitInput(con);
    if (key.ascii == kEsc || (key.ascii == 0 && EndsChoice(key.scan))) {
      con.KeyCode = key.ascii == kEsc ? kKeyChoiceEsc : -static_cast<int>(key.scan);
      FlushKeys(con);
      return;
    }
    if (key.ascii == 0) {
      ErrorBeep(con);
      continue;
    }
    char answer = Upper(key.ascii);
    if (choices.find(answer) == std::string_view::npos) {
      ErrorBeep(con);
      continue;
    }
    if (answer == kEnter && choices == "YN\r") answer = 'Y';
    // Echoed as console output: a carriage return moves the cursor to the
    // start of the row instead of showing a glyph.
    host::Cursor& cursor = con.pc.video.cursor;
    if (answer == kEnter) {
      cursor.col = 1;
    } else {
      VideoWrite(con, std::string_view(&answer, 1), cursor.row, cursor.col, con.console_attr);
      if (cursor.col < host::kCols) {
        ++cursor.col;
      } else if (cursor.row < host::kRows) {
        cursor.col = 1;
        ++cursor.row;
      }
    }
    FlushKeys(con);
    con.Reply = std::string(1, answer);
    return;
  }
}

}  // namespace zant::kit

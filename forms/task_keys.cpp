/*
 * Waits for a key, keeping extended keys as negative scan codes in KeyCode. Also pads search texts
 * to a fixed length.
 */
#include "forms/task_keys.h"

namespace zant::forms {

void WaitKeyCode(kit::Console& con) {
  const host::Key key = kit::WaitInput(con);
  con.KeyCode = key.ascii != 0 ? key.ascii : -static_cast<int>(key.scan);
  kit::FlushKeys(con);
}

// For example, PadTo("ab", 4) gives "ab  " and PadTo("abcdef", 4) gives "abcd".
std::string PadTo(std::string_view text, size_t length) {
  std::string padded(text.substr(0, length));
  padded.resize(length, ' ');
  return padded;
}

}  // namespace zant::forms

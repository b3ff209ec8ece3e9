#include "forms/task_keys.h"

namespace zant::forms {

void ShowLoadedScreen(kit::Console& con, int n) {
  if (con.show_screen) con.show_screen(n);
}

void WaitKeyCode(kit::Console& con) {
  const host::Key key = kit::WaitInput(con);
  con.KeyCode = key.ascii != 0 ? key.ascii : -static_cast<int>(key.scan);
  kit::FlushKeys(con);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return upper;
}

std::string PadTo(std::string_view text, size_t length) {
  std::string padded(text.substr(0, length));
  padded.resize(length, ' ');
  return padded;
}

}  // namespace zant::forms

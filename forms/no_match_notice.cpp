/*
 * Beeps, shows the end-of-file notice on the prompt strip, waits for one key and records it in
 * KeyCode.
 */
#include "forms/no_match_notice.h"

namespace zant::forms {

void NoMatchNotice(kit::Console& con) {
  kit::ErrorBeep(con);
  kit::PromptLine(con, kNoMatchText);
  const host::Key key = kit::WaitInput(con);
  con.KeyCode = key.ascii != 0 ? key.ascii : -static_cast<int>(key.scan);
  kit::FlushKeys(con);
}

}  // namespace zant::forms

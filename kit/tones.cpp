// The three tones. Each is recorded on the machine; the error and warning
// tones also ring the display's bell, the only sound a terminal has.
#include "kit/console.h"

namespace zant::kit {
namespace {

void Ring(Console& con) {
  if (con.pc.display) con.pc.display->Bell();
}

}  // namespace

void ErrorBeep(Console& con) {
  con.pc.tones.push_back({100, 1});
  Ring(con);
}

void WarningTone(Console& con) {
  con.pc.tones.push_back({75, 4});
  con.pc.tones.push_back({55, 5});
  Ring(con);
}

void ChimeTone(Console& con) {
  con.pc.tones.push_back({400, 1});
  con.pc.tones.push_back({600, 1});
  con.pc.tones.push_back({810, 1});
}

}  // namespace zant::kit

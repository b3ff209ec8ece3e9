// The memory PC with a kit console on it: what screen tests start from.
//
//   zant::kit::TestConsole t;
//   t.keys.Type("abc").Press(zant::host::KeyName::kEnter);
//   zant::kit::EditField(t.con, text, width, 5, 10, 255, false, 14);
//   EXPECT_EQ(t.Text(5, 10, 3), "abc");
#pragma once

#include <string>
#include <vector>

#include "host/machine.h"
#include "host/memory/fake_time.h"
#include "host/memory/memory_display.h"
#include "host/memory/screen_text.h"
#include "host/memory/scripted_keys.h"
#include "kit/console.h"

namespace zant::kit {

struct TestConsole {
  TestConsole() {
    pc.display = &display;
    pc.keys = &keys;
    pc.time = &time;
  }
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  // Video memory as the program left it (not necessarily shown yet).
  std::string Row(int row) const { return host::RowText(pc.video, row); }
  std::string Text(int row, int col, int length) const { return host::CellText(pc.video, row, col, length); }
  uint8_t Attr(int row, int col) const { return pc.video.At(row, col).attr; }
  std::vector<uint8_t> Attrs(int row) const { return host::RowAttrs(pc.video, row); }
  std::string Dump() const { return host::ScreenDump(pc.video); }
  // The picture last sent to the display: what the user sees.
  std::string ShownRow(int row) const { return host::RowText(display.frame(), row); }
  std::string ShownDump() const { return host::ScreenDump(display.frame()); }
  const host::Cursor& cursor() const { return pc.video.cursor; }

  host::FakeTime time;
  host::MemoryDisplay display;
  host::ScriptedKeys keys{&time};
  host::Machine pc;
  Console con{pc};
};

}  // namespace zant::kit

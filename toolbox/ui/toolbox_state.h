// The toolbox's own shared variables for one run, handed to every job.
//
// KeyCode and Status are one integer in the toolbox: a key prompt writes the
// ending key into it and a file routine its result. Both name con.KeyCode.
// Reply is con.Reply: the last choice key, the edited file name and the
// picker's answer. The current colours (those PrintCentred, ClearScreen and
// GetChoice's echo use) are con.console_attr.
#pragma once

#include <cstdint>

#include "host/dos.h"
#include "kit/console.h"
#include "toolbox/blockio/record_block.h"

namespace zant::toolbox {

struct ToolboxState {
  ToolboxState(kit::Console& console, host::Dos& dos_services) : con(console), dos(dos_services) {}

  kit::Console& con;
  host::Dos& dos;
  RecordBlock block;               // reset to one slot each time the menu shows
  host::Handle InputHandle = -1;   // input file of extract, maintenance, recalc

  int& KeyCode() { return con.KeyCode; }
  int& Status() { return con.KeyCode; }
  std::string& Reply() { return con.Reply; }
};

}  // namespace zant::toolbox

/*
 * Draws the toolbox menu and runs its choice loop. Each pass resets the shared record block,
 * redraws the full menu and reads one of the letters B, C, E, M or R, then runs that job and comes
 * back to draw again. F10 at the prompt ends the loop, and LeaveToolbox shows the exit box.
 */
#include "toolbox/menu/toolbox_menu.h"

#include <string>

#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

constexpr int kMenuWidth = 49;

// Gives kMenuWidth + 2 = 51 characters, which PrintCentred places from column 16, the same column
// the rows 7 to 17 are printed at directly.
std::string Line(char left, char fill, char right) {
  return std::string(1, left) + std::string(kMenuWidth, fill) + std::string(1, right);
}

struct Option {
  int row;
  const char* text;
};

constexpr Option kOptions[] = {
    {8, " BACKUPS      Create or Copy Insurance Backups "},
    {10, " COMBINE      Combine Two Files Together       "},
    {12, " EXTRACT      Make Small File From Larger File "},
    {14, " MAINTENANCE  Kill Deleted & Corrupted Records "},
    {16, " RESET        Record Dates & Number Of Labels  "},
};

}  // namespace

void DrawToolboxMenu(ToolboxState& state) {
  FreshScreen(state);
  SetColours(state, 15, 1);
  ClearScreen(state);
  SetColours(state, 0, 7);
  const std::string plain = Line('\xBA', ' ', '\xBA');
  const std::string rule = Line('\xCC', '\xCD', '\xB9');
  PrintCentred(state, 2, Line('\xC9', '\xCD', '\xBB'));
  PrintCentred(state, 3, plain);
  PrintCentred(state, 4, rule);
  PrintCentred(state, 5, plain);
  PrintCentred(state, 6, rule);
  for (int row = 7; row <= 17; ++row) {
    kit::PrintAt(state.con, plain, row, 16, kit::kAttrBlackOnGrey, 0);
  }
  PrintCentred(state, 18, Line('\xC8', '\xCD', '\xBC'));

  SetColours(state, 15, 3);
  PrintCentred(state, 20, "\xC9" + std::string(45, '\xCD') + "\xBB");
  PrintCentred(state, 21, "\xBA" + std::string(45, ' ') + "\xBA");
  PrintCentred(state, 22, "\xC8" + std::string(45, '\xCD') + "\xBC");

  // The title goes at column 17, just inside the frame's left edge.
  kit::PrintAt(state.con, "     ZANT's HANDY ADDRESS PROGRAM -- TOOLBOX     ", 3, 17, kit::kAttrWhiteOnRed, 0);

  SetColours(state, 7, 0);
  // Row 5 is filled with a 47-wide bar first, then the subtitle is centred over it in the reversed
  // colours.
  PrintCentred(state, 5, std::string(47, '\xDB'));
  SetColours(state, 0, 7);
  PrintCentred(state, 5, " MAJOR CHANGES TO Z.A.N.T. ADDRESS FILES");

  SetColours(state, 14, 0);
  // The odd rows inside the frame are blanked to 47 columns; the options sit on the even rows 8 to
  // 16 between them.
  for (int row = 7; row <= 17; row += 2) PrintCentred(state, row, std::string(47, ' '));
  for (const Option& option : kOptions) PrintCentred(state, option.row, option.text);

  SetColours(state, 15, 0);
  const std::string ask = "   ENTER '1st LETTER' OF YOUR SELECTION:   ";
  // The question is written inside the small box from column 20; the cursor then goes to column
  // 61, one blank after its colon at 59.
  kit::VideoWrite(state.con, ask, 21, 20, state.con.console_attr);
  ToolboxKeyBar(state);
  kit::SetCursor(state.con, 21, 61);
}

void ToolboxMenu(ToolboxState& state) {
  for (;;) {
    // Each pass starts every job with a record block of size 1, whatever the previous job left.
    state.block.Resize(1);
    DrawToolboxMenu(state);
    // Only these five letters are taken; the menu test shows a lower-case m also starts
    // maintenance and Esc only beeps.
    GetChoice(state, "BECRM");
    if (state.KeyCode() == kit::kKeyF10) return;
    const std::string reply = state.Reply();
    if (reply == "B") Backups(state);
    else if (reply == "C") MergeLists(state);
    else if (reply == "E") ExtractRecords(state);
    else if (reply == "M") FileMaintenance(state);
    else if (reply == "R") RecalculateRecords(state);
  }
}

void LeaveToolbox(ToolboxState& state) {
  state.block.Resize(1);
  kit::DrawBox(state.con, 10, 5, 18, 75, kit::kAttrWhiteOnRed, kit::kAttrWhite);
  kit::PrintCentred(state.con, "EXITING 'ZANTTOOLS' - LOADING 'ZANT.EXE' - STANDBY PLEASE", 12, kit::kAttrWhite);
  ShowWorking(state, 15);
}

}  // namespace zant::toolbox

// Screen and keyboard helpers every toolbox screen shares. The kit's
// DrawBox, PrintAt, ShowWorking, EditField and the tones are used as they
// are; these are the toolbox's own forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/list_lock.h"
#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox {

// The current colours, as (foreground, background).
void SetColours(ToolboxState& state, int fg, int bg);
// Clears the screen in the current colours; cursor to the top left.
void ClearScreen(ToolboxState& state);
// "Colours 15 on 1, clear, colours 15 on 0": how most job screens begin.
void FreshScreen(ToolboxState& state);

// The kit's PrintAt with no cursor after the text (column 0 centres).
void Print(ToolboxState& state, std::string_view text, int row, int col, uint8_t attr);

// Column (80 - length) / 2 + 1, halves to even: one right of PrintAt's.
int CentredColumn(int length);
// Prints in the current colours at that column; cursor left after the text.
void PrintCentred(ToolboxState& state, int row, std::string_view text);

// Red box on rows row-1..row+1, columns 32-48 as zant's, blinking "W O R K I N G";
// shown at once, since the job that follows does not wait for keys.
void ShowWorking(ToolboxState& state, int row);
// Red strip on rows 19-21 with the text centred on row 20.
void PromptLine(ToolboxState& state, std::string_view text);
// Row 24 rule and row 25 " F1 = Previous Menu ... F10 = Exit Program ".
void ToolboxKeyBar(ToolboxState& state);

struct ExplainLine {
  int row;
  std::string_view text;
};
// The end of a job's first screen: its explanation from column `col`, the
// key bar and `prompt` answered C or Q. True when the user goes on.
bool ExplainAndAskToGoOn(ToolboxState& state, std::span<const ExplainLine> lines, int col, uint8_t attr,
                         std::string_view prompt);
inline constexpr std::string_view kContinueOrQuit = " CONTINUE or QUIT? (C/Q): ";

// Toolbox GetChoice: F1/F10 end at once (KeyCode -59/-68, Reply "F1" or
// "F10"); any other key not among `choices` is refused with ErrorBeep (Esc
// too); Enter counts as Y when choices is "YN\r". The key is echoed at the
// cursor in the current colours and left in Reply.
void GetChoice(ToolboxState& state, std::string_view choices);
// One key: F1 sets KeyCode -59, F10 -68, others leave it.
void WaitKey(ToolboxState& state);
// Red box with the text, answer from "YN\r" (Enter = Y); area restored.
// Column 0 centres. The answer is in Reply.
void AlertBox(ToolboxState& state, std::string_view text, int row, int col);
// A list another program or job holds: the warning tone and the in-use
// message in an AlertBox centred on `row`.
void InUseAlert(ToolboxState& state, int row);
// A name that is there but is no list file that can be read (a folder, a
// FIFO, a file without permission): true after saying so, with the warning
// tone, in an AlertBox centred on `row`.
bool RefusedAsUnreadable(ToolboxState& state, std::string_view name, int row);

enum class NamedList { kLocked, kMissing, kRefused };
// Locks the list a prompt names for the job. A list another program holds,
// or a name that is no list file that can be read, is refused here with its
// message centred on `row`; a missing list is left to the job's own words.
NamedList LockNamedList(ToolboxState& state, std::string_view name, data::ListLock& lock, int row);
// Cursor shapes of the toolbox's fields (scan lines, colour screen).
inline constexpr kit::Console::CursorShape kToolboxInsertShape{4, 7};
inline constexpr kit::Console::CursorShape kToolboxOverwriteShape{6, 7};
// Toolbox field: the kit editor, mustFill 0, with the toolbox's options:
// "-" fill, type-ahead kept, F11/F12 passed over, the shapes above.
void EditField(ToolboxState& state, std::string& text, int width, int row, int col, uint8_t classes,
               uint8_t attr);
// Picker for "*.LST"; `name` is the chosen name upper-cased, or empty.
void SelectInputFile(ToolboxState& state, std::string& name);

// Decimal text as the jobs show counts: a space before a number >= 0.
std::string SignedText(long long value);

// ErrorBeep for a job that meets bad records one after another: it sounds
// at most once a second (by the machine's monotonic clock) and never waits.
class SparseBeep {
 public:
  void Sound(ToolboxState& state);

 private:
  bool sounded_ = false;
  int64_t last_ms_ = 0;
};

}  // namespace zant::toolbox

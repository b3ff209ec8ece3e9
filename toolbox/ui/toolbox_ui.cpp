/*
 * Screen and keyboard helpers every toolbox job calls through a ToolboxState. The current colours
 * live in con.console_attr: SetColours writes them, and ClearScreen, PrintCentred and GetChoice's
 * echo read them, so a change lasts until the next one. Prompts report through con.KeyCode and
 * con.Reply, and AlertBox, ExplainAndAskToGoOn and the refusal alerts are all built on GetChoice.
 * The name checks open or lock a name and turn any status other than success or not-found into an
 * alert.
 */
#include "toolbox/ui/toolbox_ui.h"

#include <string>
#include <vector>

#include "data/list_lock.h"
#include "files/picker/pick_file.h"
#include "host/rounding.h"
#include "host/ascii_case.h"

namespace zant::toolbox {
namespace {

constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB', kDoubleBottomLeft = '\xC8',
               kDoubleBottomRight = '\xBC', kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';

// One box row: the left character, `inner` fill characters, then the right character, so inner 46
// makes 48 columns.
std::string Frame(char left, char fill, char right, int inner) {
  return std::string(1, left) + std::string(static_cast<size_t>(inner), fill) + std::string(1, right);
}

char Upper(uint8_t c) { return host::AsciiUpper(static_cast<char>(c)); }

// F1 and F10 arrive with ascii 0 and these scan codes, and Enter arrives as the "\r" of a choice
// string.
constexpr uint8_t kScanF1 = 59, kScanF10 = 68, kEnter = 13;
// The toolbox's red boxes are black inside.
constexpr kit::RedBoxStyle kToolboxRedBoxes{0};

}  // namespace

void SetColours(ToolboxState& state, int fg, int bg) { state.con.console_attr = kit::MakeAttr(fg, bg); }

void ClearScreen(ToolboxState& state) {
  const std::string blank(host::kCols, ' ');
  // Rows and columns count from 1, so every row from 1 to kRows is overwritten.
  for (int row = 1; row <= host::kRows; ++row) kit::VideoWrite(state.con, blank, row, 1, state.con.console_attr);
  kit::SetCursor(state.con, 1, 1);
}

// The blue clear paints the background, and text printed afterwards uses a black background.
void FreshScreen(ToolboxState& state) {
  SetColours(state, 15, 1);
  ClearScreen(state);
  SetColours(state, 15, 0);
}

void Print(ToolboxState& state, std::string_view text, int row, int col, uint8_t attr) {
  kit::PrintAt(state.con, text, row, col, attr, 0);
}

int CentredColumn(int length) {
  // Length 44 gives (80 - 44 + 2) / 2 = 19. Length 17 gives 32.5, which halves to even and becomes
  // 32. Length 80 gives column 1.
  return host::HalfToEven(host::kCols - length + 2, 2);
}

void PrintCentred(ToolboxState& state, int row, std::string_view text) {
  // The cursor is hidden while writing, then parked just after the text and shown again.
  kit::ShowCursor(state.con, false);
  const int col = CentredColumn(static_cast<int>(text.size()));
  kit::VideoWrite(state.con, text, row, col, state.con.console_attr);
  kit::SetCursor(state.con, row, col + static_cast<int>(text.size()));
  kit::ShowCursor(state.con, true);
}

void ShowWorking(ToolboxState& state, int row) { kit::ShowWorking(state.con, row, kToolboxRedBoxes); }

void PromptLine(ToolboxState& state, std::string_view text) {
  // The frame covers rows 19-21 and columns 17-64.
  kit::VideoWrite(state.con, Frame(kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight, 46), 19, 17, kit::kAttrWhiteOnRed);
  kit::VideoWrite(state.con, Frame(kDoubleVertical, ' ', kDoubleVertical, 46), 20, 17, kit::kAttrWhiteOnRed);
  kit::VideoWrite(state.con, Frame(kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight, 46), 21, 17,
                  kit::kAttrWhiteOnRed);
  SetColours(state, 15, 7);
  // The 44 grey blanks land on columns 19-62, one red column inside each side of the frame, before
  // the text is centred over them.
  PrintCentred(state, 20, std::string(44, ' '));
  SetColours(state, 15, 0);
  PrintCentred(state, 20, text);
}

void ToolboxKeyBar(ToolboxState& state) {
  SetColours(state, 7, 1);
  PrintCentred(state, 24, std::string(80, '_'));
  SetColours(state, 7, 0);
  // 19 + 42 + 19 characters make exactly 80, so the bar starts at column 1.
  PrintCentred(state, 25, " F1 = Previous Menu" + std::string(42, ' ') + "F10 = Exit Program ");
}

bool ExplainAndAskToGoOn(ToolboxState& state, std::span<const ExplainLine> lines, int col, uint8_t attr,
                         std::string_view prompt) {
  for (const ExplainLine& line : lines) Print(state, line.text, line.row, col, attr);
  ToolboxKeyBar(state);
  PromptLine(state, prompt);
  GetChoice(state, "CQ");
  // GetChoice accepts only C, Q, F1 or F10, so anything other than a leave key or Q means C.
  return !kit::IsLeaveKey(state.KeyCode()) && state.Reply() != "Q";
}

void GetChoice(ToolboxState& state, std::string_view choices) {
  kit::Console& con = state.con;
  // KeyCode is cleared first, so it stays 0 unless F1 or F10 ends the prompt.
  con.KeyCode = 0;
  for (;;) {
    const host::Key key = kit::WaitInput(con);
    if (key.ascii == 0 && (key.scan == kScanF1 || key.scan == kScanF10)) {
      con.KeyCode = key.scan == kScanF1 ? kit::kKeyF1 : kit::kKeyF10;
      con.Reply = key.scan == kScanF1 ? "F1" : "F10";
      return;
    }
    char answer = Upper(key.ascii);
    // Other extended keys, and keys not among the choices after upper-casing, beep and are waited
    // on again. For example, "c" against "CQ" is accepted as 'C'.
    if (key.ascii == 0 || choices.find(answer) == std::string_view::npos) {
      kit::ErrorBeep(con);
      continue;
    }
    // Enter becomes Y only for "YN\r". Any other set that holds "\r" returns Enter unechoed, as
    // "\r".
    if (answer == static_cast<char>(kEnter) && choices == "YN\r") answer = 'Y';
    host::Cursor& cursor = con.pc.video.cursor;
    if (answer != static_cast<char>(kEnter)) {
      kit::VideoWrite(con, std::string_view(&answer, 1), cursor.row, cursor.col, con.console_attr);
      // The cursor stops at the last column rather than running past it.
      if (cursor.col < host::kCols) ++cursor.col;
    }
    con.Reply = std::string(1, answer);
    return;
  }
}

void WaitKey(ToolboxState& state) {
  const host::Key key = kit::WaitInput(state.con);
  // Any other key leaves KeyCode as it was.
  if (key.ascii == 0 && key.scan == kScanF1) state.con.KeyCode = kit::kKeyF1;
  if (key.ascii == 0 && key.scan == kScanF10) state.con.KeyCode = kit::kKeyF10;
}

void AlertBox(ToolboxState& state, std::string_view text, int row, int col) {
  const kit::ShownAlert shown = kit::ShowAlert(state.con, text, row, col, kToolboxRedBoxes);
  // The answer is only left in Reply, for the caller.
  GetChoice(state, "YN\r");
  kit::CloseAlert(state.con, shown);
}

void InUseAlert(ToolboxState& state, int row) {
  kit::WarningTone(state.con);
  AlertBox(state, " " + std::string(data::kListInUseMessage) + " ", row, 0);
}

namespace {

void UnreadableAlert(ToolboxState& state, int row) {
  kit::WarningTone(state.con);
  AlertBox(state, data::kUnreadableListMessage, row, 0);
}

}  // namespace

bool RefusedAsUnreadable(ToolboxState& state, std::string_view name, int row) {
  host::Handle handle = -1;
  // A successful open is closed at once. Only statuses other than success, file-not-found or
  // path-not-found mean the name is there but cannot be read, so a missing name returns false and
  // is left to the job.
  const int status = state.dos.OpenFile(name, 0, 0, handle);
  if (status == 0) state.dos.CloseFile(handle);
  if (status == 0 || status == host::kDosFileNotFound || status == host::kDosPathNotFound) return false;
  UnreadableAlert(state, row);
  return true;
}

NamedList LockNamedList(ToolboxState& state, std::string_view name, data::ListLock& lock, int row) {
  // On kLocked the lock stays held in `lock`, for the caller to release.
  const int status = lock.Lock(name);
  if (status == 0) return NamedList::kLocked;
  if (status == host::kDosFileNotFound || status == host::kDosPathNotFound) return NamedList::kMissing;
  // A lock violation is reported as in use, and any other failure as unreadable.
  if (status == host::kDosLockViolation) {
    InUseAlert(state, row);
  } else {
    UnreadableAlert(state, row);
  }
  return NamedList::kRefused;
}

void EditField(ToolboxState& state, std::string& text, int width, int row, int col, uint8_t classes,
               uint8_t attr) {
  // The toolbox's editor: free places shown as "-", keys typed ahead kept
  // for the next prompt, no enhanced-only keys, and its own cursor shapes.
  // The console's settings are put back so the shared picker is unchanged.
  kit::Console& con = state.con;
  // All five settings are saved before they are changed and put back after the kit editor returns,
  // so the picker sees them unchanged.
  const char fill = con.fill_char;
  const bool flushes = con.editor_flushes_keys;
  const bool enhanced = con.editor_enhanced_keys;
  const kit::Console::CursorShape insert = con.insert_shape;
  const kit::Console::CursorShape overwrite = con.overwrite_shape;
  con.fill_char = '-';
  con.editor_flushes_keys = false;
  con.editor_enhanced_keys = false;
  con.insert_shape = kToolboxInsertShape;
  con.overwrite_shape = kToolboxOverwriteShape;
  // The false is the kit editor's mustFill flag, so an empty field may end.
  kit::EditField(con, text, width, row, col, classes, false, attr);
  con.fill_char = fill;
  con.editor_flushes_keys = flushes;
  con.editor_enhanced_keys = enhanced;
  con.insert_shape = insert;
  con.overwrite_shape = overwrite;
}

void SelectInputFile(ToolboxState& state, std::string& name) {
  name.clear();
  const files::PickResult result =
      files::PickFile(state.con, state.dos, "*.LST", 0, "Select INPUT File Or ESC to exit");
  // With nothing picked, `name` stays empty.
  if (result.count == 0) return;
  name = result.name;
  for (char& c : name) c = Upper(static_cast<uint8_t>(c));
}

std::string SignedText(long long value) {
  // 5 becomes " 5" and -5 becomes "-5", so counts line up in the same width.
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

void SparseBeep::Sound(ToolboxState& state) {
  constexpr int64_t kGapMs = 1000;
  // Without a clock, now is always 0, so after the first tone every call falls inside the gap and
  // stays silent.
  const int64_t now = state.con.pc.time != nullptr ? state.con.pc.time->MonotonicMs() : 0;
  // The first call always sounds, because sounded_ starts false.
  if (sounded_ && now - last_ms_ < kGapMs) return;
  kit::ErrorBeep(state.con);
  sounded_ = true;
  last_ms_ = now;
}

}  // namespace zant::toolbox

/*
 * Runs a modal file chooser on the console. It builds the sorted list of matches into a slot store
 * and saves the screen area under the window. It then draws a framed box with a shadow and loops
 * on keys, each moving a PickView, redrawing the rows after every key. Enter returns the name on
 * the bar's line and Esc returns an empty result. Both restore the saved area and the cursor's
 * visibility; an empty list returns before anything is drawn.
 */
#include "files/picker/pick_file.h"

#include <string>
#include <vector>

#include "files/picker/pick_list.h"
#include "files/picker/pick_view.h"

namespace zant::files {

namespace {

// Screen area under the window and its shadow, saved and restored.
constexpr int kSavedTop = 5, kSavedLeft = 19, kSavedBottom = 17, kSavedRight = 58;
// The frame and the list inside it.
constexpr int kFrameTop = 5, kFrameLeft = 21, kFrameBottom = 16, kFrameRight = 58;
// The list starts one row below and one column right of the frame's corner.
constexpr int kListTop = 6, kListLeft = 22;
// One blank on each side of a line gives 36, exactly the frame's inner width (58 - 21 - 1).
constexpr int kListWidth = kPickLineLength + 2;
// A 33-char title plus its two brackets is 35 cells, which fits the 36 inside the frame.
constexpr size_t kMaxTitleLength = 33;
constexpr uint8_t kShadowAttr = 8;
constexpr uint8_t kDefaultNormalAttr = 47;
constexpr uint8_t kDefaultHighlightAttr = 120;

constexpr uint8_t kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kCtrlX = 24;
constexpr uint8_t kEnter = 13, kEsc = 27;
constexpr uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81;

void DrawFrame(kit::Console& con, std::string_view title, uint8_t attr) {
  // The inner width is 36 columns between the two side bars.
  const int inner = kFrameRight - kFrameLeft - 1;
  std::string top = "\xC9" + std::string(static_cast<size_t>(inner), '\xCD') + "\xBB";
  kit::VideoWrite(con, top, kFrameTop, kFrameLeft, attr);
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
    kit::VideoWrite(con, "\xBA", row, kFrameLeft, attr);
    kit::VideoWrite(con, "\xBA", row, kFrameRight, attr);
  }
  std::string bottom = "\xC8" + std::string(static_cast<size_t>(inner), '\xCD') + "\xBC";
  kit::VideoWrite(con, bottom, kFrameBottom, kFrameLeft, attr);
  // A longer title is left out, not cut.
  if (!title.empty() && title.size() <= kMaxTitleLength) {
    kit::VideoWrite(con, "[" + std::string(title) + "]", kFrameTop, kFrameLeft + 1, attr);
  }
  // The shadow darkens what is already on the screen.
  kit::FillAttr(con, kFrameTop + 1, kSavedLeft, kFrameBottom, kFrameLeft - 1, kShadowAttr);
  // Row 17, below the frame, from column 19 to 56. Together with the frame this is why the saved
  // area spans rows 5-17 and columns 19-58.
  kit::FillAttr(con, kSavedBottom, kSavedLeft, kSavedBottom, kFrameRight - 2, kShadowAttr);
}

void DrawRows(kit::Console& con, const kit::SlotStore& lines, const PickView& view, uint8_t normal,
              uint8_t highlight) {
  std::string line;
  // Screen rows k = 1..10 show list lines TopIndex..TopIndex+9, 1-based like the slot store.
  for (size_t k = 1; k <= static_cast<size_t>(kPickRows); ++k) {
    const size_t index = view.TopIndex + k - 1;
    std::string shown(static_cast<size_t>(kListWidth), ' ');
    // Rows past the last line are drawn as blanks, so a short list still clears the box.
    if (index <= view.LineCount) {
      lines.CopyFromFar(index, line);
      // The text starts at column 1, leaving a blank margin at the left.
      shown.replace(1, line.size(), line);
    }
    kit::VideoWrite(con, shown, kListTop + static_cast<int>(k) - 1, kListLeft, k == view.BarRow ? highlight : normal);
  }
}

// An ascii of 0 or 0xE0 marks an extended key, which is told apart by its scan code.
bool IsExtended(const host::Key& key) { return key.ascii == 0 || key.ascii == 0xE0; }

}  // namespace

PickResult PickFile(kit::Console& con, host::Dos& dos, std::string_view patterns, int attribute,
                    std::string_view title, uint8_t normal_attr, uint8_t highlight_attr, uint8_t frame_attr) {
  // 0 selects the built-in default for each attribute.
  if (normal_attr == 0) normal_attr = kDefaultNormalAttr;
  if (highlight_attr == 0) highlight_attr = kDefaultHighlightAttr;

  kit::SlotStore lines(kPickLineLength);
  PickView view = FirstPage(BuildPickList(dos, patterns, attribute, lines));
  // Nothing matched: count 0 is returned before the screen is touched, so there is nothing to
  // restore.
  if (view.LineCount == 0) return {};

  const std::vector<host::Cell> saved = kit::SaveRegion(con, kSavedTop, kSavedLeft, kSavedBottom, kSavedRight);
  // The cursor's visibility is read before it is hidden, so it can be put back as it was.
  const bool cursor_was_visible = con.pc.video.cursor.visible;
  DrawFrame(con, title, frame_attr);
  kit::ShowCursor(con, false);
  DrawRows(con, lines, view, normal_attr, highlight_attr);

  PickResult result;
  bool after_ctrl_p = false;
  for (bool done = false; !done;) {
    const host::Key key = kit::WaitInput(con);
    // The prefix applies only to the very next key. Any key after Ctrl-P other than Ctrl-Q or
    // Ctrl-D is dropped.
    const bool prefixed = after_ctrl_p;
    after_ctrl_p = false;
    if (prefixed) {
      if (key.ascii == kCtrlQ) GoHome(view);
      if (key.ascii == kCtrlD) GoEnd(view);
    } else if (IsExtended(key)) {
      switch (key.scan) {
        case kScanUp: MoveUp(view); break;
        case kScanDown: MoveDown(view); break;
        case kScanPgUp: PageUp(view); break;
        case kScanPgDn: PageDown(view); break;
        case kScanHome: GoHome(view); break;
        case kScanEnd: GoEnd(view); break;
        default: break;  // F1 and F10 too: the picker is left with Enter or Esc only
      }
    } else {
      switch (key.ascii) {
        case kCtrlE: MoveUp(view); break;
        case kCtrlX: MoveDown(view); break;
        case kCtrlR: PageUp(view); break;
        case kCtrlC: PageDown(view); break;
        case kCtrlP: after_ctrl_p = true; break;
        case kEnter: {
          std::string line;
          // PickedName rebuilds the name from the first 14 columns of the chosen line.
          lines.CopyFromFar(view.ChosenLine(), line);
          result = {1, PickedName(line)};
          done = true;
          break;
        }
        case kEsc: done = true; break;
        default: break;
      }
    }
    // The rows are redrawn after every key, handled or not, until the loop ends.
    if (!done) DrawRows(con, lines, view, normal_attr, highlight_attr);
  }

  // The restore runs on both Enter and Esc.
  kit::RestoreRegion(con, saved, kSavedTop, kSavedLeft, kSavedBottom, kSavedRight);
  kit::ShowCursor(con, cursor_was_visible);
  return result;
}

}  // namespace zant::files

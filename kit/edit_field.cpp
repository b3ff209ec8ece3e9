// The one-line field editor with its WordStar keys.
#include <algorithm>
#include <string>

#include "kit/console.h"

namespace zant::kit {
namespace {

// Control characters as the keyboard gives them.
enum : uint8_t {
  kCtrlA = 1, kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kCtrlG = 7, kBackspace = 8,
  kEnter = 13, kCtrlQ = 17, kCtrlR = 18, kCtrlS = 19, kCtrlV = 22, kCtrlX = 24, kCtrlY = 25,
  kEsc = 27, kCtrlBackspace = 127,
};

// Scan codes of the extended keys that edit instead of ending the field.
enum : uint8_t {
  kScanHome = 71, kScanLeft = 75, kScanRight = 77, kScanEnd = 79, kScanIns = 82, kScanDel = 83,
  kScanCtrlLeft = 115, kScanCtrlRight = 116, kScanCtrlEnd = 117,
};

// F11 and everything after it exist only for the enhanced keyboard service.
constexpr uint8_t kFirstEnhancedOnlyScan = 133;

// Letters, digits and blank are tested before the general printable range, so each character falls
// into exactly one class; control characters 0-31 and 127 are in none.
bool InClasses(uint8_t c, uint8_t classes) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return classes & kClassLetters;
  if (c >= '0' && c <= '9') return classes & kClassDigits;
  if (c == ' ') return classes & kClassBlank;
  if (c >= 33 && c <= 126) return classes & kClassPunct;
  if (c >= 128) return classes & kClassHigh;
  return false;
}

class FieldEditor {
 public:
  // A negative width counts as 0. Text longer than the width is cut, the buffer is padded with
  // blanks to the full width, and the cursor starts after the kept text.
  FieldEditor(Console& con, std::string_view text, int width, int row, int col, uint8_t classes, bool must_fill,
              uint8_t attr)
      : con_(con),
        width_(std::max(width, 0)),
        row_(row),
        col_(col),
        classes_(classes),
        must_fill_(must_fill),
        attr_(attr) {
    buffer_ = std::string(text.substr(0, static_cast<size_t>(width_)));
    buffer_.resize(static_cast<size_t>(width_), ' ');
    length_ = std::min(static_cast<int>(text.size()), width_);
    index_ = length_;
  }

  // Runs the edit; returns the ending KeyCode.
  int Run() {
    SetCursor(con_, row_, col_);
    // Only visibility and shape are put back after editing; the cursor's position stays where the
    // editor left it.
    const host::Cursor before = con_.pc.video.cursor;
    Draw();
    FollowInsertState();
    int code = 0;
    while (!Ended(code)) continue;
    con_.pc.video.cursor.visible = before.visible;
    con_.pc.video.cursor.first_line = before.first_line;
    con_.pc.video.cursor.last_line = before.last_line;
    return code;
  }

  std::string Text() const { return buffer_.substr(0, static_cast<size_t>(length_)); }
  int Length() const { return length_; }

 private:
  // Reads and handles one key; true when it ended the field.
  bool Ended(int& code) {
    host::Key key = ReadKey();
    bool ctrl_q = false;
    // Ctrl-Q is a prefix: the key after it is read at once and handled as the second key of a
    // pair.
    if (key.ascii == kCtrlQ) {
      ctrl_q = true;
      key = ReadKey();
    }
    const int ending = Handle(key, ctrl_q);
    if (ending == 0) {
      Draw();
      return false;
    }
    // With must_fill, every ending key, Esc included, is refused until the text fills the width.
    if (must_fill_ && length_ < width_) {
      Refuse();
      return false;
    }
    code = ending;
    return true;
  }

  host::Key ReadKey() {
    for (;;) {
      const host::Key key = WaitInput(con_);
      // With the enhanced service off, keys with no ASCII and a scan of 133 or more are dropped
      // and the wait goes on.
      if (con_.editor_enhanced_keys || key.ascii != 0 || key.scan < kFirstEnhancedOnlyScan) return key;
    }
  }

  // 0 when editing goes on, else the KeyCode that ends the field.
  int Handle(host::Key key, bool ctrl_q) {
    if (key.ascii == 0) return HandleExtended(key.scan);
    const uint8_t c = key.ascii;
    // Unknown second keys of a Ctrl-Q pair fall through and act as if typed alone.
    if (ctrl_q) {
      switch (c) {
        case 'S': case 's': case kCtrlS: index_ = 0; return 0;
        case 'D': case 'd': case kCtrlD: index_ = length_; return 0;
        case 'Y': case 'y': case kCtrlY: ClearToEnd(); return 0;
        default: break;
      }
    }
    switch (c) {
      case kEnter: return kKeyEnter;
      case kEsc: return kKeyEsc;
      // These control keys end the field with the KeyCodes of the arrow and page keys, so callers
      // see one code for both.
      case kCtrlE: return kKeyUp;
      case kCtrlX: return kKeyDown;
      case kCtrlR: return kKeyPgUp;
      case kCtrlC: return kKeyPgDn;
      case kCtrlS: MoveLeft(); return 0;
      case kCtrlD: MoveRight(); return 0;
      case kCtrlA: WordLeft(); return 0;
      case kCtrlF: WordRight(); return 0;
      case kCtrlG: Delete(); return 0;
      case kBackspace: case kCtrlBackspace: Backspace(); return 0;
      case kCtrlV:
        con_.pc.insert_on = !con_.pc.insert_on;
        FollowInsertState();
        return 0;
      default: break;
    }
    // Any other control character is refused; printable and high bytes go on to Type.
    if (c < 32) {
      Refuse();
      return 0;
    }
    Type(c);
    return 0;
  }

  int HandleExtended(uint8_t scan) {
    switch (scan) {
      case kScanLeft: MoveLeft(); return 0;
      case kScanRight: MoveRight(); return 0;
      case kScanHome: index_ = 0; return 0;
      case kScanEnd: index_ = length_; return 0;
      case kScanCtrlLeft: WordLeft(); return 0;
      case kScanCtrlRight: WordRight(); return 0;
      case kScanDel: Delete(); return 0;
      case kScanCtrlEnd: ClearToEnd(); return 0;
      // WaitInput has already flipped insert_on when Ins was read, so only the cursor shape needs
      // to follow.
      case kScanIns: FollowInsertState(); return 0;  // the key wait has switched the flag
      default: break;
    }
    // Scan 0 with ASCII 0 never ends the field; other unhandled scans end it as minus the scan
    // code only when extended_ends is set.
    if (!con_.extended_ends || scan == 0) {
      Refuse();
      return 0;
    }
    return -static_cast<int>(scan);
  }

  void Type(uint8_t c) {
    // Typing at the last position rings the end tone instead of writing.
    if (index_ >= width_) {
      if (con_.end_tone) Bell();
      return;
    }
    // Classes 0 ignore typed characters silently, without the refusal bell.
    if (classes_ == 0) return;
    if (!InClasses(c, classes_)) {
      Refuse();
      return;
    }
    // Inserting into a full field drops the key. Otherwise the tail moves right one place, e.g.
    // "ac" with the cursor at 1 and 'b' typed becomes "abc".
    if (con_.pc.insert_on) {
      if (length_ == width_) return;
      std::copy_backward(buffer_.begin() + index_, buffer_.begin() + length_, buffer_.begin() + length_ + 1);
      ++length_;
    } else if (index_ == length_) {
      ++length_;
    }
    buffer_[static_cast<size_t>(index_)] = static_cast<char>(c);
    ++index_;
  }

  void MoveLeft() { index_ = std::max(index_ - 1, 0); }
  void MoveRight() { index_ = std::min(index_ + 1, length_); }

  void Delete() {
    if (index_ >= length_) return;
    // The tail moves left over the deleted character and the freed last place is blanked, keeping
    // the buffer's padding blank.
    std::copy(buffer_.begin() + index_ + 1, buffer_.begin() + length_, buffer_.begin() + index_);
    buffer_[static_cast<size_t>(length_ - 1)] = ' ';
    --length_;
  }

  void Backspace() {
    if (index_ == 0) {
      Refuse();
      return;
    }
    --index_;
    Delete();
  }

  void ClearToEnd() {
    std::fill(buffer_.begin() + index_, buffer_.begin() + length_, ' ');
    length_ = index_;
  }

  // Caller must pass at >= 1, since the character before is read.
  bool WordStart(int at) const { return buffer_[static_cast<size_t>(at)] != ' ' && buffer_[static_cast<size_t>(at - 1)] == ' '; }

  // Lands on the first letter of the word before the cursor, or of the word
  // the cursor is in. The first step is taken before looking, so a cursor
  // already at the start of a word goes on to the word before it.
  void WordLeft() {
    if (index_ == 0) return;
    --index_;
    while (index_ > 0) {
      --index_;
      if (buffer_[static_cast<size_t>(index_)] == ' ' && buffer_[static_cast<size_t>(index_ + 1)] != ' ') {
        ++index_;
        return;
      }
    }
  }

  // Steps right at least once, then stops at the next word's first character or at the end of the
  // text.
  void WordRight() {
    if (index_ >= length_) return;
    do {
      ++index_;
    } while (index_ < length_ && !WordStart(index_));
  }

  void FollowInsertState() {
    const Console::CursorShape& shape = con_.pc.insert_on ? con_.insert_shape : con_.overwrite_shape;
    SetCursorShape(con_, shape.first_line, shape.last_line);
  }

  void Draw() {
    // Drawn at every key: one allocation for the text and its fill.
    std::string shown;
    shown.reserve(static_cast<size_t>(width_));
    shown.assign(buffer_, 0, static_cast<size_t>(length_));
    shown.append(static_cast<size_t>(width_ - length_), con_.fill_char);
    VideoWrite(con_, shown, row_, col_, attr_);
    // The cursor is clamped to the last screen column when the field reaches the screen edge.
    SetCursor(con_, row_, std::min(col_ + index_, host::kCols));
  }

  void Refuse() {
    if (con_.refuse_tone) Bell();
  }

  void Bell() {
    if (con_.pc.display) con_.pc.display->Bell();
  }

  Console& con_;
  int width_;
  int row_;
  int col_;
  uint8_t classes_;
  bool must_fill_;
  uint8_t attr_;
  std::string buffer_;
  int length_ = 0;
  int index_ = 0;
};

}  // namespace

// On return, width holds the length of the edited text and KeyCode the ending key.
void EditField(Console& con, std::string& text, int& width, int row, int col, uint8_t classes, bool must_fill,
               uint8_t attr) {
  FieldEditor editor(con, text, width, row, col, classes, must_fill, attr);
  con.KeyCode = editor.Run();
  text = editor.Text();
  width = editor.Length();
  if (con.editor_flushes_keys) FlushKeys(con);
}

}  // namespace zant::kit

/*
 * Turns what the terminal layer read into the BIOS (ascii, scan) pairs of the PC keyboard.
 * DecodeKey sends each input by its kind to one of four decoders: printable ASCII gets the scan of
 * its US key from the row table, other code points go through CP437 with scan 0, and cursor,
 * function and Alt keys are extended keys with ascii 0. KeyDecoder adds one held character in
 * front of DecodeKey, so that a letter and a combining accent after it become one key. The caller
 * must call Flush once input pauses, or the held letter never goes out.
 */
#include "host/terminal/key_decoder.h"

#include <string_view>

#include "host/compose.h"
#include "host/cp437.h"

namespace zant::host::terminal {
namespace {

// Scan codes of the BIOS.
constexpr uint8_t kScanEsc = 1;
constexpr uint8_t kScanBackspace = 14;
constexpr uint8_t kScanTab = 15;
constexpr uint8_t kScanEnter = 28;
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF11 = 133;
constexpr uint8_t kScanShiftF1 = 84;
constexpr uint8_t kScanCtrlF1 = 94;
constexpr uint8_t kScanAltF1 = 104;
constexpr uint8_t kScanAlt1 = 120;
constexpr uint8_t kScanCtrl2 = 3;  // Ctrl-@ gives 0 with this scan

// Each row of the US keyboard: the unshifted and shifted characters of the
// keys in order, starting at the given scan code.
struct KeyRow {
  // plain[i] and shifted[i] share scan first_scan + i, so both strings of a row must be the same
  // length. For example, 'W' is index 1 of the row starting at 16, which gives scan 17.
  uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;
};
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};
constexpr uint8_t kScanSpace = 57;

// Ascii 0 marks an extended key, which only its scan names.
Key Extended(uint8_t scan) { return Key{0, scan}; }

std::optional<Key> DecodeChar(char32_t c) {
  switch (c) {
    case 0: return Extended(kScanCtrl2);
    case 8:
    // DEL is delivered as Backspace with ascii 8, the same as Ctrl-H.
    case 0x7F: return Key{8, kScanBackspace};
    case 9: return Key{9, kScanTab};
    case 13: return Key{13, kScanEnter};
    case 27: return Key{27, kScanEsc};
    default: break;
  }
  // Other control codes, such as Ctrl-letters, keep their code with scan 0.
  if (c < 0x20) return Key{static_cast<uint8_t>(c), 0};
  if (c < 0x7F) return Key{static_cast<uint8_t>(c), ScanOfAscii(c)};
  const std::optional<uint8_t> byte = UnicodeToCp437(c);
  // A CP437 byte below 0x20 or equal to 0x7F would read as a control code, so the character is
  // refused.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return Key{*byte, 0};
}

std::optional<Key> DecodeAlt(char32_t c) {
  // Upper case folds to lower so that Alt-A and Alt-a give the same scan.
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (c >= 'a' && c <= 'z') return Extended(ScanOfAscii(c));
  // For example, '3' gives 120 + 2 = 122, and '0' below gives 129.
  if (c >= '1' && c <= '9') return Extended(static_cast<uint8_t>(kScanAlt1 + (c - '1')));
  if (c == '0') return Extended(kScanAlt1 + 9);
  return std::nullopt;
}

std::optional<Key> DecodeFunction(int n) {
  // xterm numbers Shift-F1 as F13, Ctrl-F1 as F25 and Alt-F1 as F49.
  if (n >= 1 && n <= 10) return Extended(static_cast<uint8_t>(kScanF1 + n - 1));
  if (n == 11 || n == 12) return Extended(static_cast<uint8_t>(kScanF11 + n - 11));
  // For example, 13 gives 84, 25 gives 94 and 49 gives 104; 23-24, 35-48 and anything above 58
  // give nothing.
  if (n >= 13 && n <= 22) return Extended(static_cast<uint8_t>(kScanShiftF1 + n - 13));
  if (n >= 25 && n <= 34) return Extended(static_cast<uint8_t>(kScanCtrlF1 + n - 25));
  if (n >= 49 && n <= 58) return Extended(static_cast<uint8_t>(kScanAltF1 + n - 49));
  return std::nullopt;
}

Key DecodeNamed(NamedKey k) {
  switch (k) {
    case NamedKey::kHome: return Extended(71);
    case NamedKey::kUp: return Extended(72);
    case NamedKey::kPageUp: return Extended(73);
    case NamedKey::kLeft: return Extended(75);
    case NamedKey::kRight: return Extended(77);
    case NamedKey::kEnd: return Extended(79);
    case NamedKey::kDown: return Extended(80);
    case NamedKey::kPageDown: return Extended(81);
    case NamedKey::kInsert: return Extended(82);
    case NamedKey::kDelete: return Extended(83);
    case NamedKey::kCtrlLeft: return Extended(115);
    case NamedKey::kCtrlRight: return Extended(116);
    case NamedKey::kCtrlEnd: return Extended(117);
    case NamedKey::kCtrlPageDown: return Extended(118);
    case NamedKey::kCtrlHome: return Extended(119);
    case NamedKey::kCtrlPageUp: return Extended(132);
    case NamedKey::kCtrlUp: return Extended(141);
    case NamedKey::kCtrlDown: return Extended(145);
    case NamedKey::kCtrlInsert: return Extended(146);
    case NamedKey::kCtrlDelete: return Extended(147);
    case NamedKey::kBackspace: return Key{8, kScanBackspace};
    case NamedKey::kBackTab: return Extended(kScanTab);
    case NamedKey::kEnter: return Key{13, kScanEnter};
  }
  // Reached only for a value outside the enum; it gives a default Key.
  return Key{};
}

}  // namespace

uint8_t ScanOfAscii(char32_t c) {
  // Space is in no row, so it is checked first.
  if (c == ' ') return kScanSpace;
  for (const KeyRow& row : kRows) {
    for (size_t i = 0; i < row.plain.size(); ++i) {
      if (static_cast<char32_t>(row.plain[i]) == c || static_cast<char32_t>(row.shifted[i]) == c) {
        return static_cast<uint8_t>(row.first_scan + i);
      }
    }
  }
  // 0 covers anything not found in the rows.
  return 0;
}

std::optional<Key> DecodeKey(const TermInput& input) {
  switch (input.kind) {
    case TermInput::Kind::kChar: return DecodeChar(input.ch);
    case TermInput::Kind::kAltChar: return DecodeAlt(input.ch);
    case TermInput::Kind::kNamed: return DecodeNamed(input.named);
    case TermInput::Kind::kFunction: return DecodeFunction(input.function);
  }
  return std::nullopt;
}

void KeyDecoder::Feed(const TermInput& input, std::vector<std::optional<Key>>& out) {
  const bool is_char = input.kind == TermInput::Kind::kChar;
  // Only a plain character can join the held letter; any other kind flushes it first.
  if (is_char && IsCombiningMark(input.ch) && held_) {
    const std::optional<char32_t> composed = Compose(*held_, input.ch);
    // The result is kept only if it still has a key. Otherwise the held letter goes out unchanged
    // and the mark is decoded on its own.
    if (composed && DecodeChar(*composed)) {
      // The composed character stays held, so a further mark can compose onto it.
      held_ = composed;
      return;
    }
  }
  // The held letter goes out before the new input, which keeps keys in typing order.
  Flush(out);
  if (is_char && TakesAccents(input.ch)) {
    held_ = input.ch;
    return;
  }
  // A refused input still pushes an empty optional, so one slot stands for it.
  out.push_back(DecodeKey(input));
}

void KeyDecoder::Flush(std::vector<std::optional<Key>>& out) {
  if (!held_) return;
  out.push_back(DecodeChar(*held_));
  held_.reset();
}

}  // namespace zant::host::terminal

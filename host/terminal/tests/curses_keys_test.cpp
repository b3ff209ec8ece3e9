// The static part of the curses key table needs no terminal: the KEY_ codes
// are constants of the library.
#include "host/terminal/curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace zant::host::terminal {
namespace {

// Runs the code through the table and then DecodeKey, so each case checks the final BIOS pair;
// nothing when the table has no entry.
std::optional<Key> Through(const CursesKeys& keys, int code) {
  const std::optional<TermInput> input = keys.Lookup(code);
  if (!input) return std::nullopt;
  return DecodeKey(*input);
}

TEST(CursesKeysTest, StandardCodesGiveBiosPairs) {
  const CursesKeys keys;
  // Cursor and function keys give ascii 0 and only a scan code.
  struct Case { int code; uint8_t ascii; uint8_t scan; };
  // Keypad and shifted codes share their plain key's pair: KEY_A1 gives Home's 71, KEY_C3 PgDn's
  // 81, KEY_SLEFT Left's 75, and KEY_SDC Delete's 83.
  const Case cases[] = {
      {KEY_F(1), 0, 59},  {KEY_F(10), 0, 68},  {KEY_F(13), 0, 84}, {KEY_UP, 0, 72},
      {KEY_DOWN, 0, 80},  {KEY_LEFT, 0, 75},   {KEY_RIGHT, 0, 77}, {KEY_HOME, 0, 71},
      {KEY_END, 0, 79},   {KEY_PPAGE, 0, 73},  {KEY_NPAGE, 0, 81}, {KEY_IC, 0, 82},
      {KEY_DC, 0, 83},    {KEY_BTAB, 0, 15},   {KEY_BACKSPACE, 8, 14}, {KEY_ENTER, 13, 28},
      {KEY_A1, 0, 71},    {KEY_C3, 0, 81},     {KEY_SLEFT, 0, 75}, {KEY_SDC, 0, 83},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = Through(keys, c.code);
    ASSERT_TRUE(key.has_value()) << "code " << c.code;
    EXPECT_EQ(*key, (Key{c.ascii, c.scan})) << "code " << c.code;
  }
}

TEST(CursesKeysTest, CodesWithoutAPcKeyGiveNothing) {
  const CursesKeys keys;
  // KEY_MAX + 1 is past every library code, so a code outside the table is checked too.
  for (int code : {KEY_RESIZE, KEY_MOUSE, KEY_B2, KEY_F(0), KEY_MAX + 1}) {
    EXPECT_FALSE(Through(keys, code).has_value()) << "code " << code;
  }
}

}  // namespace
}  // namespace zant::host::terminal

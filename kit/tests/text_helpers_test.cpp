/*
 * Tests the string helpers. RemoveChars and TrimBlanks move the kept characters to the front of a
 * string without resizing it and return the kept length. SlotStore keeps fixed-size records
 * addressed from slot 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/console.h"

namespace zant::kit {
namespace {

TEST(RemoveChars, TelephoneDigitsMoveToFront) {
  std::string text = "(212) 555-0100";
  // Ten digits are kept out of fourteen characters; positions 10 to 13 keep "0100" from the old
  // text.
  const int count = RemoveChars(text, "()/\\-. ");
  EXPECT_EQ(count, 10);
  EXPECT_EQ(text.substr(0, 10), "2125550100");
  EXPECT_EQ(text.substr(10), "0100") << "the rest keeps its old characters";
  EXPECT_EQ(text.size(), 14u);
}

TEST(RemoveChars, DateSeparators) {
  std::string text = "03/21/95";
  EXPECT_EQ(RemoveChars(text, "/-. "), 6);
  EXPECT_EQ(text.substr(0, 6), "032195");
}

TEST(RemoveChars, EmptyTextOrSetMovesNothing) {
  std::string text = "a-b";
  // An empty set keeps every character and returns the full length 3. A string made only of
  // removed characters returns 0.
  EXPECT_EQ(RemoveChars(text, ""), 3);
  EXPECT_EQ(text, "a-b");
  std::string empty;
  EXPECT_EQ(RemoveChars(empty, "-"), 0);
  std::string all = "---";
  EXPECT_EQ(RemoveChars(all, "-"), 0);
}

// Flag bit 1 trims the front and bit 2 the end. Tab and 0x1F count as blanks at the ends, control
// characters inside stay, and 0x7F is not trimmed.
TEST(TrimBlanks, FlagsChooseTheEnds) {
  const struct {
    const char* text;
    int flags;
    int length;
    const char* front;
  } cases[] = {
      {"  AB\t", 3, 2, "AB"}, {"  AB\t", 2, 4, "  AB"}, {"  AB\t", 1, 3, "AB\t"}, {"  AB\t", 0, 5, "  AB\t"},
      {"    ", 3, 0, ""},     {"    ", 2, 0, ""},      {"    ", 1, 0, ""},      {"", 3, 0, ""},
      {"A\x01 B\x1F", 3, 4, "A\x01 B"}, {"\x7F" "A", 3, 2, "\x7F" "A"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const size_t size = text.size();
    const int length = TrimBlanks(text, c.flags);
    EXPECT_EQ(length, c.length) << "'" << c.text << "' flags " << c.flags;
    EXPECT_EQ(text.substr(0, static_cast<size_t>(length)), c.front) << "'" << c.text << "' flags " << c.flags;
    EXPECT_EQ(text.size(), size);
  }
}

TEST(SlotStore, RoundTripsSlots) {
  // Each record is 12 characters. Slots are written and read whole, in any order, and rewriting
  // slot 1 leaves slot 3 alone.
  SlotStore store(12);
  store.CopyToFar(1, "ADDRESS.LST ");
  store.CopyToFar(3, "ZANT.OVL    ");
  std::string text;
  store.CopyFromFar(3, text);
  EXPECT_EQ(text, "ZANT.OVL    ");
  store.CopyFromFar(1, text);
  EXPECT_EQ(text, "ADDRESS.LST ");
  store.CopyToFar(1, "B.LST       ");
  store.CopyFromFar(1, text);
  EXPECT_EQ(text, "B.LST       ");
  store.CopyFromFar(3, text);
  EXPECT_EQ(text, "ZANT.OVL    ") << "neighbouring slots untouched";
}

TEST(SlotStore, ManySlotsBeyondSixtyFourK) {
  // 6000 thirteen-character records take 78000 bytes, more than 65536.
  SlotStore store(13);
  for (size_t i = 1; i <= 6000; ++i) store.CopyToFar(i, std::to_string(100000 + i) + "       ");
  std::string text;
  store.CopyFromFar(5999, text);
  EXPECT_EQ(text, "105999       ");
}

TEST(SlotStore, SlotZeroIsNotASlot) {
  SlotStore store(4);
  store.CopyToFar(1, "ABCD");
  // A write to slot 0 is ignored and must not spill into slot 1.
  store.CopyToFar(0, "WXYZ");
  std::string text;
  store.CopyFromFar(1, text);
  EXPECT_EQ(text, "ABCD");
}

}  // namespace
}  // namespace zant::kit

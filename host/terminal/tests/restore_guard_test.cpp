/*
 * Checks that StripPadding removes terminfo padding delays written as $<...> and keeps every other
 * byte, including an unterminated $<.
 */
#include "host/terminal/restore_guard.h"

#include <gtest/gtest.h>

namespace zant::host::terminal {
namespace {

TEST(StripPaddingTest, CutsDelaysAndKeepsTheRest) {
  EXPECT_EQ(StripPadding("\033[?1049l"), "\033[?1049l");
  EXPECT_EQ(StripPadding("\033[m$<2>\033[?25h"), "\033[m\033[?25h");
  EXPECT_EQ(StripPadding("$<5*/>x"), "x");
  EXPECT_EQ(StripPadding("cost $<"), "cost $<");
  EXPECT_EQ(StripPadding(""), "");
}

}  // namespace
}  // namespace zant::host::terminal

// A terminal screen as an HTML picture: every cell in its colours, the
// blank ones too, in the PC palette the programs set. The on-screen clock
// is marked (class "clock"), so two pictures of the same steps taken at
// different times compare equal once the clock is left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/terminal/tmux_session.h"

namespace zant::docs {

using Screen = std::vector<std::vector<tests::StyledCell>>;

// Bytes as base64, for a picture kept in the page.
std::string Base64(const std::string& bytes);

// Text with the characters HTML gives a meaning (<, >, &) written as entities.
std::string Escaped(const std::string& text);

// The lines of a <pre> for the screen, one per row, each cell's glyph in a
// span of its colours (runs of one style share a span).
std::string ScreenHtml(const Screen& screen);

// The page with the text of every clock cell taken out, and the data of
// every picture kept in it (a PDF's page as the rasteriser of the day drew
// it, which another version of it draws a few pixels apart).
std::string Comparable(const std::string& html);

// Where two pages differ once made comparable: the first line that differs,
// shown from both; nothing when they agree.
std::optional<std::string> FirstDifference(const std::string& expected, const std::string& actual);

}  // namespace zant::docs

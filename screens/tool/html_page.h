// A picture of one screen as an HTML page: coloured cells in a monospace
// grid with the CP437 glyphs, for reviewing designs without the program.
#pragma once

#include <string>

#include "screens/screen_source.h"

namespace zant::screens {

std::string ScreenTable(const ScreenSource& source);
std::string HtmlPage(const std::string& title, const std::string& body);

}  // namespace zant::screens

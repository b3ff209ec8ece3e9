/*
 * Reads and edits the user's sheet settings, and decides which sheet and offset to use.
 * ParseSettings reads the text line by line and acts on the first word of each. It keeps every bad
 * line as a numbered problem rather than stopping. WithOffset rewrites one sheet's offset and
 * keeps all other lines, while AllSheets, ChooseSheet and OffsetOf combine the parsed Settings
 * with the catalogue. Sheet and offset names are compared without regard to case through Lower.
 */
#include "sheets/settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zant::sheets {
namespace {

// Lower-cases byte by byte; every comparison of sheet names goes through it.
std::string Lower(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// from_chars takes no leading '+', so it is dropped first. The whole word must be consumed, so
// "1.5mm" and "" are refused.
bool ParseNumber(std::string_view word, double& value) {
  if (word.empty()) return false;
  if (word.front() == '+') word.remove_prefix(1);
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

bool InRange(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestOffsetMm; }

// Digits only, with no sign or point: "12" passes, while "-1" and "1.5" do not.
bool WholeNumber(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Gives "offset a4-3x7 1.50 -0.75" for that name and offset, keeping the case of the name as
// given.
std::string OffsetLine(std::string_view name, Offset offset) {
  char text[96];
  std::snprintf(text, sizeof text, " %.2f %.2f", offset.dx, offset.dy);
  return "offset " + std::string(name) + text;
}

// The first word of a line and the rest after it.
std::pair<std::string, std::string> Split(const std::string& line) {
  // An empty or all-blank line gives two empty strings.
  std::istringstream in(line);
  std::string word, rest;
  in >> word;
  std::getline(in >> std::ws, rest);
  return {word, rest};
}

}  // namespace

Settings ParseSettings(std::string_view text) {
  Settings settings;
  std::istringstream in{std::string(text)};
  std::string line;
  // Line numbers count from 1 and include blank and note lines, so each problem points at its line
  // in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops a trailing carriage return, so files with Windows line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto [word, rest] = Split(line);
    if (word.empty() || word.front() == '#') continue;
    std::string error;
    if (word == "sheet") {
      // ParseSheetLine may fail without a message, and a generic one takes its place.
      if (auto sheet = ParseSheetLine(rest, error)) {
        settings.sheets.push_back(*std::move(sheet));
        continue;
      }
      if (error.empty()) error = "a sheet line is empty";
    } else if (word == "offset") {
      std::istringstream words(rest);
      std::string name, dx, dy, more;
      Offset offset;
      // Exactly three words are required, and both numbers must pass the same range check as a
      // command-line offset.
      if ((words >> name >> dx >> dy) && !(words >> more) && ParseNumber(dx, offset.dx) &&
          ParseNumber(dy, offset.dy) && InRange(offset.dx) && InRange(offset.dy)) {
        // A later line for the same sheet overwrites the earlier offset and its line number.
        settings.offsets[Lower(name)] = offset;
        settings.offset_lines[Lower(name)] = number;
        continue;
      }
      error = "an offset line is \"offset SHEET DX DY\", two finite numbers of millimetres";
    } else if (word == "default") {
      // The name is not checked against the sheets here; ChooseSheet passes over a default that
      // matches none.
      if (!rest.empty() && rest.find(' ') == std::string::npos) {
        settings.default_sheet = rest;
        continue;
      }
      error = "a default line is \"default SHEET\"";
    } else if (word == "print-files") {
      // Only these exact words are accepted; anything else, "PDF" included, becomes a problem and
      // leaves the setting false.
      if (rest == "pdf" || rest == "prn") {
        settings.pdf_print_files = rest == "pdf";
        continue;
      }
      error = "a print-files line is \"print-files pdf\" or \"print-files prn\"";
    } else {
      error = "\"" + word + "\" is not a setting (sheet, offset, default, print-files)";
    }
    // A refused line is recorded and otherwise ignored, so the rest of the file still applies.
    settings.problems.push_back("line " + std::to_string(number) + ": " + error);
  }
  return settings;
}

// The first offset line for the sheet, matched without regard to case, is replaced, and any later
// ones are dropped. When there is none, the new line is appended. Every output line ends in a
// newline, even when the input's last line did not.
std::string WithOffset(std::string_view text, std::string_view sheet_name, Offset offset) {
  std::istringstream in{std::string(text)};
  std::string out, line;
  bool replaced = false;
  while (std::getline(in, line)) {
    const auto [word, rest] = Split(line);
    std::istringstream words(rest);
    std::string name;
    words >> name;
    if (word == "offset" && Lower(name) == Lower(sheet_name)) {
      if (!replaced) out += OffsetLine(sheet_name, offset) + "\n";
      replaced = true;
      continue;
    }
    out += line + "\n";
  }
  if (!replaced) out += OffsetLine(sheet_name, offset) + "\n";
  return out;
}

Offset OffsetOf(const Settings& settings, std::string_view sheet_name) {
  const auto found = settings.offsets.find(Lower(sheet_name));
  return found == settings.offsets.end() ? Offset{} : found->second;
}

std::string SettingsFolder(const char* xdg_config_home, const char* home) {
  // A relative XDG_CONFIG_HOME is invalid and is ignored.
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/zant";
  // An empty HOME counts as unset.
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/zant";
  return "";
}

// Each user sheet overwrites every entry of the same name, whether from the catalogue or an
// earlier user sheet, so of two user sheets with one name the later wins. User sheets that match
// no name are appended in order.
std::vector<Sheet> AllSheets(const Settings& settings) {
  std::vector<Sheet> sheets = Catalogue();
  for (const Sheet& own : settings.sheets) {
    bool replaced = false;
    for (Sheet& sheet : sheets) {
      if (Lower(sheet.name) == Lower(own.name)) {
        sheet = own;
        replaced = true;
      }
    }
    if (!replaced) sheets.push_back(own);
  }
  return sheets;
}

const Sheet* ChooseSheet(const std::vector<Sheet>& sheets, const Settings& settings, std::string_view name,
                         std::string_view paper_name) {
  // A named sheet never falls back: an unknown name returns whatever FindSheet gives for it.
  if (!name.empty()) return FindSheet(sheets, name);
  if (!settings.default_sheet.empty()) {
    // A default that names no sheet is passed over in favour of the paper size.
    if (const Sheet* sheet = FindSheet(sheets, settings.default_sheet)) return sheet;
  }
  const std::string paper = Lower(paper_name);
  // Paper names are compared in lower case, so "Letter" and "LEGAL" also choose letter-3x10.
  return FindSheet(sheets, paper == "letter" || paper == "legal" ? "letter-3x10" : "a4-3x7");
}

// offset is written only on success.
std::string ParseOffset(std::string_view text, Offset& offset) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return "wants DX,DY in millimetres, e.g. 1.5,-0.5";
  if (text.find(',', comma + 1) != std::string_view::npos) {
    return quoted + " has more than one comma: write a point in a number and a comma between the two, e.g. 1.5,-0.5";
  }
  const std::string_view dx = text.substr(0, comma), dy = text.substr(comma + 1);
  Offset read;
  if (!ParseNumber(dx, read.dx) || !ParseNumber(dy, read.dy)) return "wants DX,DY in millimetres, e.g. 1.5,-0.5";
  if (!InRange(read.dx) || !InRange(read.dy)) return quoted + ": an offset is two finite numbers of millimetres, at most 5000 either way";
  // "-1,5" may be -1.5 as well; "1,-5" can only be two numbers.
  const std::string_view unsigned_dx = dx.starts_with('-') || dx.starts_with('+') ? dx.substr(1) : dx;
  // For "-1,5", dx without its sign is "1" and dy is "5", both whole with dy nonzero, so the hint
  // offers -1.5,0 or -1.0,5.0. "1,0" passes, and so does "1,-5", because its dy has a sign.
  if (WholeNumber(unsigned_dx) && WholeNumber(dy) && read.dy != 0) {
    return quoted + " may be one number with a decimal comma: write " + std::string(dx) + "." + std::string(dy) +
           ",0 for " + std::string(dx) + "." + std::string(dy) + " mm right, or " + std::string(dx) + ".0," +
           std::string(dy) + ".0 for " + std::string(dx) + " mm right and " + std::string(dy) + " mm down";
  }
  offset = read;
  return "";
}

// Two decimals each: {1.5, -0.75} gives "1.50,-0.75".
std::string OffsetText(Offset offset) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f,%.2f", offset.dx, offset.dy);
  return text;
}

}  // namespace zant::sheets

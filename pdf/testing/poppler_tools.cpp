/*
 * Runs poppler's command-line tools on a PDF through a shell pipe and turns their text output into
 * the structures the tests compare. Each public function builds a command around the quoted path,
 * reads all of its standard output through Output, and then matches lines with a regular
 * expression or splits them into words. Errors go to /dev/null, so a missing file or tool gives
 * empty output and an empty result. LastNamesByCell combines Words with the sheet's cell geometry.
 */
#include "pdf/testing/poppler_tools.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "sheets/geometry.h"

namespace zant::pdf::testing {
namespace {

// Wraps the text in single quotes for the shell and turns each quote inside into '\'' (close,
// escaped quote, reopen), so it's.pdf becomes 'it'\''s.pdf'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads the whole output in 64 KiB blocks; a failed popen gives "", and the command's exit status
// is not looked at.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Replaces the XML entities pdftotext -bbox writes. &amp; comes last so that "&amp;lt;" ends as
// "&lt;" and not "<"; each replacement is one character, so resuming at at + 1 starts just after
// it.
std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), plain);
    }
  }
  return text;
}

}  // namespace

std::vector<PageSize> PageSizes(const std::string& pdf) {
  std::vector<PageSize> sizes;
  // -f 1 -l 100000 makes pdfinfo print a size line for every page, not just the first; lines that
  // do not match are skipped.
  std::istringstream in(Output("pdfinfo -f 1 -l 100000 " + Quoted(pdf) + " 2>/dev/null"));
  const std::regex size_line(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts.*)");
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, size_line)) sizes.push_back({std::stod(match[1]), std::stod(match[2])});
  }
  return sizes;
}

std::vector<Word> Words(const std::string& pdf) {
  std::vector<Word> words;
  std::istringstream in(Output("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null"));
  const std::regex word_line(
      R"re(\s*<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
  std::string line;
  std::smatch match;
  // Starts at -1 so that the first page tag makes it 0, matching Word's 0-based page.
  int page = -1;
  while (std::getline(in, line)) {
    if (line.find("<page ") != std::string::npos) ++page;
    if (std::regex_match(line, match, word_line)) {
      words.push_back({page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4]),
                       Unescaped(match[5])});
    }
  }
  return words;
}

std::vector<Font> Fonts(const std::string& pdf) {
  std::vector<Font> fonts;
  std::istringstream in(Output("pdffonts " + Quoted(pdf) + " 2>/dev/null"));
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (++n <= 2) continue;  // the heading and its rule
    std::istringstream words(line);
    Font font;
    std::string emb;
    // Only the first word of the type goes into font.type; the rest of the line goes into all.
    words >> font.name >> font.type;
    // "name type [type...] encoding emb sub uni object ID": emb is the
    // fifth word from the end.
    std::vector<std::string> all;
    for (std::string w; words >> w;) all.push_back(w);
    // A line with fewer than five words left keeps embedded false.
    if (all.size() >= 5) font.embedded = all[all.size() - 5] == "yes";
    fonts.push_back(font);
  }
  return fonts;
}

Pixels PagePixels(const std::string& pdf, int page, int dpi) {
  Pixels pixels;
  pixels.dpi = dpi;
  // page is 0-based here, while pdftoppm's -f and -l count from 1.
  const std::string n = std::to_string(page + 1);
  const std::string pgm = Output("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " " +
                                 Quoted(pdf) + " 2>/dev/null");
  // Binary PGM: "P5\n<w> <h>\n255\n" then the bytes.
  std::istringstream in(pgm);
  std::string magic;
  int max = 0;
  in >> magic >> pixels.width >> pixels.height >> max;
  // Consumes the single whitespace byte after the maximum value, so that the read starts at the
  // first pixel.
  in.get();
  // Empty output or any other format or depth gives an empty Pixels with width 0.
  if (magic != "P5" || max != 255) return {};
  pixels.grey.resize(static_cast<size_t>(pixels.width) * pixels.height);
  in.read(reinterpret_cast<char*>(pixels.grey.data()), static_cast<std::streamsize>(pixels.grey.size()));
  return pixels;
}

std::vector<std::string> LayoutPages(const std::string& pdf) {
  const std::string text = Output("pdftotext -layout " + Quoted(pdf) + " - 2>/dev/null");
  std::vector<std::string> pages;
  size_t from = 0;
  // Each page ends with a form feed; text after the last one is dropped.
  for (size_t at = text.find('\f'); at != std::string::npos; from = at + 1, at = text.find('\f', from)) {
    pages.push_back(text.substr(from, at - from));
  }
  return pages;
}

std::vector<std::string> LastNamesByCell(const std::string& pdf, const sheets::Sheet& sheet, int start) {
  std::vector<Word> words = Words(pdf);
  std::vector<std::string> names;
  // Label n counts from 0 at start; the loop stops at the first cell that holds no word at all.
  for (long n = 0;; ++n) {
    const sheets::Cell cell = sheets::CellOfLabel(sheet, start, n, {});
    std::string name;
    for (const Word& w : words) {
      // Half a point of slack on each edge; cells have no offset.
      const bool inside = w.page == cell.page && w.x_min >= cell.x * kPointsPerMm - 0.5 &&
                          w.x_max <= (cell.x + cell.width) * kPointsPerMm + 0.5 &&
                          w.y_min >= cell.y * kPointsPerMm - 0.5 &&
                          w.y_max <= (cell.y + cell.height) * kPointsPerMm + 0.5;
      // The first word inside the cell marks the label as present with "?".
      if (inside && name.empty()) name = "?";
      // While the name is still "?", an inside word whose next word in output order has the same
      // y_min gives that next word as the name; if no inside word has such a neighbour, "?" is
      // kept.
      if (inside && name == "?" && &w != &words.back() && (&w)[1].y_min == w.y_min) name = (&w)[1].text;
    }
    if (name.empty()) break;
    names.push_back(name);
  }
  return names;
}

}  // namespace zant::pdf::testing

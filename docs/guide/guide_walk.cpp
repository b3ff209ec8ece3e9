// Makes the user's guide from the real programs: zant and the toolbox are
// driven in tmux with scripted keys along one mailing (title, working file,
// a new address, browse, labels to a file, the toolbox), and every screen on
// the way is written into an HTML page with its caption and keys.
//
//   zant_guide_walk BINDIR OUT.html
//
// BINDIR holds zant, zanttool and ZANT.OVL. Ends with status 1, and the
// screen it stopped at, when a screen does not come as expected.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/terminal/tmux_session.h"

namespace {

using zant::tests::StyledCell;
using zant::tests::TmuxSession;

// The sample list, imported before the walk so that browse has neighbours.
constexpr char kSampleCsv[] =
    "Last Name,First Name,Street,City,State,ZIP,Phone\n"
    "ADAMS,Ruth,14 Mill Lane,Springfield,IL,62704,217-555-0101\n"
    "BAKER,Tom,3 Oak Court,Decatur,IL,62521,217-555-0188\n"
    "CARTER,Lena,220 River Road,Peoria,IL,61602,309-555-0142\n"
    "MILLER,Sam,9 Station Street,Urbana,IL,61801,217-555-0177\n"
    "WRIGHT,Anna,51 Hill Avenue,Normal,IL,61761,309-555-0123\n";

// The PC palette: terminal colour numbers 0-15 as the program sets them.
const char* const kPalette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                  "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                  "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string Style(const StyledCell& cell) {
  int fg = cell.fg < 0 ? 7 : cell.fg % 16;
  int bg = cell.bg < 0 ? 0 : cell.bg % 16;
  if (cell.bold && fg < 8) fg += 8;
  if (cell.reverse) std::swap(fg, bg);
  return std::string("color:") + kPalette[fg] + ";background:" + kPalette[bg];
}

class Guide {
 public:
  explicit Guide(TmuxSession& tmux) : tmux_(tmux) {}

  // Waits for text on the screen; false (with the screen shown) when it
  // does not come.
  bool Expect(const std::string& text) {
    if (tmux_.WaitFor(text, std::chrono::seconds(10))) return true;
    std::cerr << "zant_guide_walk: \"" << text << "\" did not appear; the screen was:\n" << tmux_.Capture();
    return false;
  }

  // The screen as it is now, with what it shows and the keys it takes.
  void Picture(const std::string& title, const std::string& caption, const std::string& keys) {
    std::string grid;
    for (int row = 1; row <= 25; ++row) {
      const std::vector<StyledCell> cells = tmux_.StyledRow(row);
      std::string style, run;
      for (size_t col = 0; col < 80; ++col) {
        const StyledCell blank{" ", -1, -1, false, false, false};
        const StyledCell& cell = col < cells.size() ? cells[col] : blank;
        const std::string cell_style = Style(cell);
        if (cell_style != style && !run.empty()) {
          grid += "<span style=\"" + style + "\">" + Escaped(run) + "</span>";
          run.clear();
        }
        style = cell_style;
        run += cell.glyph.empty() ? " " : cell.glyph;
      }
      grid += "<span style=\"" + style + "\">" + Escaped(run) + "</span>\n";
    }
    ++count_;
    body_ += "<section>\n<h2>" + std::to_string(count_) + ". " + Escaped(title) + "</h2>\n<pre class=\"screen\">" +
             grid + "</pre>\n<p>" + caption + "</p>\n<p class=\"keys\">Keys: " + keys + "</p>\n</section>\n";
  }

  void Text(const std::string& html) { body_ += html; }
  const std::string& body() const { return body_; }

 private:
  TmuxSession& tmux_;
  std::string body_;
  int count_ = 0;
};

// What a print file holds, for the page: the control codes left out.
std::string PrintableText(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char u = static_cast<unsigned char>(bytes[i]);
    if (u == 27) {  // ESC and the printer command letter after it
      ++i;
      continue;
    }
    if (bytes[i] == '\n' || (u >= 32 && u < 127)) out += bytes[i];
  }
  return out;
}

bool Walk(TmuxSession& tmux, const std::string& bin, Guide& guide) {
  const std::string zant = TmuxSession::Quote(bin + "/zant");
  std::ofstream(tmux.dir() + "/club.csv") << kSampleCsv;
  if (!tmux.Shell(zant + " import CLUB club.csv >/dev/null 2>&1")) {
    std::cerr << "zant_guide_walk: the sample list could not be imported\n";
    return false;
  }
  guide.Text(
      "<p>The walk starts in a folder that holds one list, <code>CLUB</code>, of five addresses, made with "
      "<code>zant import CLUB club.csv</code> from a spreadsheet's CSV file.</p>\n");
  if (!tmux.Start("ZANT_PRINTER=printer.prn " + zant) || !guide.Expect("Hit Any Key")) return false;
  guide.Picture("The title screen", "<code>zant</code> starts with its title screen.", "any key goes on.");

  tmux.SendKeys({"Space"});
  if (!guide.Expect("CHOOSE YOUR WORK FILE")) return false;
  tmux.SendText("CLUB");
  guide.Picture("Choosing the working file",
                "Each mailing list is a file of its own. Type its name; a new name starts a new list.",
                "Enter opens the list (Enter alone: <code>ADDRESS</code>); F2 picks one of the lists here; "
                "F10 quits.");

  tmux.SendKeys({"Enter"});
  if (!guide.Expect("THIS ADDRESS LIST EXISTS")) return false;
  guide.Picture("An existing list", "The list is found, with the number of addresses it holds.",
                "<kbd>Y</kbd> or Enter opens it; <kbd>N</kbd> asks for another name.");

  tmux.SendKeys({"y"});
  if (!guide.Expect("MAIN MENU")) return false;
  guide.Picture("The main menu", "Everything starts here: records, printing, the toolbox.",
                "the first letter of a choice; F10 (or <kbd>E</kbd>) quits, with a backup of the list.");

  tmux.SendKeys({"a"});
  if (!guide.Expect("RECORDS MENU")) return false;
  guide.Picture("The records menu", "Adding, browsing, editing and erasing addresses.",
                "a letter; F1 goes back to the main menu.");

  tmux.SendKeys({"a"});
  if (!guide.Expect("Enter Last/Business Name")) return false;
  const std::vector<std::string> fields = {"JOHNSON", "Mary", "", "12 Elm Street", "Springfield", "IL",
                                           "62701",   "",     "217", "5550134", "", "", "", ""};
  for (const std::string& field : fields) {
    if (!field.empty()) tmux.SendText(field);
    tmux.SendKeys({"Enter"});
  }
  tmux.SendText("Club treasurer");
  tmux.SendKeys({"Enter"});
  if (!guide.Expect("ARE ALL YOUR ENTRIES OKAY")) return false;
  guide.Picture("A new address",
                "The record form, filled in field by field. The ID number and the entry date are given; the "
                "telephone number gets its dash by itself.",
                "Enter or Down to the next field, Up to the one before; PgDn to the comment; F5 shows common "
                "abbreviations; <kbd>Y</kbd> saves the address and clears the form for the next one, "
                "<kbd>N</kbd> goes back to the fields; F1 leaves without saving.");

  tmux.SendKeys({"y"});
  if (!guide.Expect("Enter Last/Business Name")) return false;
  tmux.SendKeys({"F1"});
  if (!guide.Expect("RECORDS MENU")) return false;
  tmux.SendKeys({"b"});
  if (!guide.Expect("Type Search Characters")) return false;
  tmux.SendText("JO");
  tmux.SendKeys({"Enter"});
  if (!guide.Expect("BROWSE: Delete, Edit, Print")) return false;
  guide.Picture("Browsing", "Browse finds the first name at or after the letters typed, then walks the list in name "
                "order.",
                "PgDn, Down or Enter: the next address; PgUp or Up: the one before; <kbd>E</kbd> edits it, "
                "<kbd>D</kbd> erases it, <kbd>P</kbd> prints its label or Rolodex card, <kbd>R</kbd> searches "
                "again; F1 goes back.");

  tmux.SendKeys({"F1"});
  if (!guide.Expect("RECORDS MENU")) return false;
  tmux.SendKeys({"F1"});
  if (!guide.Expect("MAIN MENU")) return false;
  tmux.SendKeys({"p"});
  if (!guide.Expect("Type The Letter Of Your Choice")) return false;
  guide.Picture("The print menu", "Four reports, each to the printer or to a print file.",
                "<kbd>L</kbd> mailing labels, <kbd>C</kbd> cards, <kbd>A</kbd> the address directory, "
                "<kbd>T</kbd> the telephone list; <kbd>E</kbd> or F1 back to the main menu.");

  tmux.SendKeys({"l"});
  if (!guide.Expect("Ready For Action")) return false;
  guide.Picture("Ready?", "Before any report the printer is made ready: paper in, switched on line.",
                "Enter goes on (also when the report goes to a file); F1 goes back.");
  tmux.SendKeys({"Enter"});
  if (!guide.Expect("Of Your Choice")) return false;
  guide.Picture("Which labels", "Labels for every address, or for a range of last names, cities, states, ZIP "
                "codes or area codes.",
                "<kbd>A</kbd> all addresses, <kbd>B</kbd> a range.");
  tmux.SendKeys({"a"});
  if (!guide.Expect("'Across'")) return false;
  tmux.SendKeys({"1"});
  if (!guide.Expect("FILE Or PRINTER")) return false;
  guide.Picture("Printer or file", "The labels go to the printer or to the file <code>LABEL.PRN</code> in the "
                "current folder.",
                "<kbd>F</kbd> a file, <kbd>P</kbd> the printer (test labels for alignment are offered first).");

  tmux.SendKeys({"f"});
  if (!tmux.WaitForFile("LABEL.PRN", std::chrono::seconds(10)) || !guide.Expect("PRINT MENU")) return false;
  guide.Text("<p>The six labels in <code>LABEL.PRN</code>, as a dot-matrix printer prints them (its control "
             "codes left out); every label printed is counted in its address, with the date:</p>\n<pre class=\"paper\">" +
             Escaped(PrintableText(tmux.ReadFile("LABEL.PRN"))) + "</pre>\n");

  tmux.SendKeys({"e"});
  if (!guide.Expect("MAIN MENU")) return false;
  tmux.SendKeys({"f"});
  if (!guide.Expect("TOOLBOX")) return false;
  guide.Picture("The toolbox", "<code>zant</code> hands over to the toolbox for jobs on whole lists.",
                "<kbd>B</kbd> backups, <kbd>C</kbd> combine two lists, <kbd>E</kbd> extract part of a list, "
                "<kbd>M</kbd> clean out erased records, <kbd>R</kbd> reset dates and label counts; F10 goes back "
                "to <code>zant</code>.");
  tmux.SendKeys({"F10"});
  return guide.Expect("Hit Any Key");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zant_guide_walk BINDIR OUT.html\n";
    return 2;
  }
  TmuxSession tmux;
  if (!tmux.ok()) {
    std::cerr << "zant_guide_walk: tmux is needed\n";
    return 1;
  }
  Guide guide(tmux);
  if (!Walk(tmux, argv[1], guide)) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>ZANT: a first mailing</title>\n<style>\n"
         "body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.4}\n"
         "pre.screen{font-family:'DejaVu Sans Mono',monospace;line-height:1.15;display:inline-block;"
         "padding:0;border:6px solid #5555ff;background:#000}\n"
         "pre.paper{background:#fffff4;border:1px solid #ccc;padding:1em;display:inline-block}\n"
         ".keys{color:#444}kbd{border:1px solid #999;border-radius:3px;padding:0 .3em}\n"
         "</style>\n</head>\n<body>\n<h1>ZANT: a first mailing</h1>\n"
         "<p>A walk through one mailing with the real programs: open a list, add an address, find it, print "
         "the labels to a file, and visit the toolbox. On every screen F1 goes back to the previous menu and "
         "F10 quits. This page is made by <code>docs/make_guide.sh</code>, which drives the programs with "
         "these keys.</p>\n"
      << guide.body() << "</body>\n</html>\n";
  return out ? 0 : 1;
}

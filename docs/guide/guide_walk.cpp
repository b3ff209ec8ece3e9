// Makes the user's guide from the real programs: zant is driven in tmux with
// scripted keys from an empty folder (a new list, three addresses, browse,
// labels as PDF from a chosen label), then the command line (a calibration
// page, a spreadsheet's CSV imported, a vCard export), and every screen on
// the way is written into an HTML page, in its colours, with the keys
// pressed; every command with what it wrote.
//
//   zant_guide_walk BINDIR SOURCEDIR OUT.html [--compare GUIDE.html]
//
// BINDIR holds zant, zanttool and ZANT.OVL; SOURCEDIR is the source tree
// (for docs/examples/). Pictures of the PDFs are made with pdftoppm and kept
// in the page. --compare: the page made must equal GUIDE.html apart from the
// on-screen clock and those pictures (their pixels are the rasteriser's),
// else the first difference is shown and the status is 1. The clock is set to a fixed date (the programs' own clock
// offset, in UTC), so dates on the screens and in the files do not change.
// Ends with status 1, and the screen it stopped at, when a screen does not
// come as expected.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "docs/guide/screen_picture.h"
#include "tests/terminal/tmux_session.h"

namespace {

using zant::docs::Escaped;
using zant::docs::Screen;
using zant::tests::StyledCell;
using zant::tests::TmuxSession;

// The day the walk happens on: 2 November 2026, 10:00 UTC.
constexpr std::time_t kWalkTime = 1793613600;

// The settings file the walk works with: PDF print files, US Letter labels.
constexpr char kSheetsConf[] = "print-files pdf\ndefault letter-3x10\n";

// A path relative to SOURCEDIR; the file is copied into the session's working folder before the
// import.
constexpr char kExampleCsv[] = "docs/examples/club-members.csv";


// Two screens are the same only when their rows, row lengths and every cell's glyph, colours,
// bold, blink and reverse all match. Picture uses this to tell when the screen has stopped
// changing.
bool SameScreen(const Screen& a, const Screen& b) {
  if (a.size() != b.size()) return false;
  for (size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (size_t c = 0; c < a[r].size(); ++c) {
      const StyledCell& x = a[r][c];
      const StyledCell& y = b[r][c];
      if (x.glyph != y.glyph || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold || x.blink != y.blink ||
          x.reverse != y.reverse) {
        return false;
      }
    }
  }
  return true;
}

// Builds the body of the guide page in body_. Each Picture or Command adds one numbered section,
// while Text adds raw HTML between sections. Expect and the key senders drive the tmux pane in the
// order the walk calls them.
class Guide {
 public:
  // environment_ is a shell prefix of exports that ends in "; ", put before every command the
  // guide runs.
  Guide(TmuxSession& tmux, std::string environment) : tmux_(tmux), environment_(std::move(environment)) {}

  // Waits for text on the screen; false (with the screen shown) when it
  // does not come.
  bool Expect(const std::string& text) {
    // Gives the program up to 15 seconds to draw the text; the captured screen goes to stderr so a
    // failed walk shows where it stopped.
    if (tmux_.WaitFor(text, std::chrono::seconds(15))) return true;
    std::cerr << "zant_guide_walk: \"" << text << "\" did not appear; the screen was:\n" << tmux_.Capture();
    return false;
  }

  // Keys and text for the pane.
  void Keys(const std::vector<std::string>& keys) { tmux_.SendKeys(keys); }

  // Typing into a form: each key only once the one before has moved the
  // cursor, as a person types (a field may drop keys typed ahead of it).
  void KeysInField(const std::vector<std::string>& keys) { AfterCursorMoves([&] { tmux_.SendKeys(keys); }); }
  // Like KeysInField, but sends literal text instead of key names.
  void TypeInField(const std::string& text) { AfterCursorMoves([&] { tmux_.SendText(text); }); }

  // The screen once it has stopped changing (the clock comes a moment
  // after the rest), with what it shows and the keys it takes.
  void Picture(const std::string& title, const std::string& caption, const std::string& keys) {
    // Captures every 250 ms, up to 50 times (about 12.5 seconds), until two captures in a row are
    // the same. If the screen never settles, the last capture is used anyway.
    Screen last = tmux_.StyledScreen();
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      Screen now = tmux_.StyledScreen();
      if (SameScreen(now, last)) break;
      last = std::move(now);
    }
    Section(title);
    // The screen goes in as HTML in its colours, followed by the caption as given (HTML, not
    // escaped).
    body_ += "<pre class=\"screen\">" + zant::docs::ScreenHtml(last) + "</pre>\n<p>" + caption + "</p>\n";
    // Keys left empty add no "Keys:" line.
    if (!keys.empty()) body_ += "<p class=\"keys\">Keys: " + keys + "</p>\n";
    body_ += "</section>\n";
  }

  // The caption (HTML blocks), a command as typed at the shell and what it
  // wrote, then what `after`
  // shows of its result. False when its exit status is not the one expected.
  bool Command(const std::string& title, const std::string& caption, const std::string& command,
               int expected_status, const std::function<std::string()>& after) {
    int status = -1;
    // The command runs after the environment prefix, so it sees the fixed clock, the walk's
    // settings and zant on the PATH.
    const std::string output = tmux_.ShellOutput(environment_ + command, status);
    // A status other than the expected one ends the walk, with the command's output on stderr;
    // nothing is added to the page.
    if (status != expected_status) {
      std::cerr << "zant_guide_walk: \"" << command << "\" ended with status " << status << " (expected "
                << expected_status << "):\n"
                << output;
      return false;
    }
    Section(title);
    body_ += caption + "<pre class=\"command\">$ " + Escaped(command) + "\n" + Escaped(output);
    // A nonzero status that was expected is still shown on the page, below the output.
    if (status != 0) body_ += "<span class=\"status\">(exit status " + std::to_string(status) + ")</span>\n";
    // after() runs only once the command has ended with the expected status, so it can read the
    // files that command wrote.
    body_ += "</pre>\n" + after() + "</section>\n";
    return true;
  }

  // A file of the working folder, shown as it is (its line ends as lines).
  std::string File(const std::string& name, const std::string& caption) {
    // The file is read from the session's working folder.
    std::string text = tmux_.ReadFile(name);
    std::erase(text, '\r');
    return "<p>" + caption + "</p>\n<pre class=\"file\">" + Escaped(text) + "</pre>\n";
  }

  // Page 1 of a PDF of the working folder as a picture in the page (the
  // page stays one file), at dpi, its top `height` pixels (0: all); without
  // pdftoppm a note in its place.
  std::string PdfPicture(const std::string& pdf, int dpi, int height, const std::string& alt) {
    // Waits up to 10 seconds for the PDF, then asks pdftoppm for page 1 alone as "picture.png".
    int status = -1;
    tmux_.WaitForFile(pdf, std::chrono::seconds(10));
    // With a height, the crop starts at the top left and is 10000 pixels wide, which takes the
    // whole width and only the top height pixels.
    const std::string crop = height > 0 ? " -x 0 -y 0 -W 10000 -H " + std::to_string(height) : "";
    tmux_.ShellOutput("pdftoppm -png -r " + std::to_string(dpi) + crop + " -singlefile -f 1 -l 1 " + pdf + " picture",
                      status);
    const std::string png = tmux_.ReadFile("picture.png");
    // Without a picture, a note takes its place and the walk goes on; the page is still made.
    if (status != 0 || png.empty()) {
      std::cerr << "zant_guide_walk: no picture of " << pdf << " (is pdftoppm installed?)\n";
      return "<p>(No picture of <code>" + pdf + "</code>: pdftoppm was missing.)</p>\n";
    }
    // The PNG is embedded as base64 in a data URI, so the page needs no other files.
    return "<p><img class=\"page\" alt=\"" + alt + "\" src=\"data:image/png;base64," + zant::docs::Base64(png) +
           "\"></p>\n";
  }

  // Appends HTML as given, with no escaping.
  void Text(const std::string& html) { body_ += html; }
  const std::string& body() const { return body_; }

 private:
  // Reads the cursor position through a tmux format, sends, then polls every 20 ms until the
  // position changes. After 5 seconds it returns anyway, without an error, so a key that moves no
  // cursor costs five seconds.
  template <typename Send>
  void AfterCursorMoves(Send send) {
    const std::string before = tmux_.Format("#{cursor_x},#{cursor_y}");
    send();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (tmux_.Format("#{cursor_x},#{cursor_y}") == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Opens a numbered section; each caller closes it with "</section>" after adding its content.
  void Section(const std::string& title) {
    ++count_;
    body_ += "<section>\n<h3>" + std::to_string(count_) + ". " + Escaped(title) + "</h3>\n";
  }

  TmuxSession& tmux_;
  std::string environment_;
  std::string body_;
  // Counts the sections, numbering them from 1 in the order they are added.
  int count_ = 0;
};

// One address typed into the form, field by field: last name, first name,
// attention, street, city, state, ZIP, country, area code, number,
// extension, the second phone's three fields, then the comment.
void TypeAddress(Guide& guide, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (!field.empty()) guide.TypeInField(field);
    guide.KeysInField({"Enter"});
  }
}

// Goes through the full-screen walk in order: each step sends keys, waits for a text that shows
// the next screen, and pictures it. The first text that does not come returns false and ends the
// walk.
bool WalkScreens(Guide& guide) {
  guide.Text("<h2>A new list, three addresses and their labels</h2>\n");
  if (!guide.Expect("Hit Any Key")) return false;
  guide.Picture("The title screen", "<code>zant</code> starts with its title screen.", "any key goes on.");

  guide.Keys({"Space"});
  if (!guide.Expect("CHOOSE YOUR WORK FILE")) return false;
  // The name is typed before the picture is taken, so the picture shows "CLUB" in the field; Enter
  // follows.
  guide.TypeInField("CLUB");
  guide.Picture("Naming the list",
                "Each mailing list is a file of its own (<code>CLUB.LST</code>, with its indexes "
                "<code>CLUB.NAM</code> and <code>CLUB.NUM</code>). Type its name; a new name starts a new list.",
                "<kbd>C</kbd><kbd>L</kbd><kbd>U</kbd><kbd>B</kbd>, then Enter (Enter alone: <code>ADDRESS</code>); "
                "F2 picks one of the lists in the folder; F10 quits.");

  guide.Keys({"Enter"});
  if (!guide.Expect("NEW ADDRESS LIST")) return false;
  guide.Picture("A new list", "There is no list of that name yet, so <code>zant</code> offers to start it.",
                "<kbd>Y</kbd> or Enter creates it; <kbd>N</kbd> asks for another name.");

  guide.Keys({"y"});
  if (!guide.Expect("MAIN MENU")) return false;
  guide.Picture("The main menu",
                "Everything starts here: records, printing, the toolbox. The date and the clock are at the top.",
                "the first letter of a choice; F10 (or <kbd>E</kbd>) quits, with a backup of the list.");

  guide.Keys({"a"});
  if (!guide.Expect("RECORDS MENU")) return false;
  guide.Picture("The records menu", "Adding, browsing, editing and erasing addresses.",
                "<kbd>A</kbd> new addresses; F1 goes back to the main menu.");

  guide.Keys({"a"});
  if (!guide.Expect("Enter Last/Business Name")) return false;
  TypeAddress(guide, {"JOHNSON", "Mary", "", "12 Elm Street", "Springfield", "IL", "62701", "", "217", "5550134", "", "",
                      "", "", "Club treasurer"});
  if (!guide.Expect("ARE ALL YOUR ENTRIES OKAY")) return false;
  guide.Picture("The first address",
                "The record form, filled in field by field. The ID number and the date it was added are given; "
                "the telephone number gets its brackets and dash by itself. Fields left empty are skipped with "
                "Enter.",
                "<code>JOHNSON</code> Enter <code>Mary</code> Enter Enter (no attention line) <code>12 Elm "
                "Street</code> Enter <code>Springfield</code> Enter <code>IL</code> Enter <code>62701</code> Enter "
                "Enter (no country) <code>217</code> Enter <code>5550134</code> Enter, Enter four times (no "
                "extension, no second phone), <code>Club treasurer</code> Enter. Up and Down move between fields, "
                "PgDn jumps to the comment, F5 shows common abbreviations, and the README lists the keys that edit "
                "a field.");

  guide.Keys({"y"});
  // Waiting for the record count after "y" makes sure the first address is saved and the form
  // cleared before the next one is typed.
  if (!guide.Expect("CLUB.LST = 1 Records")) return false;
  TypeAddress(guide, {"GARCIA", "Luis", "", "408 Maple Avenue", "Chicago", "IL", "60614", "", "312", "5550199", "", "",
                      "", "", ""});
  if (!guide.Expect("ARE ALL YOUR ENTRIES OKAY")) return false;
  guide.Picture("The second address",
                "<kbd>Y</kbd> saved the first address and cleared the form for the next one; the bottom line "
                "counts the list's records.",
                "<kbd>Y</kbd>, then <code>GARCIA</code> Enter <code>Luis</code> Enter Enter <code>408 Maple "
                "Avenue</code> Enter <code>Chicago</code> Enter <code>IL</code> Enter <code>60614</code> Enter Enter "
                "<code>312</code> Enter <code>5550199</code> Enter, and Enter five times.");

  guide.Keys({"y"});
  if (!guide.Expect("CLUB.LST = 2 Records")) return false;
  TypeAddress(guide, {"LEE", "Karen", "Lee Bakery", "77 Main Street", "Evanston", "IL", "60201", "", "847", "5550112",
                      "", "", "", "", ""});
  if (!guide.Expect("ARE ALL YOUR ENTRIES OKAY")) return false;
  guide.Picture("The third address", "An address with an attention line.",
                "<kbd>Y</kbd>, then the fields as before; <kbd>Y</kbd> saves it, <kbd>N</kbd> goes back to the "
                "fields to correct them, F1 leaves without saving.");

  guide.Keys({"y"});
  if (!guide.Expect("CLUB.LST = 3 Records")) return false;
  // F1 leaves the cleared form for the records menu.
  guide.Keys({"F1"});
  if (!guide.Expect("RECORDS MENU")) return false;
  guide.Keys({"b"});
  if (!guide.Expect("Type Search Characters")) return false;
  guide.TypeInField("G");
  guide.Picture("Browsing",
                "Browse finds the first name at or after the letters typed (Enter alone: the first of the list).",
                "<kbd>Y</kbd> saved the third address, F1 went back to the records menu and <kbd>B</kbd> chose "
                "browse; <kbd>G</kbd>, then Enter.");

  guide.Keys({"Enter"});
  if (!guide.Expect("GARCIA")) return false;
  if (!guide.Expect("BROWSE: Delete, Edit, Print")) return false;
  guide.Picture("The address found", "Browse shows the first name from <code>G</code> on.",
                "PgDn, Down or Enter: the next address in name order; PgUp or Up: the one before; <kbd>E</kbd> "
                "edits it, <kbd>D</kbd> erases it, <kbd>P</kbd> prints its label or Rolodex card, <kbd>R</kbd> "
                "searches again; F1 goes back.");

  guide.Keys({"PgDn"});
  if (!guide.Expect("JOHNSON")) return false;
  guide.Picture("The next address", "PgDn goes on in name order.", "PgDn.");

  guide.Keys({"F1"});
  if (!guide.Expect("RECORDS MENU")) return false;
  guide.Keys({"F1"});
  if (!guide.Expect("MAIN MENU")) return false;
  guide.Keys({"p"});
  if (!guide.Expect("PRINT MENU")) return false;
  // This HTML goes between sections, before the picture of the print menu.
  guide.Text(
      "<p>The labels come out as a PDF for a sheet of labels, because the settings file "
      "<code>~/.config/zant/sheets.conf</code> holds these two lines (the first makes every print file a PDF, "
      "the second chooses the US Letter sheet of 3 by 10 labels; see \"Labels as PDF\" in the README):</p>\n"
      "<pre class=\"file\">" +
      Escaped(kSheetsConf) + "</pre>\n");
  guide.Keys({"l"});
  if (!guide.Expect("Ready For Action")) return false;
  guide.Picture("The print menu",
                "Four reports, each to the printer or to a print file. Before any report the printer is made "
                "ready: paper in, switched on line.",
                "F1 twice back to the main menu, <kbd>P</kbd> print, <kbd>L</kbd> mailing labels; Enter goes on "
                "(also when the labels go to a file), F1 goes back.");

  guide.Keys({"Enter"});
  if (!guide.Expect("Of Your Choice")) return false;
  guide.Picture("Which labels",
                "Labels for every address, or for a range of last names, cities, states, ZIP codes or area codes.",
                "<kbd>A</kbd> all addresses, <kbd>B</kbd> a range.");

  guide.Keys({"a"});
  if (!guide.Expect("FILE Or PRINTER")) return false;
  guide.Picture("File or printer",
                "The labels go to the printer or to a file in the current folder: <code>LABEL.PDF</code> here, "
                "<code>LABEL.PRN</code> (the dot-matrix printer's bytes) without <code>print-files pdf</code>. "
                "A PDF's sheet decides how many labels go across; for <code>LABEL.PRN</code> or the printer the "
                "next question asks for 1, 2 or 3 across.",
                "<kbd>F</kbd> a file, <kbd>P</kbd> the printer.");

  guide.Keys({"f"});
  if (!guide.Expect("START AT LABEL")) return false;
  guide.TypeInField("5");
  guide.Picture("From a chosen label",
                "A sheet that has been used in part is used up: the labels start at its first free label. The "
                "sheet is named in the question.",
                "<kbd>F</kbd>, then the number of the first free label, <code>5</code>, and Enter.");

  guide.Keys({"Enter"});
  if (!guide.Expect("ZIP CODE ORDER")) return false;
  guide.Picture("Name or ZIP order", "ZIP order sorts the labels for bulk mail.",
                "<kbd>N</kbd> name order, <kbd>Z</kbd> ZIP order.");

  guide.Keys({"z"});
  // Both texts must come, which shows the print menu is back once LABEL.PDF is written.
  if (!guide.Expect("PRINT MENU") || !guide.Expect("Type The Letter Of Your Choice")) return false;
  guide.Text("<p><kbd>Z</kbd>: the labels are written to <code>LABEL.PDF</code> and the print menu comes back. "
             "Each address now counts one label, with today's date as its last mailing. The top of the PDF's "
             "page: labels 1 to 4 are left free, and the three addresses follow in ZIP order from label 5 (the "
             "middle of the second row) on. Print it at actual size (100 %), never \"fit to page\":</p>\n" +
             guide.PdfPicture("LABEL.PDF", 90, 320,
                              "The top of the sheet: labels 1 to 4 left free, then LEE, GARCIA and JOHNSON"));

  guide.Keys({"e"});
  if (!guide.Expect("MAIN MENU")) return false;
  guide.Keys({"f"});
  if (!guide.Expect("TOOLBOX")) return false;
  guide.Picture("The toolbox", "<code>zant</code> hands over to the toolbox for jobs on whole lists.",
                "<kbd>E</kbd> back to the main menu, <kbd>F</kbd> the toolbox. There: <kbd>B</kbd> backups, "
                "<kbd>C</kbd> combine two lists, <kbd>E</kbd> extract part of a list, <kbd>M</kbd> clean out "
                "erased records, <kbd>R</kbd> reset dates and label counts; F10 goes back to <code>zant</code>.");

  // F10 in the toolbox brings back zant's title screen, so the list is chosen once more.
  guide.Keys({"F10"});
  if (!guide.Expect("Hit Any Key")) return false;
  guide.Keys({"Space"});
  if (!guide.Expect("CHOOSE YOUR WORK FILE")) return false;
  guide.TypeInField("CLUB");
  guide.Keys({"Enter"});
  if (!guide.Expect("THIS ADDRESS LIST EXISTS")) return false;
  guide.Picture("Back to the list",
                "Back from the toolbox, <code>zant</code> starts again: the list is named once more and is found, "
                "with the number of addresses it holds.",
                "F10 in the toolbox, any key, <code>CLUB</code> and Enter; <kbd>Y</kbd> or Enter opens it, "
                "<kbd>N</kbd> asks for another name.");

  guide.Keys({"y"});
  if (!guide.Expect("MAIN MENU")) return false;
  guide.Keys({"F10"});
  // F10 on the main menu asks about a backup before quitting.
  if (!guide.Expect("BACKUP THE DATA FILES")) return false;
  guide.Picture("Leaving", "F10 quits from any screen, after offering a backup of the list.",
                "<kbd>Y</kbd> opens the list, F10 quits; <kbd>Y</kbd> keeps a backup (<code>CLUB.BAK</code>), "
                "<kbd>N</kbd> none.");

  guide.Keys({"y"});
  if (!guide.Expect("HIT ANY KEY TO EXIT")) return false;
  // The key that ends zant; main then waits for it to exit before running any command.
  guide.Keys({"Space"});
  return true;
}

// Runs the command-line part after zant has ended: the calibration page, the CSV import and the
// vCard export, each as one section. The first command that ends with an unexpected status, or a
// CSV that cannot be copied, returns false.
bool WalkCommands(Guide& guide, TmuxSession& tmux, const std::string& source_dir) {
  guide.Text("<h2>On the command line</h2>\n");
  if (!guide.Command(
          "A calibration page",
          "<p>Printers seldom place a page exactly. Print the sheet's calibration page at actual size on plain "
          "paper, hold it over a sheet of labels against the light and measure how far the outlines must move "
          "(the README's \"Labels as PDF\" tells how the shift is given and kept).</p>\n",
          "zant labels --sheet letter-3x10 --calibrate -o cal.pdf", 0,
          [&] {
            return guide.PdfPicture("cal.pdf", 60, 0,
                                    "Every label's outline and centre, with millimetre rulers along the edges");
          }))
    return false;

  std::error_code error;
  // The copy goes into the working folder so the import command and File() find it by its bare
  // name.
  std::filesystem::copy_file(source_dir + "/" + kExampleCsv, tmux.dir() + "/club-members.csv", error);
  if (error) {
    std::cerr << "zant_guide_walk: " << kExampleCsv << " cannot be read: " << error.message() << "\n";
    return false;
  }
  if (!guide.Command(
          "Importing a spreadsheet",
          guide.File("club-members.csv", "A spreadsheet saved as CSV, <code>" + std::string(kExampleCsv) +
                                             "</code> in the source tree: its columns are known by their "
                                             "headings.") +
              "<p>The import adds the rows to the list; a name with a letter the list's character set lacks is "
              "transliterated, an address the list already holds is skipped, and both are written to the report "
              "<code>CLUB.IMP</code>. The exit status 3 says that not every row was imported.</p>\n",
          "zant import CLUB club-members.csv", 3,
          [&] { return guide.File("CLUB.IMP", "The report:"); }))
    return false;

  // The walk's result is that of this last command.
  return guide.Command("Exporting as vCard",
                       "<p>The list, in name order, as vCard 4.0 for an address book or a phone (<code>--format "
                       "csv</code> gives a spreadsheet's CSV).</p>\n",
                       "zant export CLUB --format vcard -o club.vcf", 0,
                       [&] { return guide.File("club.vcf", "<code>club.vcf</code>:"); });
}

// Wraps the body in a complete HTML page, with its styles, heading and introduction.
std::string Page(const std::string& body) {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>ZANT: a first mailing</title>\n<style>\n"
         "body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.4}\n"
         "pre.screen{font-family:'DejaVu Sans Mono',monospace;line-height:1.15;display:inline-block;"
         "padding:0;border:6px solid #333;background:#000}\n"
         "@keyframes blink{50%{color:transparent}}\n"
         "pre.command,pre.file{background:#f4f4f4;border:1px solid #ccc;padding:.5em 1em;white-space:pre-wrap}\n"
         ".status{color:#a00}img.page{border:1px solid #999}\n"
         ".keys{color:#444}kbd{border:1px solid #999;border-radius:3px;padding:0 .3em}\n"
         "</style>\n</head>\n<body>\n<h1>ZANT: a first mailing</h1>\n"
         "<p>A walk from nothing through one mailing with the real programs: start a list, type three "
         "addresses, find them, print their labels as a PDF on a sheet from a chosen label, then, on the "
         "command line, print a calibration page, import a spreadsheet and export the list as vCards. On every "
         "screen F1 goes back to the previous menu and F10 quits. This page is made by "
         "<code>docs/make_guide.sh</code>, which drives the programs with these keys and takes each picture "
         "from the terminal; the tests walk it again and compare.</p>\n" +
         body + "</body>\n</html>\n";
}

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

// Accepts either three arguments or five with "--compare" as the fourth; anything else prints the
// usage and ends with status 2.
int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--compare")) {
    std::cerr << "usage: zant_guide_walk BINDIR SOURCEDIR OUT.html [--compare GUIDE.html]\n";
    return 2;
  }
  // Paths are made absolute because the commands run in the session's own folder, not the
  // caller's.
  const std::string bin = std::filesystem::absolute(argv[1]).string();
  const std::string source_dir = std::filesystem::absolute(argv[2]).string();
  const std::filesystem::path out = std::filesystem::absolute(argv[3]);
  TmuxSession tmux;
  if (!tmux.ok()) {
    std::cerr << "zant_guide_walk: tmux is needed\n";
    return 1;
  }
  // The settings live in the session's folder, and XDG_CONFIG_HOME points the programs there, so
  // the walk reads kSheetsConf and not the caller's own settings.
  const std::string config = tmux.dir() + "/config";
  std::filesystem::create_directories(config + "/zant");
  std::ofstream(config + "/zant/sheets.conf") << kSheetsConf;
  // The fixed day, the walk's own settings, and zant on the PATH as after
  // an installation; the sanitizers of a test build keep quiet.
  const std::string environment = "export TZ=UTC ZANT_CLOCK_OFFSET=" + std::to_string(kWalkTime - std::time(nullptr)) +
                                  " XDG_CONFIG_HOME=" + TmuxSession::Quote(config) +
                                  " LSAN_OPTIONS=print_suppressions=0 PATH=" + TmuxSession::Quote(bin) + ":\"$PATH\"; ";
  Guide guide(tmux, environment);
  // exec makes zant the pane's program in place of the shell, so the pane ends when zant ends.
  if (!tmux.Start(environment + "exec zant")) return 1;
  if (!WalkScreens(guide)) return 1;
  // The commands find the list free only once zant has ended.
  int status = -1;
  // The list is free for the commands only after zant has exited, so the walk waits up to 15
  // seconds for that.
  if (!tmux.WaitForExit(status, std::chrono::seconds(15))) {
    std::cerr << "zant_guide_walk: zant did not end\n";
    return 1;
  }
  if (!WalkCommands(guide, tmux, source_dir)) return 1;
  const std::string page = Page(guide.body());
  // The page is written before any comparison, so it can be looked at when it differs.
  std::ofstream(out, std::ios::binary) << page;
  if (argc == 6) {
    // FirstDifference gives a description only when the two pages differ; the header says what the
    // comparison leaves out.
    if (const auto difference = zant::docs::FirstDifference(ReadAll(argv[5]), page)) {
      std::cerr << "zant_guide_walk: " << argv[5] << " is not what the programs show now (the page made is " << out
                << "); make it again with docs/make_guide.sh. First difference, " << *difference << "\n";
      return 1;
    }
  }
  return 0;
}

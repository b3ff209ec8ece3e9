/*
 * Splits the argument vector into words and options, answers questions about them, and holds the
 * usage and help texts. A command calls Parse from the index just past its own name. It then
 * rejects stray options with OnlyKnownOptions and reads the rest with Has and Value. Any fault
 * goes to Usage, which prints the message and kUsage and yields exit status 2. Parsed keeps
 * options in the order given, so repeated options all stay and Value picks the last one.
 */
#include "shell/command/options.h"

#include <iostream>

namespace zant::shell {

// Printed in full after every command-line error, through Usage.
const std::string_view kUsage =
    "Usage: zant                 the full-screen program\n"
    "       zant export LIST [--format csv|vcard] [--select FIELD=LOW..HIGH]\n"
    "                   [--not-mailed-since DATE] [-o FILE]\n"
    "       zant import LIST FILE [--format csv|vcard] [--map COLUMN=FIELD ...]\n"
    "                   [--encoding NAME] [--dry-run] [--allow-duplicates] [--strict]\n"
    "                   [--skip-broken-rows] [--home-country CODE|none]\n"
    "       zant labels LIST [--sheet NAME] [--start N] [--order name|zip]\n"
    "                   [--select FIELD=LOW..HIGH] [--not-mailed-since DATE] [--no-count]\n"
    "                   [--offset DX,DY | --adjust DX,DY [--save-offset]] -o FILE.pdf\n"
    "       zant labels [--sheet NAME] [--offset DX,DY | --adjust DX,DY [--save-offset]]\n"
    "                   --calibrate -o FILE.pdf\n"
    "       zant cards LIST|--calibrate [the labels' options] -o FILE.pdf\n"
    "       zant envelopes LIST|--calibrate [--size 10|DL|C5|C6] [--return FILE] [--start N]\n"
    "                   [the labels' other options] -o FILE.pdf\n"
    "       zant sheets\n"
    "       zant --help | --version\n";

// The details of each command and the exit statuses; it opens with an empty line.
const std::string_view kHelp =
    "\n"
    "export  writes the live records of LIST in name order to FILE (standard\n"
    "        output without -o): CSV (RFC 4180, UTF-8, a heading row) or vCard 4.0.\n"
    "        --select takes the records whose FIELD (a heading of the CSV export,\n"
    "        or its number 1-19) lies from LOW to HIGH; either may be left empty.\n"
    "        --not-mailed-since takes those last mailed before DATE (YYYY-MM-DD\n"
    "        or MM/DD/YY).\n"
    "import  adds the records of FILE (\"-\" for standard input) to LIST, which is\n"
    "        created when it does not exist. The format follows the file's name\n"
    "        (.vcf is vCard) unless --format says. CSV columns are known by their\n"
    "        headings; --map COLUMN=FIELD names a column's field (or \"none\").\n"
    "        Text is stored in the list's character set; every changed, cut or\n"
    "        left-out value and every refused or skipped row is reported in\n"
    "        LIST.IMP. --strict refuses rows whose values would be cut;\n"
    "        --allow-duplicates imports addresses the list already holds;\n"
    "        --dry-run only reports; --encoding names the file's character set\n"
    "        (UTF-8 unless given). A CSV quote that is never closed refuses the\n"
    "        import, naming its row; --skip-broken-rows leaves that row out.\n"
    "        Only North American telephone numbers fill the telephone fields;\n"
    "        others are kept as written in the comment, or reported. Regions\n"
    "        become two-letter codes (US, Canada) or are reported, never cut.\n"
    "        --home-country (default: the locale's territory) is the country\n"
    "        whose name is not stored, so domestic labels print none.\n"
    "        Nothing is changed when the import fails, nor when the records\n"
    "        would need ID numbers above 999,999.\n"
    "labels  writes the mailing labels of LIST as a PDF on a sheet of labels\n"
    "        (zant sheets lists them; the default follows the system's paper\n"
    "        size), from label N of the first sheet (--start, default 1), in name\n"
    "        or ZIP order. --select takes a range of LAST NAME, CITY, STATE, ZIP or\n"
    "        AREA CODE as the print menu does; --not-mailed-since takes the\n"
    "        records last mailed before DATE. Every label is counted in its record\n"
    "        (label count and last mailing date) once the PDF is written;\n"
    "        --no-count makes a preview that changes nothing. Each address is set\n"
    "        as large as its lines allow (11 pt at most); a line too long even at\n"
    "        6 pt is cut at a word and its record named. --calibrate writes the\n"
    "        sheet's calibration page instead: print it at actual size (100 %).\n"
    "        Offsets move every label DX mm right and DY mm down (decimal point,\n"
    "        comma between): --offset is used in place of the sheet's saved\n"
    "        offset, --adjust is added to it; --save-offset keeps the result. An\n"
    "        offset that would push a label's text off the page is refused.\n"
    "cards   writes Rolodex or index cards (by the card sheet's size) as a PDF;\n"
    "        the labels' options apply (cards are never counted).\n"
    "envelopes writes one envelope a page: the address in the lower right where\n"
    "        the post reads it, the return address of --return FILE (UTF-8, up\n"
    "        to 6 lines) at the top left; counted as labels are. --size is 10\n"
    "        (the default on Letter paper), DL (elsewhere), C5 or C6; --start N\n"
    "        begins with the run's Nth address (after a jam).\n"
    "sheets  lists the label sheets, card stocks and envelopes with their sizes.\n"
    "        Your own sheets, offsets and default sheet are kept in\n"
    "        $XDG_CONFIG_HOME/zant/sheets.conf (~/.config/zant/sheets.conf); a bad\n"
    "        line there stops labels, cards and envelopes until it is mended.\n"
    "\n"
    "Exit status: 0 done, 1 failed (nothing changed), 2 wrong command line,\n"
    "3 imported but some rows were refused or skipped, or labels written but\n"
    "not all counted (or their offset not saved).\n";

namespace {

// Only the options named here consume the argument that follows them. A value option left out of
// this list would be parsed as a flag, and its value would turn into a stray word.
bool TakesValue(std::string_view option) {
  return option == "--format" || option == "--select" || option == "--not-mailed-since" || option == "-o" ||
         option == "--map" || option == "--encoding" || option == "--sheet" || option == "--start" ||
         option == "--order" || option == "--offset" || option == "--adjust" || option == "--size" ||
         option == "--return" || option == "--home-country";
}

}  // namespace

Parsed Parse(const std::vector<std::string>& args, size_t from) {
  Parsed parsed;
  // Example: {"labels","L","-o","out.pdf","--no-count"} from 1 gives words {"L"} and options
  // {("-o","out.pdf"), ("--no-count","")}.
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is kept as a word, so it can name standard input as an import FILE; an empty
    // argument is a word too.
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    std::string name = arg, value;
    // Only long options split at '=': "--start=3" gives ("--start","3"), but "-o=x" stays one
    // option named "-o=x", which OnlyKnownOptions then refuses. A flag written "--dry-run=1" still
    // counts as --dry-run, and "--sheet=" gives an empty value.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (TakesValue(arg)) {
      // A value option in last place stops the parse; the words and options taken before it stay
      // in `parsed` next to the error.
      if (i + 1 == args.size()) {
        parsed.error = arg + " needs a value";
        return parsed;
      }
      // The next argument is taken even when it starts with '-', so "-o --help" names an output
      // file "--help".
      value = args[++i];
    }
    // Flags get an empty value. Repeated options are kept as separate entries, not merged.
    parsed.options.emplace_back(name, value);
  }
  return parsed;
}

bool Has(const Parsed& parsed, std::string_view name) {
  for (const auto& option : parsed.options) {
    if (option.first == name) return true;
  }
  return false;
}

// Scans every option instead of stopping at the first, so "--order name --order zip" yields "zip".
// An empty optional means the option was never given, while "--x=" yields an empty string.
std::optional<std::string> Value(const Parsed& parsed, std::string_view name) {
  std::optional<std::string> value;
  for (const auto& option : parsed.options) {
    if (option.first == name) value = option.second;
  }
  return value;
}

bool OnlyKnownOptions(const Parsed& parsed, std::initializer_list<std::string_view> known, std::string& error) {
  for (const auto& option : parsed.options) {
    // --help and -h pass whatever `known` holds.
    bool found = option.first == "--help" || option.first == "-h";
    for (const std::string_view name : known) found = found || option.first == name;
    // Stops at the first unknown option, so only that one is named in `error`.
    if (!found) {
      error = "unknown option " + option.first;
      return false;
    }
  }
  return true;
}

// The error line comes first, then the whole usage text.
int Usage(CommandStreams& io, const std::string& error) {
  io.err << "zant: " << error << "\n" << kUsage;
  return kCommandUsage;
}

}  // namespace zant::shell

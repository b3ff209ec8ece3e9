/*
 * Runs one command-line invocation: RunCommand handles --version and help, then hands the first
 * word to a command. Export and Import read options through Parse, Value and Has, and refuse
 * unknown options or bad values through Usage before any list is read. Export checks its output
 * through BeginOutput first, then streams the export into an OutputWriter that is abandoned on
 * failure and finished on success. Import reads the whole input, converts it to UTF-8, picks CSV
 * or vCard, imports into the list and maps its report to an ok, failed or incomplete result. Each
 * summary goes to the error stream.
 */
#include "shell/command/command_line.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "data/list_names.h"
#include "data/output_rule.h"
#include "host/output_writer.h"
#include "shell/command/options.h"
#include "shell/command/sheet_commands.h"
#include "transfer/cp437_text.h"
#include "transfer/export_list.h"
#include "transfer/import_list.h"
#include "transfer/input_text.h"
#include "transfer/places.h"
#include "host/ascii_case.h"

namespace zant::shell {
namespace {

// The whole file through the host's file services, or standard input.
bool ReadInput(host::Dos& dos, const std::string& name, std::istream& in, std::string& text, std::string& error) {
  // "-" means standard input, read to its end; any other name goes through ReadWholeFile, and a
  // nonzero status becomes the error text.
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  if (const int status = dos.ReadWholeFile(name, text); status != 0) {
    error = name + ": cannot be read (" + host::DosStatusText(status) + ")";
    return false;
  }
  return true;
}

bool ParseSelection(const std::string& text, transfer::ExportOptions& options, std::string& error) {
  const size_t equals = text.find('=');
  // The search for ".." starts at the "=". For "x=1..5", equals is 1 and dots is 3, so low is "1"
  // and high is "5". Either bound may be empty.
  const size_t dots = text.find("..", equals == std::string::npos ? 0 : equals);
  if (equals == std::string::npos || dots == std::string::npos) {
    error = "--select wants FIELD=LOW..HIGH";
    return false;
  }
  options.select_field = transfer::FieldOfName(text.substr(0, equals));
  if (!options.select_field) {
    error = "--select names no field: \"" + text.substr(0, equals) + "\"";
    return false;
  }
  options.low = text.substr(equals + 1, dots - equals - 1);
  options.high = text.substr(dots + 2);
  const transfer::Field field = *options.select_field;
  if (field == transfer::Field::kEntryDate || field == transfer::Field::kLastMailed) {
    // Dates compare in the ISO form the export shows.
    for (std::string* bound : {&options.low, &options.high}) {
      // An empty bound stays open; any other bound must read as a date and is rewritten.
      if (bound->empty()) continue;
      const auto date = transfer::DateOfText(*bound);
      if (!date) {
        error = "--select: \"" + *bound + "\" is not a date";
        return false;
      }
      *bound = transfer::IsoDate(*date);
    }
  }
  return true;
}

int Export(const std::vector<std::string>& args, host::Dos& dos, CommandStreams& io) {
  const Parsed parsed = Parse(args, 1);
  std::string error = parsed.error;
  // Only these options are allowed, and any parse or option error goes to Usage before the list is
  // touched.
  if (error.empty()) OnlyKnownOptions(parsed, {"--format", "--select", "--not-mailed-since", "-o"}, error);
  if (!error.empty()) return Usage(io, error);
  if (parsed.words.size() != 1) return Usage(io, "export wants one LIST");
  transfer::ExportOptions options;
  const std::string format = Value(parsed, "--format").value_or("csv");
  if (format == "vcard" || format == "vcf") {
    options.format = transfer::OutputFormat::kVCard;
  } else if (format != "csv") {
    return Usage(io, "--format is csv or vcard");
  }
  if (const auto select = Value(parsed, "--select"); select && !ParseSelection(*select, options, error)) {
    return Usage(io, error);
  }
  if (const auto since = Value(parsed, "--not-mailed-since")) {
    const auto date = transfer::DateOfText(*since);
    // Empty text is refused as well, so --not-mailed-since with no value fails whatever DateOfText
    // returns for it.
    if (!date || since->empty()) return Usage(io, "--not-mailed-since: \"" + *since + "\" is not a date");
    options.not_mailed_since = *date;
  }
  // The output is judged before the list is read: a refused one changes
  // nothing.
  const std::string output = Value(parsed, "-o").value_or("-");
  const std::string list_file = data::ListFileName(parsed.words[0]);
  host::OutputWriter writer(dos);
  // The list's file name goes to BeginOutput alongside the output name; a refusal stops the
  // command before the list is opened.
  if (!data::BeginOutput(dos, output, std::span(&list_file, 1), writer, io.out, error)) {
    io.err << "zant: " << error << "\n";
    return kCommandFailed;
  }
  // The export reaches its output piece by piece as it is made.
  const transfer::ExportResult result = transfer::ExportList(
      dos, parsed.words[0], options, [&writer](std::string_view piece) { return writer.Write(piece); });
  if (result.outcome != transfer::ExportOutcome::kDone) {
    writer.Abandon();
    // The writer's own problem, when it has one, is reported in place of the export's message.
    io.err << "zant: " << (writer.problem().empty() ? result.message : writer.problem()) << "\n";
    return kCommandFailed;
  }
  // Output is complete only once Finish succeeds, so its failure fails the command even after the
  // export itself is done.
  if (!writer.Finish()) {
    io.err << "zant: " << writer.problem() << "\n";
    return kCommandFailed;
  }
  // The count goes to the error stream, so standard output carries only the export when the output
  // is "-".
  io.err << "zant: " << result.exported << " records exported\n";
  return kCommandOk;
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && host::EqualIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

bool FindNoCase(std::string_view text, std::string_view word) {
  // An ASCII case-insensitive substring test: std::search with a comparator that upper-cases both
  // sides.
  const auto at = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return host::AsciiUpper(a) == host::AsciiUpper(b);
  });
  return at != text.end();
}

int Import(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams& io) {
  const Parsed parsed = Parse(args, 1);
  std::string error = parsed.error;
  if (error.empty()) {
    OnlyKnownOptions(parsed,
                     {"--format", "--map", "--encoding", "--dry-run", "--allow-duplicates", "--strict",
                      "--skip-broken-rows", "--home-country"},
                     error);
  }
  if (!error.empty()) return Usage(io, error);
  if (parsed.words.size() != 2) return Usage(io, "import wants a LIST and a FILE");
  const std::string& list = parsed.words[0];
  const std::string& file = parsed.words[1];

  transfer::ImportOptions options;
  options.dry_run = Has(parsed, "--dry-run");
  options.allow_duplicates = Has(parsed, "--allow-duplicates");
  options.strict = Has(parsed, "--strict");
  options.skip_broken_rows = Has(parsed, "--skip-broken-rows");
  options.home_country = transfer::LocaleCountry();
  if (const auto home = Value(parsed, "--home-country")) {
    // Empty or "none" sets no home country ""; anything else must name a country through
    // CountryCode. Without the option, the locale's country stands.
    const auto code = home->empty() || *home == "none" ? std::optional<std::string>("") : transfer::CountryCode(*home);
    if (!code) return Usage(io, "--home-country names no country: \"" + *home + "\"");
    options.home_country = *code;
  }
  options.now = time.Now();
  // Walks every option rather than using Value, so --map may repeat. Each value splits at its last
  // "=", so "E=mail=email" maps column "E=mail" to field "email". A leading "=" leaves no column
  // and is refused.
  for (const auto& [name, value] : parsed.options) {
    if (name != "--map") continue;
    const size_t equals = value.rfind('=');
    if (equals == std::string::npos || equals == 0) return Usage(io, "--map wants COLUMN=FIELD");
    options.maps.push_back({value.substr(0, equals), value.substr(equals + 1)});
  }

  std::string text;
  if (!ReadInput(dos, file, io.in, text, error)) {
    io.err << "zant: " << error << "\n";
    return kCommandFailed;
  }
  const std::string format = Value(parsed, "--format").value_or("");
  if (!format.empty() && format != "csv" && format != "vcard" && format != "vcf") {
    return Usage(io, "--format is csv or vcard");
  }
  // --format decides when given. Otherwise a .vcf or .vcard ending, or BEGIN:VCARD within the
  // first 16 bytes, marks a vCard; find returns npos when the marker is absent, which fails the <
  // 16 test.
  const auto looks_like_vcard = [&]() {
    return format == "vcard" || format == "vcf" ||
           (format.empty() && (EndsWithNoCase(file, ".vcf") || EndsWithNoCase(file, ".vcard") ||
                               text.find("BEGIN:VCARD") < 16));
  };
  // A vCard 2.1 names the character set of each value that is not UTF-8.
  const bool per_value_charsets = looks_like_vcard() && FindNoCase(text, "CHARSET=");
  // Converts the text to UTF-8 in place, using --encoding when given.
  if (!transfer::InputToUtf8(text, Value(parsed, "--encoding"), per_value_charsets, error)) {
    io.err << "zant: " << file << ": " << error << "\n";
    return kCommandFailed;
  }
  // Asked again after conversion, so the BEGIN:VCARD test looks at the converted text.
  if (looks_like_vcard()) options.format = transfer::InputFormat::kVCard;

  const transfer::ImportResult result = transfer::ImportIntoList(dos, list, std::move(text), options);
  if (result.outcome != transfer::ImportOutcome::kDone) {
    // Only bad input is prefixed with the input file's name.
    io.err << "zant: " << (result.outcome == transfer::ImportOutcome::kBadInput ? file + ": " : "") << result.message
           << "\n";
    return kCommandFailed;
  }
  const transfer::ImportReport& report = result.report;
  if (options.dry_run) {
    for (const std::string& line : report.lines) io.err << line << "\n";
  }
  io.err << "zant: " << report.rows << " rows read, " << report.imported
         << (options.dry_run ? " would be imported, " : " imported, ") << report.refused << " refused, "
         << report.duplicates << " duplicates skipped, " << report.changed << " values changed or left out";
  if (report.columns_left_out > 0) io.err << ", " << report.columns_left_out << " columns not imported";
  if (options.dry_run) {
    io.err << " (dry run: nothing was changed)\n";
  } else {
    io.err << "; report in " << result.report_file << "\n";
  }
  // Any refused row or skipped duplicate makes the result incomplete rather than ok, even when the
  // rest was imported.
  return report.refused + report.duplicates > 0 ? kCommandIncomplete : kCommandOk;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams io) {
  if (args.empty()) return Usage(io, "no command");
  const std::string& command = args[0];
  // Help is looked for anywhere in the arguments, so "export --help" prints help instead of
  // exporting.
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                    std::find(args.begin(), args.end(), "-h") != args.end();
  // --version as the first word wins over help.
  if (command == "--version") {
    io.out << "zant " << ZANT_VERSION << "\n";
    return kCommandOk;
  }
  if (help) {
    io.out << kUsage << kHelp;
    return kCommandOk;
  }
  if (command == "export") return Export(args, dos, io);
  if (command == "import") return Import(args, dos, time, io);
  if (command == "labels") return LabelsCommand(args, dos, time, io);
  if (command == "cards") return CardsCommand(args, dos, time, io);
  if (command == "envelopes") return EnvelopesCommand(args, dos, time, io);
  if (command == "sheets") return SheetsCommand(dos, io);
  return Usage(io, "unknown command \"" + command + "\"");
}

}  // namespace zant::shell

/*
 * Runs the labels, cards and envelopes commands through one shared path, SheetRun, and prints the
 * sheet catalogue. SheetRun checks the options and reads the sheet settings, and a bad settings
 * line stops it. It then picks the sheet, works out the offset, fills a SheetJob, and either
 * writes a calibration page itself or hands the job to RunSheetJob and reports the result. The
 * settings file read at the start is the same one that --save-offset rewrites, and only once the
 * PDF is written. SheetsCommand reads the same settings to list each sheet's sizes, offset and
 * default mark.
 */
#include "shell/command/sheet_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <system_error>

#include "data/list_names.h"
#include "data/output_rule.h"
#include "host/output_writer.h"
#include "host/open_handle.h"
#include "pdf/sheet_pdf.h"
#include "shell/command/options.h"
#include "shell/command/sheet_job.h"
#include "reports/sheet_settings.h"
#include "sheets/paper.h"
#include "sheets/settings.h"
#include "transfer/cp437_text.h"
#include "transfer/record_fields.h"
#include "host/ascii_case.h"

namespace zant::shell {
namespace {

// The print menu's categories, by the field they range over.
std::optional<char> CategoryOf(transfer::Field field) {
  // Any other field yields nullopt, which ParseLabelSelection turns into a usage error.
  switch (field) {
    case transfer::Field::kLastName:
      return 'A';
    case transfer::Field::kCity:
      return 'B';
    case transfer::Field::kState:
      return 'C';
    case transfer::Field::kZip:
      return 'D';
    case transfer::Field::kAreaCode1:
      return 'E';
    default:
      return std::nullopt;
  }
}

// Only ASCII letters change; the argument is a copy, so the caller's text is left alone.
std::string Upper(std::string text) {
  host::AsciiUpperInPlace(text);
  return text;
}

bool ParseLabelSelection(const std::string& text, reports::LabelSelection& selection, std::string& error) {
  const size_t equals = text.find('=');
  // The search for ".." starts at the '=', so dots inside the field name are not mistaken for the
  // range.
  const size_t dots = text.find("..", equals == std::string::npos ? 0 : equals);
  if (equals == std::string::npos || dots == std::string::npos) {
    error = "--select wants FIELD=LOW..HIGH";
    return false;
  }
  const auto field = transfer::FieldOfName(text.substr(0, equals));
  const auto category = field ? CategoryOf(*field) : std::nullopt;
  if (!category) {
    error = "--select takes a range of LAST NAME, CITY, STATE, ZIP or AREA CODE, not \"" + text.substr(0, equals) +
            "\"";
    return false;
  }
  // Example: "ZIP=10000..19999" gives equals 3 and dots 9, so LowValue is substr(4, 5) = "10000"
  // and HighValue is substr(11) = "19999".
  selection.AllRecords = false;
  selection.Category = *category;
  selection.LowValue = Upper(text.substr(equals + 1, dots - equals - 1));
  selection.HighValue = Upper(text.substr(dots + 2));
  selection.HighPrefix = data::TrimTrailingSpaces(selection.HighValue);
  // A plain byte comparison after uppercasing: "LAST NAME=smith..jones" is refused because "SMITH"
  // sorts after "JONES".
  if (selection.LowValue > selection.HighValue) {
    error = "--select: the low value is higher than the high value";
    return false;
  }
  return true;
}

using SettingsFile = reports::SheetSettingsFile;

// The most lines ReadReturnAddress accepts, counting blank lines inside the address.
constexpr size_t kMostReturnLines = 6;
// A list holds fewer addresses than this.
constexpr long kLastEnvelopeStart = 999999;

// The settings; "" or the first bad line, which stops the run.
SettingsFile ReadSettings(host::Dos& dos, std::string& problem) {
  // The file is returned even when `problem` is set, so SheetsCommand can still list the sheets
  // around a bad line.
  SettingsFile file = reports::ReadSheetSettings(dos);
  problem = reports::SettingsProblem(file);
  return file;
}

// Keeps the offset for the sheet. False (said) when it could not be.
bool SaveOffset(host::Dos& dos, SettingsFile& file, const sheets::Sheet& sheet, sheets::Offset offset,
                CommandStreams& io) {
  // An empty path means no configuration folder could be found, so there is nowhere to write.
  if (file.path.empty()) {
    io.err << "zant: the offset cannot be saved: neither XDG_CONFIG_HOME nor HOME is set\n";
    return false;
  }
  std::error_code ec;
  // The error code keeps a failed folder creation from throwing; it is not checked here.
  std::filesystem::create_directories(file.folder, ec);
  host::OutputWriter writer(dos);
  std::string problem;
  // The whole settings text is written again, with only this sheet's offset replaced.
  // BeginOutput's own problem takes precedence in the message over the writer's.
  if (!data::BeginOutput(dos, file.path, {}, writer, io.out, problem) ||
      !writer.Write(sheets::WithOffset(file.text, sheet.name, offset)) || !writer.Finish()) {
    io.err << "zant: " << (problem.empty() ? writer.problem() : problem) << "; the offset was not saved\n";
    return false;
  }
  // file.settings still holds the settings as they were read, so "was" shows the offset before
  // this save.
  io.err << "zant: offset " << sheets::OffsetText(offset) << " mm saved for " << sheet.name << " in " << file.path
         << " (was " << sheets::OffsetText(sheets::OffsetOf(file.settings, sheet.name)) << ")\n";
  return true;
}

// The offset of the run: the saved one, or --offset in its place, plus
// --adjust. "" or why it cannot be used; a usage fault sets `usage`.
std::string RunOffset(const Parsed& parsed, const SettingsFile& settings, const sheets::Sheet& sheet,
                      sheets::Offset& offset, bool& usage, CommandStreams& io) {
  // Starts true so that a bad --offset or --adjust, or an offset that pushes text off the page,
  // counts as a usage fault (exit 2). It turns false only on the path that keeps the saved offset,
  // where any problem lies in the settings file (exit 1).
  usage = true;
  offset = sheets::OffsetOf(settings.settings, sheet.name);
  const auto replaced = Value(parsed, "--offset");
  if (replaced) {
    // --offset takes the saved offset's place before --adjust is added. Example: saved 1.0,0.5
    // with --adjust 0.5,-0.5 gives 1.5,0.0, and --offset 2,0 with --adjust 0.5,0 gives 2.5,0.
    if (std::string error = sheets::ParseOffset(*replaced, offset); !error.empty()) return "--offset " + error;
  }
  sheets::Offset adjust;
  if (const auto text = Value(parsed, "--adjust")) {
    if (std::string error = sheets::ParseOffset(*text, adjust); !error.empty()) return "--adjust " + error;
    offset.dx += adjust.dx;
    offset.dy += adjust.dy;
  }
  // With no --offset and a zero adjustment, which includes "--adjust 0,0", the saved offset is
  // used unchanged and only checked against the settings.
  if (!replaced && adjust.dx == 0 && adjust.dy == 0) {
    usage = false;
    return reports::SavedOffsetProblem(settings, sheet);
  }
  if (std::string problem = sheets::OffsetProblem(sheet, offset); !problem.empty()) return problem;
  const sheets::Offset saved = sheets::OffsetOf(settings.settings, sheet.name);
  // The warning is given only when --offset replaces a non-zero saved offset.
  if (replaced && (saved.dx != 0 || saved.dy != 0)) {
    io.err << "zant: --offset " << sheets::OffsetText(offset) << " takes the place of the saved offset "
           << sheets::OffsetText(saved) << " of " << sheet.name << " (--adjust DX,DY adds to it)\n";
  }
  return "";
}

std::string Millimetres(double value) {
  char text[32];
  // One decimal place, as the catalogue prints sizes and offsets.
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Inches(double mm) {
  char text[32];
  // Example: 66.7 mm / 25.4 = 2.626, printed as 2.63".
  std::snprintf(text, sizeof text, "%.2f\"", mm / 25.4);
  return text;
}

// The sender's lines from a UTF-8 text file: "" or why they cannot be used.
std::string ReadReturnAddress(const std::string& path, std::vector<std::string>& lines) {
  // Read in binary, so carriage returns stay in the text and are stripped from each line below.
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  size_t bad = 0;
  // `bad` is a zero-based byte position; the message counts from 1.
  if (!transfer::IsValidUtf8(bytes, bad)) return path + ": is not UTF-8 text (byte " + std::to_string(bad + 1) + ")";
  std::istringstream rows(bytes);
  for (std::string line; std::getline(rows, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Trailing blank lines have been dropped by this point, so a file of only blank lines holds no
  // address.
  if (lines.empty()) return path + ": holds no address";
  if (lines.size() > kMostReturnLines) {
    return path + ": a return address has at most " + std::to_string(kMostReturnLines) + " lines";
  }
  return "";
}

// Labels, cards and envelopes take the same options; cards are never
// counted.
int SheetRun(SheetJobKind kind, const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time,
             CommandStreams& io) {
  // Envelopes take the label path (label lines, counting); only cards skip both.
  const bool labels = kind != SheetJobKind::kCards;
  // Starts at 1 to skip the command's name in args[0].
  const Parsed parsed = Parse(args, 1);
  std::string error = parsed.error;
  const bool envelopes = kind == SheetJobKind::kEnvelopes;
  // Envelopes accept --size and --return where the other two accept --sheet. The return value is
  // ignored because `error` alone shows the outcome.
  if (error.empty() && envelopes) {
    OnlyKnownOptions(parsed,
                     {"--size", "--return", "--start", "--order", "--select", "--not-mailed-since", "--no-count",
                      "--offset", "--adjust", "--save-offset", "--calibrate", "-o"},
                     error);
  } else if (error.empty()) {
    OnlyKnownOptions(parsed,
                     {"--sheet", "--start", "--order", "--select", "--not-mailed-since", "--no-count", "--offset",
                      "--adjust", "--save-offset", "--calibrate", "-o"},
                     error);
  }
  if (!error.empty()) return Usage(io, error);
  const bool calibrate = Has(parsed, "--calibrate");
  // Without --calibrate exactly one LIST is needed; with it, zero or one is allowed, and the list
  // is not used.
  if (!calibrate && parsed.words.size() != 1) return Usage(io, args[0] + " wants one LIST");
  if (calibrate && parsed.words.size() > 1) return Usage(io, "--calibrate wants no more than one LIST");
  const auto output = Value(parsed, "-o");
  if (!output || output->empty()) return Usage(io, args[0] + " wants -o FILE.pdf");
  // The output is checked before the settings are read, so a refused output fails at once with
  // status 1.
  if (const data::OutputPlan plan = data::PlanOutput(dos, *output); plan.way == data::OutputWay::kRefused) {
    io.err << "zant: " << plan.refusal << "\n";
    return kCommandFailed;
  }
  const bool save_offset = Has(parsed, "--save-offset");
  if (save_offset && !Has(parsed, "--offset") && !Has(parsed, "--adjust")) {
    return Usage(io, "--save-offset wants --offset DX,DY or --adjust DX,DY");
  }

  std::string problem;
  // A bad settings line stops the run before anything is written or counted.
  SettingsFile settings = ReadSettings(dos, problem);
  if (!problem.empty()) {
    io.err << "zant: " << problem << "\nzant: nothing was written or counted; mend or remove that line\n";
    return kCommandFailed;
  }
  const std::vector<sheets::Sheet> all = sheets::AllSheets(settings.settings);
  const std::string wanted = Value(parsed, envelopes ? "--size" : "--sheet").value_or("");
  const sheets::Sheet* sheet = nullptr;
  if (envelopes) {
    const std::string paper = Upper(sheets::SystemPaperName());
    // Letter or Legal paper defaults to "10", any other paper to "dl". Example: --size C5 tries
    // "envelope-C5", then "C5".
    const std::string size = wanted.empty() ? (paper == "LETTER" || paper == "LEGAL" ? "10" : "dl") : wanted;
    sheet = sheets::FindSheet(all, "envelope-" + size);
    if (sheet == nullptr) sheet = sheets::FindSheet(all, size);
    // The name must lead to an envelope, so a label sheet named through --size is refused.
    if (sheet == nullptr || sheet->kind != sheets::SheetKind::kEnvelope) {
      return Usage(io, "--size is 10, DL, C5, C6 or an envelope of your own (zant sheets lists them)");
    }
  } else if (!wanted.empty() || labels) {
    sheet = sheets::ChooseSheet(all, settings.settings, wanted, sheets::SystemPaperName());
  } else {
    const std::string paper = Upper(sheets::SystemPaperName());
    // Rolodex cards on Letter paper, index cards on the rest.
    sheet = reports::DefaultCardSheet(all, paper, paper != "LETTER" && paper != "LEGAL");
  }
  if (sheet == nullptr) return Usage(io, "no sheet \"" + wanted + "\" (zant sheets lists them)");
  // For cards, an explicit label or envelope sheet is refused here, before the envelope check
  // below.
  if (!labels && sheet->kind != sheets::SheetKind::kCard) {
    return Usage(io, sheet->name + " is a sheet of labels; cards want a card sheet (zant sheets lists them)");
  }
  if (!envelopes && sheet->kind == sheets::SheetKind::kEnvelope) {
    return Usage(io, sheet->name + " is an envelope: zant envelopes prints on it");
  }

  SheetJob job;
  job.kind = kind;
  job.sheet = *sheet;
  const char* const what = envelopes ? " envelopes" : (labels ? " labels" : " cards");
  job.output = *output;
  job.standard_output = &io.out;
  // RunSheetJob counts only for labels and envelopes, so this flag has no effect on cards.
  job.count = !Has(parsed, "--no-count");
  bool usage = false;
  if (std::string refused = RunOffset(parsed, settings, *sheet, job.offset, usage, io); !refused.empty()) {
    // A usage fault exits with 2; a bad saved offset exits with 1, before any list is opened.
    if (usage) return Usage(io, refused);
    io.err << "zant: " << refused << "\nzant: nothing was written or counted\n";
    return kCommandFailed;
  }
  if (const auto start = Value(parsed, "--start")) {
    char* end = nullptr;
    const long n = std::strtol(start->c_str(), &end, 10);
    // Envelopes number the addresses of the run, from 1 to kLastEnvelopeStart. Trailing characters
    // or an empty value are refused.
    if (envelopes && (start->empty() || *end != '\0' || n < 1 || n > kLastEnvelopeStart)) {
      return Usage(io, "--start is the address of the run to begin with, 1 for the first");
    }
    // Labels and cards number the positions on the first sheet. Example: on a 30-label sheet,
    // --start 31 is refused.
    if (!envelopes && (start->empty() || *end != '\0' || n < 1 || n > sheet->per_sheet())) {
      return Usage(io, "--start is a label of the sheet, 1 to " + std::to_string(sheet->per_sheet()));
    }
    job.start = static_cast<int>(n);
  }
  if (const auto file = Value(parsed, "--return")) {
    if (std::string unread = ReadReturnAddress(*file, job.return_address); !unread.empty()) {
      return Usage(io, "--return: " + unread);
    }
    // The file joins job.inputs, which RunSheetJob hands to BeginOutput along with the list file.
    job.inputs.push_back(*file);
  }
  const std::string order = Value(parsed, "--order").value_or("name");
  if (order != "name" && order != "zip") return Usage(io, "--order is name or zip");
  job.order = order == "zip" ? RecordOrder::kZip : RecordOrder::kName;
  if (const auto select = Value(parsed, "--select"); select && !ParseLabelSelection(*select, job.selection, error)) {
    return Usage(io, error);
  }
  if (const auto since = Value(parsed, "--not-mailed-since")) {
    const auto date = transfer::DateOfText(*since);
    // An empty text is refused even when DateOfText accepts it.
    if (!date || since->empty()) return Usage(io, "--not-mailed-since: \"" + *since + "\" is not a date");
    job.not_mailed_since = *date;
  }
  // The offset is kept only once its PDF is written: a run that fails
  // changes nothing, and one that worked says so.
  const auto keep_offset = [&](int status) {
    if (!save_offset) return status;
    // A failed save turns status 0 into 3. A status that is already 3 stays 3.
    return SaveOffset(dos, settings, *sheet, job.offset, io) ? status : kCommandIncomplete;
  };

  // The calibration path opens no list and counts nothing; only the page and the optional offset
  // save happen.
  if (calibrate) {
    host::OutputWriter writer(dos);
    if (!data::BeginOutput(dos, job.output, {}, writer, io.out, error)) {
      io.err << "zant: " << error << "\n";
      return kCommandFailed;
    }
    pdf::SheetPdf page([&writer](std::string_view bytes) { return writer.Write(bytes); }, job.sheet, 1, job.offset,
                       pdf::Typeface::kProportional, 5);
    page.AddCalibrationPage();
    error = page.Finish();
    if (!error.empty() || !writer.Finish()) {
      // Abandon runs whether the PDF or the writer failed. The writer's problem wins the message;
      // otherwise the PDF's error is shown with the output name.
      writer.Abandon();
      io.err << "zant: " << (writer.problem().empty() ? job.output + ": " + error : writer.problem()) << "\n";
      return kCommandFailed;
    }
    io.err << "zant: calibration page of " << sheet->name << " written to " << job.output
           << "; print it at actual size (100 %) on plain paper, lay it over a sheet against the light and give "
              "the shift with --adjust DX,DY (added to the offset) or --offset DX,DY (in its place)\n";
    // The offset is saved only after the page has been written.
    return keep_offset(kCommandOk);
  }

  // words[0] exists here because without --calibrate exactly one word was required.
  job.list = parsed.words[0];
  const SheetJobResult result = RunSheetJob(dos, time, job);
  switch (result.outcome) {
    // These three outcomes wrote nothing to keep, so the offset is not saved and the status is 1.
    case SheetJobOutcome::kInUse:
    case SheetJobOutcome::kFailed:
    case SheetJobOutcome::kNothingSelected:
      io.err << "zant: " << result.message << "\n";
      return kCommandFailed;
    case SheetJobOutcome::kDone:
    // In these two outcomes the PDF was written, so they fall through to the report and return 3
    // below.
    case SheetJobOutcome::kNotCounted:
    case SheetJobOutcome::kNotConfirmed:
      break;
  }
  // Each address whose line was cut is named before the summary.
  for (const std::string& cut : result.cut) io.err << "zant: " << cut << "\n";
  if (envelopes) {
    io.err << "zant: " << result.placed << what << " (" << sheet->name << ")";
    if (job.start > 1) io.err << " from the run's address " << job.start;
    io.err << " written to " << job.output;
  } else {
    // Example: "zant: 42 labels on 2 sheets of NAME from label 5 written to out.pdf; 42 counted in
    // their records".
    io.err << "zant: " << result.placed << what << " on " << result.sheets
           << (result.sheets == 1 ? " sheet" : " sheets") << " of " << sheet->name << " from label " << job.start
           << " written to " << job.output;
  }
  // Cards never count, so the count note is printed only for labels and envelopes.
  if (labels) {
    if (job.count) {
      io.err << "; " << result.counted << " counted in their records";
    } else {
      io.err << " (not counted)";
    }
  }
  if (!result.cut.empty()) {
    io.err << "; " << result.cut.size() << (result.cut.size() == 1 ? " address" : " addresses")
           << " with a line cut to fit (named above)";
  }
  io.err << "\n";
  // The PDF is good but the counts are not, so any requested offset save still happens and the
  // status is 3.
  if (result.outcome == SheetJobOutcome::kNotCounted || result.outcome == SheetJobOutcome::kNotConfirmed) {
    io.err << "zant: " << result.message << "\n";
    return keep_offset(kCommandIncomplete);
  }
  return keep_offset(kCommandOk);
}

}  // namespace

// LabelsCommand, CardsCommand and EnvelopesCommand differ only in the job kind they pass to
// SheetRun.
int LabelsCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams& io) {
  return SheetRun(SheetJobKind::kLabels, args, dos, time, io);
}

int CardsCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time, CommandStreams& io) {
  return SheetRun(SheetJobKind::kCards, args, dos, time, io);
}

int EnvelopesCommand(const std::vector<std::string>& args, host::Dos& dos, host::TimeSource& time,
                     CommandStreams& io) {
  return SheetRun(SheetJobKind::kEnvelopes, args, dos, time, io);
}

// Lists the sheets even when the settings have a bad line, but then returns 1.
int SheetsCommand(host::Dos& dos, CommandStreams& io) {
  std::string problem;
  const SettingsFile settings = ReadSettings(dos, problem);
  // Every problem line is printed here, not only the first one that ReadSettings puts in
  // `problem`.
  for (const std::string& line : settings.settings.problems) io.err << "zant: " << settings.path << ": " << line << "\n";
  const std::vector<sheets::Sheet> all = sheets::AllSheets(settings.settings);
  // The sheet that labels would use without --sheet, marked "(default)" in its row.
  const sheets::Sheet* chosen = sheets::ChooseSheet(all, settings.settings, "", sheets::SystemPaperName());
  io.out << "NAME            KIND     LABELS      LABEL SIZE (mm)   (inches)       PAGE (mm)      OFFSET\n";
  for (const sheets::Sheet& s : all) {
    // snprintf cuts a row longer than the buffer instead of overflowing it.
    char line[256];
    const sheets::Offset offset = sheets::OffsetOf(settings.settings, s.name);
    const std::string grid = std::to_string(s.columns) + "x" + std::to_string(s.rows) + " (" +
                             std::to_string(s.per_sheet()) + ")";
    const std::string size = Millimetres(s.label_width) + " x " + Millimetres(s.label_height);
    const std::string inches = Inches(s.label_width) + " x " + Inches(s.label_height);
    const std::string page = Millimetres(s.page_width) + " x " + Millimetres(s.page_height);
    // A zero offset is shown as "-".
    const std::string moved =
        offset.dx == 0 && offset.dy == 0 ? "-" : Millimetres(offset.dx) + "," + Millimetres(offset.dy);
    std::snprintf(line, sizeof line, "%-15s %-8s %-11s %-17s %-14s %-14s %s%s\n", s.name.c_str(),
                  std::string(sheets::KindName(s.kind)).c_str(), grid.c_str(), size.c_str(), inches.c_str(),
                  page.c_str(), moved.c_str(), &s == chosen ? "  (default)" : "");
    // The description goes on its own line, indented to the second column.
    io.out << line << "                " << s.description << "\n";
  }
  // A saved offset that would push a sheet's labels off its page.
  bool refused = !problem.empty();
  // Every sheet is checked, so all the bad offsets are named, not just the first.
  for (const sheets::Sheet& s : all) {
    if (std::string off = reports::SavedOffsetProblem(settings, s); !off.empty()) {
      io.err << "zant: " << off << "\n";
      refused = true;
    }
  }
  if (refused) {
    io.err << "zant: labels, cards and envelopes are refused until those lines are mended or removed\n";
    return kCommandFailed;
  }
  return kCommandOk;
}

}  // namespace zant::shell

#include "reports/labels_pdf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "index/list/list_store.h"
#include "pdf/sheet_pdf.h"
#include "reports/destination.h"
#include "reports/label_counts.h"
#include "reports/label_layout.h"
#include "reports/labels.h"
#include "reports/name_walk.h"
#include "reports/sheet_lines.h"
#include "reports/sheet_settings.h"
#include "sheets/paper.h"

namespace zant::reports {
namespace {

constexpr int kZipLength = 10;
// The prompt strip: its text row, its left frame column and the room
// inside it.
constexpr int kStripRow = 20;
constexpr int kStripLeft = 16;
constexpr int kStripRoom = 47;

// A selected label held back for ZIP order; its texts are read again when
// it is set, so a label costs this much until then.
struct ZipEntry {
  std::array<char, kZipLength> zip;
  int32_t record;
};

// The sheet, its calibration offset and the first label to use.
struct Placement {
  sheets::Sheet sheet;
  sheets::Offset offset;
  int start = 1;
};

pdf::PdfWrite WriteTo(ReportOutput& out) {
  return [&out](std::string_view bytes) {
    out.Deliver(bytes);
    return out.ok();
  };
}

// The sheet the settings choose. False (the output closed, the reason
// shown) when there is none.
bool ChooseSheet(PrintSession& session, const sheets::Sheet* (*choose)(const std::vector<sheets::Sheet>&,
                                                                        const sheets::Settings&, bool),
                 bool flag, Placement& placement) {
  const SheetSettingsFile file = ReadSheetSettings(session.app.dos);
  // The prompt strip has room for the file's name, not its folder.
  const auto stop = [&](std::string problem) {
    if (!file.folder.empty() && problem.starts_with(file.folder + "/")) problem.erase(0, file.folder.size() + 1);
    session.FailOutput(problem);
    session.ReportOutputProblem();
    return false;
  };
  if (std::string problem = SettingsProblem(file); !problem.empty()) return stop(problem);
  const std::vector<sheets::Sheet> all = sheets::AllSheets(file.settings);
  const sheets::Sheet* sheet = choose(all, file.settings, flag);
  if (sheet == nullptr) return stop("no sheet to print on: see the default line of " + file.path);
  if (std::string problem = SavedOffsetProblem(file, *sheet); !problem.empty()) return stop(problem);
  placement.sheet = *sheet;
  placement.offset = sheets::OffsetOf(file.settings, sheet->name);
  return true;
}

const sheets::Sheet* LabelSheet(const std::vector<sheets::Sheet>& all, const sheets::Settings& settings, bool) {
  const sheets::Sheet* sheet = sheets::ChooseSheet(all, settings, "", sheets::SystemPaperName());
  return sheet != nullptr && sheet->kind == sheets::SheetKind::kLabel ? sheet : nullptr;
}

const sheets::Sheet* CardSheet(const std::vector<sheets::Sheet>& all, const sheets::Settings&, bool index_cards) {
  return DefaultCardSheet(all, sheets::SystemPaperName(), index_cards);
}

// The start label: 1 to the labels of a sheet; Enter alone takes 1. False
// when F1 or F10 ended it (every channel closed).
// The prompt strip, widened to hold a question longer than it (a sheet's
// name makes the start question so); the rows under it come back after.
void WidePromptLine(kit::Console& con, std::string_view question) {
  kit::PromptLine(con, question);
  const int length = static_cast<int>(question.size());
  if (length <= kStripRoom) return;
  const uint8_t frame = kit::SaveRegion(con, kStripRow - 1, kStripLeft, kStripRow - 1, kStripLeft).front().attr;
  const uint8_t fill = kit::SaveRegion(con, kStripRow, kStripLeft + 1, kStripRow, kStripLeft + 1).front().attr;
  const int left = std::max(1, kit::CentreColumn(length) - 4);
  // Room for the three digits typed after the question.
  kit::DrawBox(con, kStripRow - 1, left, kStripRow + 1, std::min(80, left + length + 10), frame, fill);
  kit::PrintCentred(con, question, kStripRow, kit::kAttrWhite, 1);
}

bool AskStartLabel(PrintSession& session, const sheets::Sheet& sheet, int& start) {
  kit::Console& con = session.app.con;
  const int per_sheet = sheet.per_sheet();
  const std::string question = StartLabelQuestion(sheet);
  const int col = kit::CentreColumn(static_cast<int>(question.size())) + static_cast<int>(question.size());
  const std::vector<host::Cell> under = kit::SaveRegion(con, kStripRow - 1, 1, kStripRow + 1, 80);
  const auto restore = [&] { kit::RestoreRegion(con, under, kStripRow - 1, 1, kStripRow + 1, 80); };
  for (;;) {
    WidePromptLine(con, question);
    con.Reply.clear();
    int width = 3;
    kit::EditField(con, con.Reply, width, 20, col, kit::kClassDigits, false, kit::kAttrYellow);
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      return false;
    }
    const std::string digits = data::TrimSpaces(con.Reply);
    const int n = digits.empty() ? 1 : std::atoi(digits.c_str());
    if (n >= 1 && n <= per_sheet) {
      start = n;
      restore();
      return true;
    }
    kit::ErrorBeep(con);
  }
}

// True for ZIP order. False in `asked` when F1 or F10 ended it.
bool AskZipOrder(PrintSession& session, bool& asked) {
  kit::Console& con = session.app.con;
  for (;;) {
    kit::PromptLine(con, kOrderQuestion);
    kit::GetChoice(con, "NZ");
    if (kit::IsLeaveKey(con.KeyCode)) {
      session.CloseAll();
      asked = false;
      return false;
    }
    asked = true;
    if (con.Reply == "N" || con.Reply == "Z") return con.Reply == "Z";
  }
}

// Ends the PDF and hands it to its target. False (the reason shown) when
// it could not be made whole.
bool FinishPdf(PrintSession& session, pdf::SheetPdf& pdf) {
  const std::string error = pdf.Finish();
  if (!session.out.ok()) {
    session.ReportOutputProblem();
    return false;
  }
  if (!error.empty()) {
    session.FailOutput("cannot make the PDF (" + error + ")");
    session.ReportOutputProblem();
    return false;
  }
  return session.FinishRun();
}

}  // namespace

std::string StartLabelQuestion(const sheets::Sheet& sheet) {
  const std::string head = " START AT LABEL (1-" + std::to_string(sheet.per_sheet()) + ") OF THE FIRST ";
  const std::string tail = " SHEET:    ";
  // The strip holds 78 columns; a long name of the user's own is cut.
  const size_t room = 78 - head.size() - tail.size();
  return head + sheet.name.substr(0, room) + tail;
}

void ReportCutLabels(kit::Console& con, const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string listed;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string next = (listed.empty() ? "" : ", ") + names[i];
    const size_t after = names.size() - i - 1;
    const std::string more = after > 0 ? " +" + std::to_string(after) + " MORE" : "";
    if (listed.size() + next.size() + more.size() > kCutNamesWidth) {
      listed += " +" + std::to_string(names.size() - i) + " MORE";
      break;
    }
    listed += next;
  }
  const int key_code = con.KeyCode;
  kit::WarningTone(con);
  kit::PromptLine(con, " " + listed + " ");
  kit::AlertBox(con, CutLabelsMessage(names.size()), kOutputFailedRow, 0);
  con.KeyCode = key_code;
}

std::string CutLabelsMessage(size_t count) {
  return std::to_string(count) + (count == 1 ? " LABEL HAS" : " LABELS HAVE") + " A LINE CUT TO FIT (NAMED BELOW):";
}

void PrintLabelsToPdf(PrintSession& session, const LabelSelection& selection) {
  state::App& app = session.app;
  Placement place;
  if (!ChooseSheet(session, LabelSheet, false, place)) return;
  if (!AskStartLabel(session, place.sheet, place.start)) return;
  bool asked = false;
  const bool zip_order = AskZipOrder(session, asked);
  if (!asked) return;
  ShowRunMessage(session, kLabelsReport);

  session.SetPdfPage(place.sheet.page_width, place.sheet.page_height);
  pdf::SheetPdf pdf(WriteTo(session.out), place.sheet, place.start, place.offset, pdf::Typeface::kProportional,
                    static_cast<int>(LabelLines{}.size()));
  std::vector<int32_t> to_count;
  std::vector<ZipEntry> by_zip;
  std::vector<std::string> cut;
  auto add = [&](const data::AddressRecord& record, int32_t n) {
    const std::vector<std::string> lines = LabelSheetLines(LabelLinesOf(record));
    if (pdf.Add(lines)) cut.push_back(data::TrimSpaces(data::FieldBytes(record.LastName)));
    if (record.IdNumber > 0) to_count.push_back(n);
  };
  const WalkEnd end = WalkSelectedLabels(session, selection, {}, [&] {
    if (!zip_order) {
      add(app.list.Record, app.list.RecordNumber);
      return;
    }
    ZipEntry entry{};
    entry.zip.fill(' ');
    const std::string zip = data::TrimTrailingSpaces(data::FieldBytes(app.list.Record.ZipCode));
    std::copy_n(zip.begin(), std::min(zip.size(), entry.zip.size()), entry.zip.begin());
    entry.record = app.list.RecordNumber;
    by_zip.push_back(entry);
  });
  if (end == WalkEnd::kAbandoned) return;
  // The walk gave name order: a stable sort keeps it within a ZIP code.
  std::stable_sort(by_zip.begin(), by_zip.end(), [](const ZipEntry& a, const ZipEntry& b) {
    return std::memcmp(a.zip.data(), b.zip.data(), a.zip.size()) < 0;
  });
  for (const ZipEntry& entry : by_zip) {
    if (!session.CheckRun()) return;
    data::ReadRecord(app.list, entry.record);
    if (app.list.Status != 0) {
      session.FailOutput("cannot read record " + std::to_string(entry.record) + " of " + app.FileName);
      session.ReportOutputProblem();
      return;
    }
    ShowWalkedRecord(session);
    add(app.list.Record, entry.record);
  }
  if (!FinishPdf(session, pdf)) return;

  // A list of its own, so that the record buffer on show stays.
  data::AddressList list(app.list.dos);
  list.ListHandle = app.list.ListHandle;
  list.FileDrive = app.list.FileDrive;
  index::ListStore store(list, app.indexes, app.BaseName);
  std::string today = data::TodayText(*app.con.pc.time);
  ReportLabelCounts(app.con, CountPrintedLabels(store, list, to_count, data::DateKey(today), app.con.pc.time));
  ReportCutLabels(app.con, cut);
}

void PrintCardsToPdf(PrintSession& session, bool index_cards) {
  state::App& app = session.app;
  Placement place;
  if (!ChooseSheet(session, CardSheet, index_cards, place)) return;
  const bool index_stock = IsIndexCardSheet(place.sheet);
  session.SetPdfPage(place.sheet.page_width, place.sheet.page_height);
  pdf::SheetPdf pdf(WriteTo(session.out), place.sheet, 1, place.offset, pdf::Typeface::kMonospaced,
                    index_stock ? 18 : 13);
  const WalkEnd end = WalkNameOrder(session, FirstNameStartKey(), [&] {
    ShowWalkedRecord(session);
    pdf.Add(CardSheetLines(app.list.Record, index_stock));
    return WalkStep::kGoOn;
  });
  if (end == WalkEnd::kAbandoned) return;
  FinishPdf(session, pdf);
}

}  // namespace zant::reports

#include "reports/phone_list.h"

#include "data/address_file.h"
#include "reports/layout_line.h"
#include "forms/no_match_notice.h"
#include "reports/phone_layout.h"

namespace zant::reports {

void PrintPhoneList(PrintSession& session) {
  state::App& app = session.app;
  if (ChooseReportOutput(session, kPhoneReport) != OutputChoice::kOpened) return;
  ShowRunMessage(session, session.out.destination() == Destination::kPrinter ? kPhoneReport.printer_message
                                                                             : kPhoneReport.file_message);
  const std::string today = TodayText(app.con);
  const int32_t record_count = data::RecordCount(app.list);
  int page = 0;
  int lines = 0;
  auto header = [&] {
    ++page;
    WriteLines(session.out, PhoneHeaderBytes(page, today));
    lines = kPhoneHeaderLines;
  };

  NameWalk walk(app, FirstNameStartKey());
  session.out.EndLine();
  header();
  for (;;) {
    if (!session.CheckRun()) return;
    if (lines == 0) {
      // Pages are parted by blank lines, not form feeds.
      for (int i = 0; i < 3; ++i) session.out.EndLine();
      header();
    }
    if (!walk.Next()) {
      session.out.Line(std::string(1, kFF));
      forms::NoMatchNotice(app.con);
      session.FinishRun();
      return;
    }
    if (walk.Skippable()) continue;
    ShowWalkedRecord(app);
    WriteLines(session.out, PhoneEntryBytes(app.list.Record));
    if (++lines == kPhonePageEnd) lines = 0;
    if (walk.count() == record_count) {
      session.out.Line(std::string(1, kFF));
      session.FinishRun();
      return;
    }
  }
}

}  // namespace zant::reports

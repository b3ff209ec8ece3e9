/*
 * Prints the telephone list in name order to the chosen output, with a header on each page.
 */
#include "reports/phone_list.h"

#include "data/address_file.h"
#include "reports/destination.h"
#include "reports/layout_line.h"
#include "forms/no_match_notice.h"
#include "reports/name_walk.h"
#include "reports/phone_layout.h"

namespace zant::reports {

void PrintPhoneList(PrintSession& session) {
  state::App& app = session.app;
  if (ChooseReportOutput(session, kPhoneReport) != OutputChoice::kOpened) return;
  ShowRunMessage(session, kPhoneReport);
  const std::string today = TodayText(app.con);
  const int32_t record_count = data::RecordCount(app.list);
  const std::string form_feed_line = std::string(1, kFF) + std::string(kLineEnd);
  int page = 0;
  int lines = 0;
  auto header = [&] {
    ++page;
    session.out.Send(PhoneHeaderBytes(page, today));
    lines = kPhoneHeaderLines;
  };

  NameWalk walk(app, FirstNameStartKey());
  session.out.Send(kLineEnd);
  header();
  for (;;) {
    if (!session.CheckRun()) return;
    // lines is set to 0 when a page fills at kPhonePageEnd, so the page break comes before the
    // next entry.
    if (lines == 0) {
      // Pages are parted by blank lines, not form feeds.
      for (int i = 0; i < 3; ++i) session.out.Send(kLineEnd);
      session.out.PageBreak();
      header();
    }
    // Reaching the end of the index ends the list with a form feed and the no-match notice.
    if (!walk.Next()) {
      session.out.Send(form_feed_line);
      // Nothing waits in the output while the notice waits for a key.
      session.out.Flush();
      forms::NoMatchNotice(app.con);
      session.FinishRun();
      return;
    }
    // Skipped keys still count, since count() includes every key taken.
    if (walk.Skippable()) continue;
    ShowWalkedRecord(session);
    session.out.Send(PhoneEntryBytes(app.list.Record));
    if (++lines == kPhonePageEnd) lines = 0;
    // The run ends when the keys taken equal the record count, without reading on to the end of
    // the index.
    if (walk.count() == record_count) {
      session.out.Send(form_feed_line);
      session.FinishRun();
      return;
    }
  }
}

}  // namespace zant::reports
